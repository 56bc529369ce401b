/*
 * Models the table as plain card lists and plans a whole game in taps on it. TapTable::From copies
 * the engine's game once, and from then on the search works on copies alone. Destination holds the
 * rule for where a tapped card goes; both Apply and the candidate list in SolveByTaps use it, so
 * the plan and the simulated moves agree. SolveByTaps goes depth first, with the text from Key
 * marking the tables already visited.
 */
#include "tests/e2e/TapSolver.h"

#include "engine/Solitaire.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace solitaire::e2e {
namespace {

// Aces low: the foundation of a suit takes rank `height + 1`.
int Rank(const Card& card) { return card.Denomination == Denomination::Ace ? 1 : card.Rank(); }
// Used as an index into the four foundation counts, so suit values must run from 0 to 3.
int SuitIndex(const Card& card) { return static_cast<int>(card.Suit); }

// `root` is the lowest card of the lifted run, the one that touches the column. An empty column
// takes a king only; otherwise the top card must be one rank higher and of the other colour, such
// as a black eight (8 == 7 + 1) for a red seven.
bool ColumnTakes(const TapTable& t, int column, const Card& root) {
    if (t.down[column].empty() && t.up[column].empty()) return root.Denomination == Denomination::King;
    if (t.up[column].empty() || root.Denomination == Denomination::King) return false;
    const Card& top = t.up[column].back();
    return Rank(top) == Rank(root) + 1 && top.IsRed() != root.IsRed();
}

// Where the table sends a tapped run: -1 a foundation, 0..6 a column, nothing when no pile takes it.
std::optional<int> Destination(const TapTable& t, const Card& root, size_t runSize, int ownColumn) {
    // Only a single card can go up, and only as the next of its suit: with five cards there, the
    // six fits because 5 == 6 - 1.
    if (runSize == 1 && t.foundation[SuitIndex(root)] == Rank(root) - 1) return -1;
    for (int i = 0; i < 7; ++i)
        if (i != ownColumn && ColumnTakes(t, i, root)) return i;
    return std::nullopt;
}

void Place(TapTable& t, int destination, const std::vector<Card>& run) {
    if (destination < 0)
        t.foundation[SuitIndex(run.front())] += 1;
    else
        t.up[destination].insert(t.up[destination].end(), run.begin(), run.end());
}

// A king that could use an empty column: on the waste, in the stock, or on face-down cards.
bool KingWaiting(const TapTable& t) {
    auto king = [](const Card& c) { return c.Denomination == Denomination::King; };
    if (std::any_of(t.waste.begin(), t.waste.end(), king) || std::any_of(t.stock.begin(), t.stock.end(), king))
        return true;
    // Checking the first face-up card is enough, as a king is never placed on another card.
    for (int c = 0; c < 7; ++c)
        if (!t.down[c].empty() && !t.up[c].empty() && king(t.up[c].front())) return true;
    return false;
}

// Gives each card its own character, from 'A' for the ace of suit 0 to 't' for the king of suit 3
// (65 + 39 + 12 = 116). None of them equals the separators '|' and '/' used in Key.
char Code(const Card& c) { return static_cast<char>('A' + SuitIndex(c) * 13 + Rank(c) - 1); }

}  // namespace

TapTable TapTable::From(const Solitaire& game) {
    TapTable t;
    for (int i = 0; i < 7; ++i) {
        t.down[i] = game.Tableau[i]->FaceDown;
        t.up[i] = game.Tableau[i]->FaceUp;
    }
    t.stock = game.Waste->FaceDown;
    t.waste = game.Waste->FaceUp;
    // Counts are filed by the suit of the bottom card, not by pile number, since a suit may lie on
    // any of the foundations.
    for (const auto& f : game.Foundations)
        if (!f->FaceUp.empty()) t.foundation[SuitIndex(f->FaceUp.front())] = static_cast<int>(f->FaceUp.size());
    return t;
}

bool TapTable::Won() const {
    return std::all_of(foundation.begin(), foundation.end(), [](int n) { return n == 13; });
}

// The separators keep equal cards in different places apart: without them, turning a column's last
// hidden card face up would leave the key unchanged.
std::string TapTable::Key() const {
    std::string key;
    for (int i = 0; i < 7; ++i) {
        for (const Card& c : down[i]) key += Code(c);
        key += '|';
        for (const Card& c : up[i]) key += Code(c);
        key += '/';
    }
    for (const Card& c : stock) key += Code(c);
    key += '|';
    for (const Card& c : waste) key += Code(c);
    key += '|';
    for (int n : foundation) key += static_cast<char>('a' + n);
    return key;
}

std::string Tap::ToString() const {
    switch (kind) {
    case Kind::Stock: return "stock";
    case Kind::WasteTop: return "waste top " + card.ToString();
    case Kind::ColumnCard: return "column " + std::to_string(column) + " card " + card.ToString();
    }
    return "?";
}

