#pragma once
#include "engine/Action.h"
#include "solver/Solution.h"

namespace solitaire {

class Solitaire;

// The solver's steps in the table's terms.
namespace SolverSteps {

// The step as a hint the table animates like the game's own: a move of the card onto its pile,
// or a flip of the stock for a draw or a recycle. Empty when the step does not fit the game.
ActionList AsHint(Solitaire& game, const solver::Step& step);

// Makes the step through the game's own entry points, as a player would; false (and nothing
// done) when the step does not fit the game as it lies.
bool Play(Solitaire& game, const solver::Step& step);

}  // namespace SolverSteps

}  // namespace solitaire
