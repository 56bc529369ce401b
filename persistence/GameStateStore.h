#pragma once
#include "engine/GameState.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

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
// Schedules the deletion of every row of the four tables; returns at once.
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

}  // namespace GameStateStore
