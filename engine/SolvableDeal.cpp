#include <algorithm>

#include "engine/Solitaire.h"
#include "platform/DateTime.h"
#include "platform/Random.h"

namespace solitaire {

// Winnable deals are built backwards from the solved position. Random numbers come from the
// process-wide generator in a fixed order: a "value" is Random::Value() in [0, 1], an
// "index below n" is Random::Index(n) in [0, n).

solitaire::Deck Solitaire::GenerateSolvableDeck(int32_t seed, const SeedClock& clock) {
    return GenerateSolvableGame(seed, clock)->ConvertGameToDeck();
}

std::unique_ptr<Solitaire> Solitaire::GenerateSolvableGame(int32_t seed, const SeedClock& clock) {
    if (seed == 0) seed = clock.MillisecondSeed();
    // Seeds the generator; the deck itself is replaced by the layout.
    auto deck = std::make_shared<const solitaire::Deck>(solitaire::Deck::GetRandomDeck(seed));
    auto game = std::make_unique<Solitaire>(deck, nullptr, true);
    game->ArrangeSolvableLayout();
    game->DeckSeed = seed;
    game->DeckIsWinnable = true;
    return game;
}

namespace {

void MoveTop(Solitaire& game, Stack& from, Stack& to) {
    const Card card = from.FaceUp.back();
    game.TransferCards(card, from, to);
}

}  // namespace

void Solitaire::ArrangeSolvableLayout() {
    for (Stack* s : ordered_) {
        s->FaceDown.clear();
        s->FaceUp.clear();
        s->FaceUp.reserve(24);  // the layout shifts every card a few times: grow once
    }
    Waste->FaceDown.reserve(32);
    // 2. The solved position: foundation i holds the suit of value i, ace to king.
    for (int i = 0; i < kFoundationCount; ++i) {
        Card card(static_cast<Suit>(i), Denomination::Ace);
        Foundations[i]->FaceUp.push_back(card);
        while (auto next = card.NextForFoundation()) {
            card = *next;
            Foundations[i]->FaceUp.push_back(card);
        }
    }
    Stack* firstThree[3] = {Tableau[0].get(), Tableau[1].get(), Tableau[2].get()};
    int spare = 24;

    // 3. Columns 0-2 built by the tableau rule from the foundations' tops.
    struct Keyed {
        double key;
        Stack* pile;
    };
    for (int pass = 0; pass < 40; ++pass) {
        Keyed tops[kFoundationCount];
        int count = 0;
        for (auto& f : Foundations)
            if (f->FaceUp.size() >= 2) tops[count++] = {Random::Value(), f.get()};
        // Stable insertion sort: at most four entries, no buffer to allocate.
        for (int k = 1; k < count; ++k)
            for (int m = k; m > 0 && tops[m].key < tops[m - 1].key; --m) std::swap(tops[m], tops[m - 1]);
        bool placed = false;
        for (int k = 0; k < count && !placed; ++k) {
            const Card& card = tops[k].pile->FaceUp.back();
            for (Stack* column : firstThree) {
                if (CanMergeRun(card, 1, *column)) {
                    MoveTop(*this, *tops[k].pile, *column);
                    placed = true;
                    break;
                }
            }
        }
        if (placed) continue;
        double value = Random::Value();
        if (spare > 0 && value > 0.25 && count > 0) {
            MoveTop(*this, *tops[Random::Index(count)].pile, *Waste);
            --spare;
        }
    }

    // 4. Columns 6, 5, 4, 3: any cards, from columns 0-2 and the foundations.
    for (int c = 0; c < 4; ++c) {
        Stack& target = *Tableau[6 - c];
        const int targetSize = 7 - c;
        while (target.Size() < targetSize) {
            Stack* pool[3 + kFoundationCount];
            int poolSize = 0;
            for (Stack* column : firstThree)
                if (!column->FaceUp.empty()) pool[poolSize++] = column;
            if (Random::Value() > 0.5 || poolSize == 0)
                for (auto& f : Foundations)
                    if (!f->FaceUp.empty()) pool[poolSize++] = f.get();
            if (poolSize == 0) break;
            Stack* source = pool[Random::Index(poolSize)];
            Stack* aceFoundation = nullptr;
            for (auto& f : Foundations) {
                if (!f->FaceUp.empty() && f->FaceUp.back().Denomination == Denomination::Ace) {
                    aceFoundation = f.get();
                    break;
                }
            }
            double r = Random::Value();
            if (aceFoundation && r < (c + 1) * 0.25) {
                MoveTop(*this, *aceFoundation, target);
            } else {
                double toWaste = Random::Value();  // drawn whatever the spare count
                if (spare > 0 && toWaste > 0.6) {
                    MoveTop(*this, *source, *Waste);
                    --spare;
                } else {
                    MoveTop(*this, *source, target);
                }
            }
        }
    }

    // 5. Shape columns 0-2 into the opening layout: 3, 2 and 1 cards... then turned down.
    for (int j = 0; j < 3; ++j) {
        Stack* current = nullptr;
        for (Stack* column : firstThree)
            if (column->FaceDown.empty() && (!current || column->Size() < current->Size())) current = column;
        if (!current) continue;
        while (current->Size() >= 2) {
            MoveTop(*this, *current, *Waste);
            --spare;
        }
        while (current->Size() < 3 - j) {
            Stack* source = nullptr;
            for (Stack* column : firstThree) {
                if (column == current || !column->FaceDown.empty() || column->Size() < 1) continue;
                if (!source || column->FaceUp.size() < source->FaceUp.size()) source = column;
            }
            double fromFoundation = Random::Value();  // drawn even when no column can give
            if (!source || fromFoundation > 0.5) {
                Stack* lowest = nullptr;
                double lowestValue = 2.0;
                for (auto& f : Foundations) {
                    if (f->Size() == 0) continue;
                    double value = Random::Value();
                    if (!lowest || value < lowestValue) {
                        lowest = f.get();
                        lowestValue = value;
                    }
                }
                if (lowest) source = lowest;
            }
            if (!source || source->FaceUp.empty()) break;  // nothing left to take
            if (spare < 1 || Random::Value() <= 0.5) {
                MoveTop(*this, *source, *current);
            } else {
                MoveTop(*this, *source, *Waste);
                --spare;
            }
        }
        size_t down = std::min<size_t>(2 - j, current->FaceUp.empty() ? 0 : current->FaceUp.size() - 1);
        current->FaceDown.insert(current->FaceDown.end(), current->FaceUp.begin(), current->FaceUp.begin() + down);
        current->FaceUp.erase(current->FaceUp.begin(), current->FaceUp.begin() + down);
    }

    // 6. What is left on the foundations goes to the waste, foundation by foundation.
    for (auto& f : Foundations)
        while (!f->FaceUp.empty()) MoveTop(*this, *f, *Waste);

    // 7. Columns 0-2 ordered by size, all face up for the moment.
    CardList collected[3];
    for (int i = 0; i < 3; ++i) {
        collected[i] = firstThree[i]->FaceDown;
        collected[i].insert(collected[i].end(), firstThree[i]->FaceUp.begin(), firstThree[i]->FaceUp.end());
    }
    std::stable_sort(collected, collected + 3, [](const CardList& a, const CardList& b) { return a.size() < b.size(); });
    for (int i = 0; i < 3; ++i) {
        firstThree[i]->FaceDown.clear();
        firstThree[i]->FaceUp = std::move(collected[i]);
    }

    // 8. Every column: all cards but the top one face down.
    for (auto& column : Tableau) {
        CardList& up = column->FaceUp;
        if (up.size() <= 1) continue;
        column->FaceDown.insert(column->FaceDown.end(), up.begin(), up.end() - 1);
        up.erase(up.begin(), up.end() - 1);
    }

    // 9. The waste becomes the stock, shuffled.
    Waste->FaceDown.insert(Waste->FaceDown.end(), Waste->FaceUp.begin(), Waste->FaceUp.end());
    Waste->FaceUp.clear();
    ShuffleWasteStack();
}

solitaire::Deck Solitaire::ConvertGameToDeck() const {
    CardList cards;
    cards.reserve(52);
    for (auto& column : Tableau) {
        cards.insert(cards.end(), column->FaceDown.begin(), column->FaceDown.end());
        cards.insert(cards.end(), column->FaceUp.begin(), column->FaceUp.end());
    }
    cards.insert(cards.end(), Waste->FaceDown.begin(), Waste->FaceDown.end());
    return solitaire::Deck(std::move(cards), DeckIsWinnable, DeckSeed);
}

}  // namespace solitaire
