#pragma once
#include "engine/Manager.h"
#include "engine/GameState.h"

#include <array>
#include <cstdint>
#include <memory>

// The real persistence manager of the game being played. Every call runs on the main thread
// and returns at once: it gives new records their Ids, copies the values to be written and
// queues the writes; the writer thread only ever sees those copies.
//
// The calls of one player step (score changes, the history entry, the move count, the
// piles) are queued as one group, closed by the step's last call (SaveStacksState), so that
// the database never holds half a step. A clock tick, which changes only the game row, is its
// own group.
//
// Once the game has ended (OnGameWon, OnGameLost) its finished-game record and the removal of
// the stored game are written together, and later saves of that game are ignored: a finished
// game can never be resumed and recorded a second time.
class PersistenceManager : public Manager {
public:
    std::shared_ptr<Entities::Game> OnGameWon(Solitaire& game) override;
    std::shared_ptr<Entities::Game> OnGameLost(Solitaire& game) override;
    void SaveGameState(Solitaire& game) override;
    void SaveStacksState(Solitaire& game) override;
    void AddHistoryEntry(Solitaire& game, Batch& batch) override;
    void RemoveHistoryEntry(Solitaire& game, Batch& batch) override;

    bool Finished() const { return finished_; }

private:
    using Fingerprint = std::array<uint16_t, 24>;
    static Fingerprint PilesOf(const Solitaire& game);
    void EnsureGameId(Solitaire& game);
    std::shared_ptr<Entities::Game> BuildRecord(Solitaire& game, bool won);
    void UpdateDailyCounters(int64_t gameId);

    bool finished_ = false;
    bool stepOpen_ = false;           // calls queued since the last closed group
    bool stacksPublished_ = false;
    Fingerprint publishedPiles_{};    // pile sizes as of the last SaveStacksState
};
