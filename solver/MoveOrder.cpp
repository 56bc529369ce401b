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
    const uint64_t base = position.Key() ^ (uint64_t(variation) * 0x9E3779B97F4A7C15ull);
    for (size_t i = begin; i < moves.size(); ++i) {
        SearchMove& m = moves[i];
        int priority = m.priority - kPerAction * (ActionsFor(position, m) - 1);
        if (variation != 0) {
            uint64_t state = base ^ (uint64_t(m.kind) << 32 | uint64_t(m.from) << 24 | uint64_t(m.root) << 16 | uint64_t(m.to) << 8);
            priority += static_cast<int>(SplitMix(state) % uint64_t(kVariationSpread));
        }
        m.priority = static_cast<int16_t>(priority);
    }
    for (size_t i = begin + 1; i < moves.size(); ++i) {
        const SearchMove move = moves[i];
        size_t j = i;
        for (; j > begin && moves[j - 1].priority < move.priority; --j) moves[j] = moves[j - 1];
        moves[j] = move;
    }
}

}  // namespace solitaire::solver
