#pragma once
#include "engine/GameState.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace solitaire {

// A record saved without the link to its owner (GameId, BatchId).
class NotImplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The record operations of the game in progress. Each runs on the calling thread with that
// thread's connection; only Cleanup() goes through the writer thread.
namespace GameStateStore {

// Insert-or-replace by Id; a record without Id gets a new one, written back into it.
void Save(GameState::Game& game);
// The first game row in Id order with its stacks and history, or nullptr.
std::shared_ptr<GameState::Game> GetLastGame();
// Schedules the deletion of every row of the four tables; returns at once. Does nothing while
// the stored game is kept (KeepStoredGame).
void Cleanup();
// Deletes every row of the four tables now, on the calling thread.
void DeleteAllRows();

// Require GameId (NotImplementedError otherwise); insert-or-replace by Id.
void Save(GameState::Stack& stack);
std::vector<std::shared_ptr<GameState::Stack>> AllStacks(GameState::RowId gameId);

// Requires GameId; saves the batch, then each action with its BatchId set to the batch's Id.
void Save(GameState::Batch& batch);
// Deletes the batch's row, then each of its actions' rows.
void Destroy(const GameState::Batch& batch);
// The game's batches in Id order, each with its actions in Id order. All action rows are read
// once and grouped by BatchId; rows of no loaded batch are ignored.
std::vector<std::shared_ptr<GameState::Batch>> AllBatches(GameState::RowId gameId);

// Requires BatchId; insert-or-replace by Id.
void Save(GameState::Action& action);
void Destroy(const GameState::Action& action);
std::vector<std::shared_ptr<GameState::Action>> AllActions();

// The stored game as the start-up reads it.
struct LoadResult {
    enum class Outcome {
        Found,       // `game` holds it
        None,        // no game is stored (a damaged file found on the way was set aside)
        Busy,        // another program holds the database: try again later
        Unreadable,  // the file cannot be read (I/O error, no access): `error` says why
    };
    Outcome outcome = Outcome::None;
    std::shared_ptr<GameState::Game> game;
    std::string error;
};
// One attempt at GetLastGame() that waits at most `waitLimit` for another program's lock. A
// file found damaged (not a database, malformed) is moved aside and the new, empty one read.
LoadResult TryLoadLastGame(std::chrono::milliseconds waitLimit);

// A stored game that could not be read at the start is not a missing game: while it is kept,
// nothing of this run deletes or replaces it. Cleanup() does nothing, and a persistence
// manager made meanwhile stores only its finished-game record, not the game in progress.
// Keeping applies to the current database file; it ends with KeepStoredGame(false).
void KeepStoredGame(bool keep);
bool StoredGameKept();

}  // namespace GameStateStore

}  // namespace solitaire
