#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "solver/Position.h"
#include "solver/SearchMoves.h"

namespace solitaire::solver {

// The player's actions a move costs: one, plus the draws and recycles that bring a stock
// card to the top of the waste.
int ActionsFor(const Position& position, const SearchMove& move);

// Re-orders the moves from `begin` on as a player would try them: the search's order, but a
// stock card's draws counted against it, so that what lies in view is played before the
// stock is turned, and a card a recycle away comes after the table's own moves. A non-zero
// variation shuffles moves of nearly equal promise, the same way every time.
void OrderByActions(const Position& position, std::vector<SearchMove>& moves, size_t begin, uint32_t variation = 0);

}  // namespace solitaire::solver
