#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cards/Stack.h"

// The persisted records of the game in progress: one row of GameStateGame, GameStateStack,
// GameStateBatch and GameStateAction each. Plain data: the engine fills them, the
// persistence layer stores and loads them.
//
// Ownership: the game keeps the row of each of its piles, a batch and an action each keep
// their record for their whole life (shared, so that a stored row's Id survives later saves
// of the same object). The manager copies the values it needs on the main thread before it
// queues a write.
namespace solitaire::GameState {

// Id 0 means "not stored yet": SQLite's auto-increment never hands out 0.
using RowId = int64_t;

struct Action {
    RowId Id = 0;
    RowId BatchId = 0;
    std::string Kind;              // "Move", "Flip" or "Rotate"
    std::string Card;              // Move: the moved card's identifier; otherwise empty (stored NULL)
    std::string SourceStack;       // Uid of the pile the action starts from
    std::string DestinationStack;  // Move: Uid of the target pile; otherwise empty (stored NULL)
    int32_t FlipCount = 0;
    int32_t ScoreReward = 0;
};

struct Batch {
    RowId Id = 0;
    std::string Uid;  // "Batch " and a number
    RowId GameId = 0;
    std::vector<std::shared_ptr<Action>> Actions;  // not a column
};

// A pile's text form (its Kind, Uid, FaceDown and FaceUp) with the row's ids.
struct Stack : StackRecord {
    RowId Id = 0;
    RowId GameId = 0;
};

// The game row's values that follow play; the game writes them in one place
// (Solitaire::WriteCounters) and reads them back in one place (Solitaire::ReadCounters).
struct GameCounters {
    int32_t SecondsOfGameTime = 0;
    std::string ScoreType;  // "None", "Standard", "Vegas", "VegasCumulative"; empty reads as Standard
    int32_t Score = 0;
    int32_t WastePileFlipCount = 0;
    int32_t MoveCount = 0;
    int32_t FoundationStreak = 0;
    int32_t UndoCount = 0;
    int32_t HintsCount = 0;
};

struct Game : GameCounters {
    RowId Id = 0;
    std::string Kind;  // "Solitaire" or "DealThreeSolitaire"
    std::string Deck;  // deck text

    // Not columns.
    std::vector<std::shared_ptr<Stack>> Stacks;
    std::vector<std::shared_ptr<Batch>> Batches;  // oldest first
    // The undone steps a redo plays again, in the order they were undone (the next one last).
    // Stored as one text column of the game row, RedoBatches; their own Ids are not used.
    std::vector<std::shared_ptr<Batch>> RedoBatches;

    // Views of Stacks.
    std::shared_ptr<Stack> WasteStack() const {
        for (auto& s : Stacks)
            if (s && s->Uid == "Waste") return s;
        return nullptr;
    }
    std::vector<std::shared_ptr<Stack>> TableauStacks() const { return StacksNamed("Tableau"); }
    std::vector<std::shared_ptr<Stack>> FoundationStacks() const { return StacksNamed("Foundation"); }

private:
    std::vector<std::shared_ptr<Stack>> StacksNamed(const char* word) const {
        std::vector<std::shared_ptr<Stack>> out;
        for (auto& s : Stacks)
            if (s && s->Uid.find(word) != std::string::npos) out.push_back(s);
        return out;
    }
};

}  // namespace solitaire::GameState
