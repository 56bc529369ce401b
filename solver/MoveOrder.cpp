#include "solver/MoveOrder.h"

namespace solitaire::solver {

namespace {

// What one draw or recycle costs a move in priority.
constexpr int kPerAction = 10;

// How far another order may raise a move: moves of nearly equal promise change places.
constexpr int kVariationSpread = 15;

}  // namespace

int ActionsFor(const Position& position, const SearchMove& move) {
    if (move.kind != MoveKind::TalonToFoundation && move.kind != MoveKind::TalonToColumn) return 1;
    const int n = position.talonSize, d = position.drawCount, p = position.pointer, i = move.root;
    if (i == p - 1) return 1;
    if (i >= p) return 1 + (i + 1 - p + d - 1) / d;
    // To the end of the stock, a recycle, and on to the card.
    return 1 + (n - p + d - 1) / d + 1 + (i + d) / d;
}

void OrderByActions(const Position& position, std::vector<SearchMove>& moves, size_t begin, uint32_t variation) {
    for (size_t i = begin; i < moves.size(); ++i)
        moves[i].priority = static_cast<int16_t>(moves[i].priority - kPerAction * (ActionsFor(position, moves[i]) - 1));
    if (variation != 0) VaryPriorities(position, moves, begin, variation, kVariationSpread);
    SortByPriority(moves, begin);
}

}  // namespace solitaire::solver
