#pragma once
#include <vector>

#include "solver/Position.h"
#include "solver/Solution.h"

namespace solitaire::solver {

// A shorter way to the same win: the solution's card moves, with the draws and recycles each
// stock card needs just before it is played, less every move the win does without and with a
// card's two moves made as one where it can go straight to the second place. Returns the
// steps unchanged when they do not win from `start`. A few milliseconds at most: the changes
// tried are bounded.
std::vector<Step> Shorten(const Position& start, const std::vector<Step>& steps);

}  // namespace solitaire::solver
