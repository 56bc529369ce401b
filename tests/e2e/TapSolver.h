#pragma once
// A compact Klondike (deal one) table and a depth-first search over the moves a player makes by
// taps alone: a tapped card goes to the first pile that takes it (foundations first, then the
// columns left to right), a tap on the stock deals one card, a tap on the empty stock turns the
// waste over. The end-to-end test plans its taps with it.
#include "cards/Card.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace solitaire {

class Solitaire;

namespace e2e {

struct TapTable {
    std::array<std::vector<Card>, 7> down, up;  // bottom first
    std::vector<Card> stock, waste;             // the last card is the top
    std::array<int, 4> foundation{};            // cards on the foundation of each suit

    static TapTable From(const Solitaire& game);
    bool Won() const;
    std::string Key() const;
    bool operator==(const TapTable& other) const { return Key() == other.Key(); }
};

// What a tap hits: a face-up column card (the root of the run it lifts), the waste's top card,
// or the stock.
struct Tap {
    enum class Kind { ColumnCard, WasteTop, Stock } kind = Kind::Stock;
    int column = -1;
    Card card;
    std::string ToString() const;
};

// The table after the tap, or nothing when the tap moves nothing (the card shakes).
std::optional<TapTable> Apply(const TapTable& table, const Tap& tap);
// The taps from `table` to a won table, or nothing when the search gives up after `maxNodes`.
std::optional<std::vector<Tap>> SolveByTaps(const TapTable& table, long maxNodes = 300000);

}  // namespace e2e

}  // namespace solitaire