std::optional<TapTable> Apply(const TapTable& table, const Tap& tap) {
    TapTable t = table;
    switch (tap.kind) {
    case Tap::Kind::Stock:
        if (!t.stock.empty()) {
            t.waste.push_back(t.stock.back());
            t.stock.pop_back();
        } else if (!t.waste.empty()) {
            // The waste's bottom card becomes the top of the stock: waste A, B, C turns into stock
            // C, B, A, and A is drawn first again. The number of passes is not limited.
            t.stock.assign(t.waste.rbegin(), t.waste.rend());
            t.waste.clear();
        } else {
            return std::nullopt;
        }
        return t;
    case Tap::Kind::WasteTop: {
        if (t.waste.empty() || !(t.waste.back() == tap.card)) return std::nullopt;
        auto to = Destination(t, tap.card, 1, -1);
        if (!to) return std::nullopt;
        t.waste.pop_back();
        Place(t, *to, {tap.card});
        return t;
    }
    case Tap::Kind::ColumnCard: {
        auto& up = t.up[tap.column];
        auto at = std::find(up.begin(), up.end(), tap.card);
        if (at == up.end()) return std::nullopt;
        // The run is copied before the erase below, which destroys the cards that Place still has
        // to add.
        std::vector<Card> run(at, up.end());
        auto to = Destination(t, tap.card, run.size(), tap.column);
        if (!to) return std::nullopt;
        up.erase(at, up.end());
        // When the last face-up card has left, the hidden card beneath is turned over as part of
        // the same tap.
        if (up.empty() && !t.down[tap.column].empty()) {
            up.push_back(t.down[tap.column].back());
            t.down[tap.column].pop_back();
        }
        Place(t, *to, run);
        return t;
    }
    }
    return std::nullopt;
}

// An empty result does not prove the deal lost, as the limits and the choice of candidates leave
// lines untried. A table that is already won gives an empty list of taps.
std::optional<std::vector<Tap>> SolveByTaps(const TapTable& start, long maxNodes) {
    std::unordered_set<std::string> seen;
    std::vector<Tap> path;
    long nodes = 0;

    // The taps worth trying, the promising ones first.
    auto candidates = [](const TapTable& t) {
        std::vector<std::pair<int, Tap>> out;
        auto consider = [&](const Tap& tap, int rank) { out.push_back({rank, tap}); };
        for (int c = 0; c < 7; ++c) {
            const auto& up = t.up[c];
            for (size_t j = 0; j < up.size(); ++j) {
                Tap tap{Tap::Kind::ColumnCard, c, up[j]};
                auto to = Destination(t, up[j], up.size() - j, c);
                if (!to) continue;
                if (*to < 0) {
                    consider(tap, 0);
                } else if (j == 0 && !t.down[c].empty()) {
                    consider(tap, 1);  // turns a card over
                } else if (j == 0) {
                    // A whole column moves: only worth it when it empties the column for a king.
                    if (up[0].Denomination != Denomination::King && KingWaiting(t)) consider(tap, 3);
                } else if (t.foundation[SuitIndex(up[j - 1])] == Rank(up[j - 1]) - 1) {
                    consider(tap, 4);  // splits a run to free the card under it for its foundation
                }
            }
        }
        if (!t.waste.empty()) {
            auto to = Destination(t, t.waste.back(), 1, -1);
            if (to) consider({Tap::Kind::WasteTop, -1, t.waste.back()}, *to < 0 ? 0 : 2);
        }
        if (!t.stock.empty() || !t.waste.empty()) consider({Tap::Kind::Stock, -1, Card()}, 5);
        // Lower ranks go first, from foundation moves (0) to the stock (5). The stable sort keeps
        // equal ranks in column order, so the same table yields the same plan.
        std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return out;
    };

    std::function<bool(const TapTable&)> search = [&](const TapTable& t) -> bool {
        if (t.Won()) return true;
        // Past the node limit every further call fails, which unwinds the whole search; the path
        // limit ends just this branch and bounds the recursion depth.
        if (++nodes > maxNodes || path.size() > 600) return false;
        for (const auto& [rank, tap] : candidates(t)) {
            auto next = Apply(t, tap);
            // Keys stay in `seen` after backtracking, so a table is entered once at most. This
            // also stops endless turning of the stock.
            if (!next || !seen.insert(next->Key()).second) continue;
            path.push_back(tap);
            // On success the taps are left in `path`, which is then the answer; only a failed tap
            // is removed.
            if (search(*next)) return true;
            path.pop_back();
        }
        return false;
    };
    seen.insert(start.Key());
    if (!search(start)) return std::nullopt;
    return path;
}

}  // namespace solitaire::e2e
