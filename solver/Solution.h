#pragma once
#include <string>
#include <vector>

#include "cards/Card.h"
#include "solver/Position.h"
#include "solver/SearchMoves.h"

namespace solitaire::solver {

// One of the game's own actions, as a player makes it: a draw from the stock
// (DealCardsFromWasteStack), a recycle of the waste (RotateWasteStack), or a card with the
// cards above it onto a pile (MoveCardOntoStack).
struct Step {
    enum class Kind : uint8_t { Draw, Recycle, Move };
    Kind kind = Kind::Draw;
    Card card;                  // Move: the card picked up
    bool toFoundation = false;  // Move: onto Foundation #pile, else Tableau #pile
    int pile = 0;

    static Step Draw() { return Step{}; }
    static Step Recycle() { return Step{Kind::Recycle, Card(), false, 0}; }
    static Step MoveTo(const Card& card, bool toFoundation, int pile) { return Step{Kind::Move, card, toFoundation, pile}; }

    // The Uid of the target pile ("Foundation #2", "Tableau #5").
    std::string TargetUid() const;
    // "Draw", "Recycle", "Move 13:0 to Tableau #3"
    std::string ToString() const;
    friend bool operator==(const Step& a, const Step& b) = default;
};

// The player's actions that play out the search's moves from `start`: the draws and recycles
// before each stock card, and foundation piles chosen as the game lets an ace go to any
// empty one (the lowest free pile, unless the suit already has one).
std::vector<Step> StepsFor(const Position& start, const std::vector<SearchMove>& moves);

// Makes the player's action on the position as the game would make it; false (the position
// unchanged) when a player could not make it there.
bool PlayStep(Position& position, const Step& step);

}  // namespace solitaire::solver
