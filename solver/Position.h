#pragma once
#include <array>
#include <cstdint>

#include "cards/Deck.h"
#include "engine/ScoreType.h"
#include "solver/SolverCards.h"
#include "solver/ZobristKeys.h"

namespace solitaire {

class Solitaire;

namespace solver {

// What the scoring mode allows of the stock: the cards turned by one draw, and how many more
// times the waste may be recycled.
struct Rules {
    static constexpr int kUnlimited = -1;
    int drawCount = 1;
    int recyclesLeft = kUnlimited;

    // The game's own limits: any number of recycles with Standard scoring; otherwise none in
    // draw one, and two in all (three passes) in draw three, of which `recyclesMade` are used.
    static Rules For(bool dealThree, ScoreType scoring, int recyclesMade = 0);
};

struct Column {
    uint8_t size = 0;
    uint8_t down = 0;                                 // the lowest `down` cards lie face down
    std::array<CardIndex, kColumnCapacity> cards{};  // bottom first
    int Up() const { return size - down; }
    CardIndex Top() const { return cards[size - 1]; }
};

// A Klondike position with every card known, small enough to be changed in place and
// hashed incrementally. The stock and the waste are one list in drawing order (the talon):
// the waste bottom to top, then the stock top to bottom; its first `pointer` cards are the
// waste. A draw moves the pointer on, a recycle sets it back to 0, and a waste card played
// leaves the list, so the list's order never changes otherwise. The foundations hold, per
// suit, the ace up to the card of rank foundation[suit].
//
// Key() is the same for positions that differ only in the order of the columns, or in where
// the pointer stands when the stock rules let every such place be reached by draws and
// recycles alone.
class Position {
public:
    static constexpr int kColumns = 7;

    std::array<Column, kColumns> columns{};
    std::array<CardIndex, kTalonCapacity> talon{};
    uint8_t talonSize = 0;
    uint8_t pointer = 0;
    std::array<uint8_t, kSuitCount> foundation{};
    // The engine's foundation pile (0 to 3) that holds each suit; -1 until its ace is played.
    // Only for turning a solution into the engine's moves: the search ignores it.
    std::array<int8_t, kSuitCount> foundationPile{-1, -1, -1, -1};
    uint8_t drawCount = 1;
    int8_t recyclesLeft = Rules::kUnlimited;

    // The opening position of a deal: the deck must hold the 52 cards, each once
    // (std::invalid_argument otherwise).
    static Position FromDeck(const Deck& deck, const Rules& rules);
    // The position of a game in progress, with the stock rules of its variant, scoring and
    // recycles made. A table no game can reach (a card missing or twice, a foundation out of
    // order, a column taller than any game builds) throws std::invalid_argument.
    static Position FromGame(const Solitaire& game);

    int OnFoundations() const;
    bool IsWon() const { return OnFoundations() == kCardCount; }
    uint64_t Key() const;
    bool SameCards(const Position& other) const;  // piles, talon, pointer, recycles

    // ---- Changes; each keeps the key up to date and has an exact inverse ----
    // The cards of column `from` from height `root` up go onto column `to`; returns whether a
    // face-down card of `from` was turned up, as the engine does after such a move.
    bool MoveRun(int from, int root, int to);
    void UndoMoveRun(int from, int to, int count, bool flipped);
    bool ColumnToFoundation(int from);
    void UndoColumnToFoundation(int from, CardIndex card, bool flipped);
    void FoundationToColumn(int suit, int to);
    void UndoFoundationToColumn(int suit, int to);
    // The talon card at `index` leaves the talon with the pointer on it (after the draws that
    // bring it to the top of the waste); it goes onto a column or its foundation.
    CardIndex TalonToColumn(int index, int to);
    CardIndex TalonToFoundation(int index);
    void UndoTalonToColumn(int index, int to, int oldPointer);
    void UndoTalonToFoundation(int index, CardIndex card, int oldPointer);
    // Two cards of the columns change places (its own inverse).
    void SwapCards(int columnA, int heightA, int columnB, int heightB);

    void RebuildKeys();
    // The share of the columns in Key(), and one column's key before it is mixed in.
    uint64_t TableauKey() const { return tableauKey_; }
    uint64_t ColumnKey(int column) const { return columnKey_[column]; }

private:
    void PushOnColumn(int column, CardIndex card);
    CardIndex PopFromColumn(int column);
    bool FlipIfUncovered(int column);
    void UnflipTop(int column);
    void SetDown(int column, int down);
    void RefreshShare(int column);
    CardIndex RemoveFromTalon(int index);
    void InsertIntoTalon(int index, CardIndex card);

    std::array<uint64_t, kColumns> columnKey_{};
    std::array<uint64_t, kColumns> columnShare_{};
    uint64_t tableauKey_ = 0;
    uint64_t talonKey_ = 0;
};

}  // namespace solver

}  // namespace solitaire
