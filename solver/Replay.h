#pragma once
#include <memory>
#include <string>
#include <vector>

#include "cards/Deck.h"
#include "engine/ScoreType.h"
#include "solver/Solution.h"

namespace solitaire {

class Solitaire;

namespace solver {

struct ReplayReport {
    bool won = false;
    size_t stepsPlayed = 0;  // steps carried out before the end or the refusal
    std::string refusal;     // why a step could not be made; empty when every step was made

    bool Ok() const { return won && refusal.empty(); }
};

// Plays the steps on the game through its own entry points, refusing any step a player
// could not make on the table: a draw needs a stock card; a recycle an empty stock, a waste
// card and the scoring's consent; a move a card that lies on top of the waste or of a
// foundation, or face up in a column, and a pile that takes it. (MoveCardOntoStack itself
// would also take a card from under others.) The game is won when the last step is done.
ReplayReport Replay(Solitaire& game, const std::vector<Step>& steps);

// Deals the deck into a fresh look-ahead game of that variant and scoring (nothing stored,
// no events seen) and replays the steps on it.
ReplayReport ReplayDeal(const Deck& deck, bool dealThree, ScoreType scoring, const std::vector<Step>& steps);

}  // namespace solver

}  // namespace solitaire
