#include "solver/MoveOrder.h"

namespace solitaire::solver {

namespace {

// What one draw or recycle costs a move in priority.
constexpr int kPerAction = 10;

}  // namespace

int ActionsFor(const Position& position, const SearchMove& move) {
    if (move.kind != MoveKind::TalonToFoundation && move.kind != MoveKind::TalonToColumn) return 1;
    const int n = position.talonSize, d = position.drawCount, p = position.pointer, i = move.root;
    if (i == p - 1) return 1;
    if (i >= p) return 1 + (i + 1 - p + d - 1) / d;
    // To the end of the stock, a recycle, and on to the card.
    return 1 + (n - p + d - 1) / d + 1 + (i + d) / d;
}

void OrderByActions(const Position& position, std::vector<SearchMove>& moves, size_t begin) {
    for (size_t i = begin; i < moves.size(); ++i)
        moves[i].priority = static_cast<int16_t>(moves[i].priority - kPerAction * (ActionsFor(position, moves[i]) - 1));
    for (size_t i = begin + 1; i < moves.size(); ++i) {
        const SearchMove move = moves[i];
        size_t j = i;
        for (; j > begin && moves[j - 1].priority < move.priority; --j) moves[j] = moves[j - 1];
        moves[j] = move;
    }
}

}  // namespace solitaire::solver
