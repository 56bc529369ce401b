#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "solver/Position.h"

// The moves of the search: every move a player can make on the table, with the draws and
// recycles that bring a stock card to the top of the waste folded into the move that plays
// it (draws change nothing else, so they can always wait until a waste card is played).
namespace solitaire::solver {

// TwinToFoundation belongs to the game in which two cards of one colour and rank count as one
// (see TwinCards.h): the twin of column `from`'s top card, face up at height `root` of column
// `to`, changes places with it and goes home. No player can make it.
enum class MoveKind : uint8_t { ColumnToFoundation, ColumnToColumn, TalonToFoundation, TalonToColumn, FoundationToColumn, TwinToFoundation };

struct SearchMove {
    MoveKind kind = MoveKind::ColumnToFoundation;
    uint8_t from = 0;      // the column, or the suit of a foundation
    uint8_t root = 0;      // the height of a run's first card, or the talon index of a stock card
    uint8_t to = 0;        // the column
    uint8_t recycles = 0;  // recycles spent reaching a stock card, when recycles are limited
    int16_t priority = 0;  // tried from the highest
};

// What undoing a move needs.
struct AppliedMove {
    SearchMove move;
    CardIndex card = 0;
    uint8_t oldPointer = 0;
    uint8_t count = 0;
    bool flipped = false;
};

AppliedMove Apply(Position& position, const SearchMove& move);
void Undo(Position& position, const AppliedMove& applied);

// Appends every move of the position, best first (see the priorities in the source); a
// non-zero variation shuffles moves of nearly equal promise, the same way every time.
void GenerateMoves(const Position& position, std::vector<SearchMove>& out, uint32_t variation = 0);

// Raises the priority of each move from `begin` on by less than `spread`, by a hash of the
// move, the position and the variation: another order of the moves of nearly equal promise,
// the same way every time.
void VaryPriorities(const Position& position, std::vector<SearchMove>& moves, size_t begin, uint32_t variation, int spread);
// Sorts the moves from `begin` on, the highest priority first, equals kept in their order.
void SortByPriority(std::vector<SearchMove>& moves, size_t begin);

// A card that may go to its foundation with no loss: nothing that will ever need it, or need
// the card below it on the foundation, is still off the foundations.
bool SafeToFoundation(const Position& position, CardIndex card);
bool SafeToFoundation(const std::array<uint8_t, kSuitCount>& foundation, CardIndex card);

// Plays every safe card to its foundation (column tops; in draw one, waste cards as far as
// the stock rules make that free), appending what was done.
void ApplyAutoMoves(Position& position, std::vector<AppliedMove>& done);

}  // namespace solitaire::solver
