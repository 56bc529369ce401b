#pragma once
#include "engine/GameState.h"
#include "engine/Manager.h"

namespace solitaire {

class Stack;

}  // namespace solitaire

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace solitaire {

// The real persistence manager of the game being played. Every call runs on the main thread
// and returns at once: it gives new records their Ids, copies the values to be written and
// queues the writes; the writer thread only ever sees those copies.
//
// The calls of one player step (score changes, the history entry, the move count, the
// piles) are collected and queued as one work item when the step's last call
// (SaveStacksState) comes, so that the database never holds half a step. A clock tick, which
// changes only the game row, is a step of its own. Piles whose cards did not change since
// they were last queued are not written again.
//
// Once the game has ended (OnGameWon, OnGameLost) its finished-game record and the removal of
// the stored game are written together, and later saves of that game are ignored: a finished
// game can never be resumed and recorded a second time.
//
// A manager made while the stored game is kept (it could not be read at the start) writes
// only the finished-game record: the game it serves is not stored, and the kept one stays.
class PersistenceManager : public Manager {
public:
    PersistenceManager();
    ~PersistenceManager() override;

    std::shared_ptr<Entities::Game> OnGameWon(Solitaire& game) override;
    std::shared_ptr<Entities::Game> OnGameLost(Solitaire& game) override;
    void SaveGameState(Solitaire& game) override;
    void SaveStacksState(Solitaire& game) override;
    void AddHistoryEntry(Solitaire& game, Batch& batch) override;
    void RemoveHistoryEntry(Solitaire& game, Batch& batch) override;
    // The undone steps go with every later save of the game row (its RedoBatches column).
    void SaveRedoList(Solitaire& game) override;

    bool Finished() const { return finished_; }

private:
    using Fingerprint = std::array<uint16_t, 24>;
    struct GameRow;
    struct Step;

    static Fingerprint PilesOf(const Solitaire& game);
    static uint64_t CardsOf(const Stack& pile);
    void EnsureGameId(Solitaire& game);
    Step& OpenStep();
    void CopyRow(const GameState::Game& record);
    void QueueStep();
    std::shared_ptr<Entities::Game> BuildRecord(Solitaire& game, bool won);
    void UpdateDailyCounters(int64_t gameId);

    bool finished_ = false;
    const bool keepsStoredGame_;
    bool rowQueued_ = false;  // the game row was queued at least once
    std::unique_ptr<Step> step_;  // the writes of the step in progress, not queued yet
    bool stacksPublished_ = false;
    Fingerprint publishedPiles_{};  // pile sizes as of the last SaveStacksState
    std::array<uint64_t, 12> writtenPiles_{};  // the cards of each pile as last queued
    std::shared_ptr<const std::string> kind_, deck_;  // shared by every queued game row
    std::vector<std::shared_ptr<GameState::Batch>> redo_;  // the undone steps' copies, as last saved
};

}  // namespace solitaire
