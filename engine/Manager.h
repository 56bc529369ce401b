#pragma once
#include <memory>

#include "engine/FinishedGame.h"

namespace solitaire {

class Solitaire;
class Batch;

// The persistence manager of one running game. The engine calls it on the main thread and
// every call returns at once: a real manager copies the values it needs (counters, the piles'
// records, the batch's record, see Solitaire::Entity, Stack::Entity, Batch::Entity) right
// away and queues the database writes.
//
// The engine calls SaveGameState after the deal, every score change, every clock tick and
// every counted move; SaveStacksState after the deal and every move, flip, recycle and undo;
// AddHistoryEntry when a batch joins the undo history; RemoveHistoryEntry when an undo takes
// the last one away; SaveRedoList whenever the list of undone steps changes (and when the
// manager is put in place), before the step's SaveStacksState; OnGameWon once when the game is won (after the time bonus), OnGameLost
// when an unfinished game is abandoned. Watch-only games call none of the save operations.
class Manager {
public:
    class Dummy;

    virtual ~Manager() = default;

    // The finished-game record that was written, or nullptr.
    virtual std::shared_ptr<Entities::Game> OnGameWon(Solitaire& game) = 0;
    virtual std::shared_ptr<Entities::Game> OnGameLost(Solitaire& game) = 0;
    virtual void SaveGameState(Solitaire& game) = 0;
    virtual void SaveStacksState(Solitaire& game) = 0;
    virtual void AddHistoryEntry(Solitaire& game, Batch& batch) = 0;
    virtual void RemoveHistoryEntry(Solitaire& game, Batch& batch) = 0;
    virtual void SaveRedoList(Solitaire& game) = 0;
};

// Stores nothing and returns no record: every game starts with one, and look-ahead copies
// keep it, so they never touch the database.
class Manager::Dummy : public Manager {
public:
    std::shared_ptr<Entities::Game> OnGameWon(Solitaire&) override { return nullptr; }
    std::shared_ptr<Entities::Game> OnGameLost(Solitaire&) override { return nullptr; }
    void SaveGameState(Solitaire&) override {}
    void SaveStacksState(Solitaire&) override {}
    void AddHistoryEntry(Solitaire&, Batch&) override {}
    void RemoveHistoryEntry(Solitaire&, Batch&) override {}
    void SaveRedoList(Solitaire&) override {}
};

}  // namespace solitaire
