#pragma once

namespace solitaire {

// How a new game scores, handed to the game when it is made: the player's scoring settings
// and the Vegas score carried over from earlier games. The game gives the carried score back
// through its OnCumulativeScoreChanged event; the application stores it.
struct ScoringSetup {
    bool VegasScoring = false;
    bool CumulativeVegasScoring = false;  // counts only with VegasScoring
    int CumulativeScore = 0;
};

}  // namespace solitaire
