#pragma once
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "SolverTables.h"

// A plain exhaustive search over the game's own single steps (every draw, recycle and move a
// player can make, no shortcuts, no pruning, positions compared exactly), to check the
// solver's verdicts on tables small enough for it.
namespace solitaire::ExhaustiveSearch {

struct Table {
    std::array<int, 4> foundation{};
    std::array<CardList, 7> columns;  // bottom first
    std::array<int, 7> down{};
    CardList stock, waste;  // bottom first: the stock's last card is drawn first
    int drawCount = 1;
    int recyclesLeft = -1;  // -1: any number

    static Table From(const SolverTables::Layout& layout) {
        Table t;
        t.foundation = layout.foundation;
        for (int c = 0; c < 7; ++c) {
            t.columns[c] = layout.down[c];
            t.columns[c].insert(t.columns[c].end(), layout.up[c].begin(), layout.up[c].end());
            t.down[c] = static_cast<int>(layout.down[c].size());
        }
        t.stock = layout.stock;
        t.waste = layout.waste;
        t.drawCount = layout.dealThree ? 3 : 1;
        if (layout.scoring == ScoreType::Standard)
            t.recyclesLeft = -1;
        else
            t.recyclesLeft = layout.dealThree ? std::max(0, 2 - layout.recyclesMade) : 0;
        return t;
    }

    // Every pile exactly, one byte a card.
    std::string Key() const {
        std::string key;
        key.reserve(80);
        auto put = [&key](const CardList& cards) {
            for (const Card& c : cards) key += static_cast<char>(static_cast<int>(c.Suit) * 16 + c.Rank());
            key += '|';
        };
        for (int f : foundation) key += static_cast<char>(f);
        for (int c = 0; c < 7; ++c) {
            key += static_cast<char>(down[c]);
            put(columns[c]);
        }
        put(stock);
        put(waste);
        key += static_cast<char>(recyclesLeft);
        return key;
    }

    bool Won() const { return foundation[0] + foundation[1] + foundation[2] + foundation[3] == 52; }
};

inline int FoundationRank(const Card& c) { return c.Denomination == Denomination::Ace ? 1 : c.Rank(); }

inline bool FitsFoundation(const Table& t, const Card& c) {
    return t.foundation[static_cast<int>(c.Suit)] == FoundationRank(c) - 1;
}

// The engine's rule for a column (the ace counting 14, so it never goes onto a two).
inline bool FitsColumn(const Table& t, int column, const Card& root) {
    const CardList& cards = t.columns[column];
    if (root.Denomination == Denomination::King || cards.empty())
        return cards.empty() && root.Denomination == Denomination::King;
    if (static_cast<int>(cards.size()) <= t.down[column]) return false;
    const Card& top = cards.back();
    return top.Rank() == root.Rank() + 1 && top.IsRed() != root.IsRed();
}

inline void TurnUpIfUncovered(Table& t, int column) {
    if (!t.columns[column].empty() && t.down[column] == static_cast<int>(t.columns[column].size())) --t.down[column];
}

inline std::vector<Table> Successors(const Table& t) {
    std::vector<Table> next;
    for (int c = 0; c < 7; ++c) {
        const CardList& cards = t.columns[c];
        for (int h = t.down[c]; h < static_cast<int>(cards.size()); ++h) {
            const Card root = cards[h];
            if (h + 1 == static_cast<int>(cards.size()) && FitsFoundation(t, root)) {
                Table n = t;
                n.columns[c].pop_back();
                ++n.foundation[static_cast<int>(root.Suit)];
                TurnUpIfUncovered(n, c);
                next.push_back(std::move(n));
            }
            for (int to = 0; to < 7; ++to) {
                if (to == c || !FitsColumn(t, to, root)) continue;
                Table n = t;
                n.columns[to].insert(n.columns[to].end(), cards.begin() + h, cards.end());
                n.columns[c].resize(h);
                TurnUpIfUncovered(n, c);
                next.push_back(std::move(n));
            }
        }
    }
    if (!t.waste.empty()) {
        const Card top = t.waste.back();
        if (FitsFoundation(t, top)) {
            Table n = t;
            n.waste.pop_back();
            ++n.foundation[static_cast<int>(top.Suit)];
            next.push_back(std::move(n));
        }
        for (int to = 0; to < 7; ++to) {
            if (!FitsColumn(t, to, top)) continue;
            Table n = t;
            n.waste.pop_back();
            n.columns[to].push_back(top);
            next.push_back(std::move(n));
        }
    }
    // A card comes back down from its foundation only while some lower card is off the
    // foundations: on the table it can only ever hold lower cards.
    const int lowestHome = *std::min_element(t.foundation.begin(), t.foundation.end());
    for (int suit = 0; suit < 4; ++suit) {
        if (t.foundation[suit] == 0 || t.foundation[suit] <= lowestHome + 1) continue;
        const Card top = SolverTables::CardOf(suit, t.foundation[suit]);
        for (int to = 0; to < 7; ++to) {
            if (!FitsColumn(t, to, top)) continue;
            Table n = t;
            --n.foundation[suit];
            n.columns[to].push_back(top);
            next.push_back(std::move(n));
        }
    }
    if (!t.stock.empty()) {
        Table n = t;
        for (int k = 0; k < t.drawCount && !n.stock.empty(); ++k) {
            n.waste.push_back(n.stock.back());
            n.stock.pop_back();
        }
        next.push_back(std::move(n));
    } else if (!t.waste.empty() && t.recyclesLeft != 0) {
        Table n = t;
        n.stock.assign(t.waste.rbegin(), t.waste.rend());
        n.waste.clear();
        if (n.recyclesLeft > 0) --n.recyclesLeft;
        next.push_back(std::move(n));
    }
    return next;
}

// True or false when the search ends within `limit` positions; nothing when it does not.
inline std::optional<bool> Winnable(const Table& start, size_t limit) {
    std::unordered_set<std::string> seen{start.Key()};
    std::vector<Table> open{start};
    while (!open.empty()) {
        Table t = std::move(open.back());
        open.pop_back();
        if (t.Won()) return true;
        for (Table& n : Successors(t)) {
            if (!seen.insert(n.Key()).second) continue;
            if (seen.size() > limit) return std::nullopt;
            open.push_back(std::move(n));
        }
    }
    return false;
}

}  // namespace solitaire::ExhaustiveSearch
