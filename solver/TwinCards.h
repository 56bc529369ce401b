#pragma once
#include <cstdint>
#include <vector>

#include "solver/Position.h"
#include "solver/SearchMoves.h"

// The game in which the two cards of one colour and rank (the 7♥ and the 7♦, the 7♠ and the
// 7♣) count as one while both lie face up in the columns: either may stand in the other's
// place. Every move of the real game is a move there too, so a position lost there is lost
// in the real game. It is far smaller where runs can trade their tails in many ways, which is
// where proving a real position lost costs most.
namespace solitaire::solver {

// The other card of the same colour and rank.
constexpr CardIndex TwinOf(CardIndex card) { return CardOf(3 - SuitOf(card), RankOf(card)); }

// Position::Key() with each such pair of cards counted as one.
uint64_t TwinsAlikeKey(const Position& position);
// The same after the safe moves home (as SearchKey).
uint64_t TwinsAlikeSearchKey(Position position);

// Appends the moves that game has beyond GenerateMoves: a column's top card going home as its
// twin (TwinToFoundation), and the runs moved off a card whose twin could go home.
void AddTwinMoves(const Position& position, std::vector<SearchMove>& out);

}  // namespace solitaire::solver
