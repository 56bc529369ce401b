#pragma once
#include "persistence/GameStateStore.h"
#include "platform/runtime/Scheduler.h"

#include <functional>
#include <string>

namespace solitaire {

// The start-up's read of the stored game. Another program holding the database does not make
// the stored game a missing one: the read is tried again frame by frame for as long as the
// database's busy time-out, while the wait shows on screen, and the stored game is kept (nothing
// of this run may clear it) from the first busy answer on. The frame loop never waits for it.
class StoredGameStart {
public:
    static constexpr double RetryIntervalSeconds = 0.25;
    static constexpr const char* WaitingText = "Waiting for the saved game...";

    // `waited`: the answer came after waiting (the player may have started a game meanwhile).
    using Resolved = std::function<void(const GameStateStore::LoadResult& read, bool waited)>;
    using ShowText = std::function<void(const std::string& text)>;

    // Reads at once and answers at once, unless the database is busy and `mayWait`; then
    // answers from a routine on `scheduler` once the read succeeds or the busy time-out has
    // passed (with Busy).
    void Read(rt::Scheduler& scheduler, bool mayWait, const ShowText& showWait, Resolved resolved);
    bool Waiting() const { return tasks_.RunningCount() > 0; }

private:
    rt::TaskScope tasks_;
};

}  // namespace solitaire
