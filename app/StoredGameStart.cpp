/*
 * Tries the read once without waiting and, if the database is busy and waiting is allowed, leaves
 * the retries to a coroutine; either way the callback gets the last result and whether it came
 * from the retries.
 */
#include "app/StoredGameStart.h"

#include "persistence/Connection.h"
#include "platform/Log.h"

#include <fmt/format.h>

namespace solitaire {

namespace {
using Outcome = GameStateStore::LoadResult::Outcome;
constexpr std::chrono::milliseconds kNoWait{0};

// Both parameters are taken by value because the coroutine outlives the call to Read that starts
// it.
rt::Task<void> RetryUntilRead(GameStateStore::LoadResult read, StoredGameStart::Resolved resolved) {
    const double limit = std::chrono::duration<double>(Connection::Instance().BusyTimeout()).count();
    // Adds up the requested pauses, not measured time: a limit of 1 s allows four retries at 0.25
    // s.
    double waited = 0;
    while (read.outcome == Outcome::Busy && waited < limit) {
        co_await rt::WaitRealSeconds(StoredGameStart::RetryIntervalSeconds);
        waited += StoredGameStart::RetryIntervalSeconds;
        read = GameStateStore::TryLoadLastGame(kNoWait);
    }
    if (read.outcome == Outcome::Busy)
        Logger::Error(LogGroups::Gameplay, fmt::format("The saved game still cannot be read after {:.1f} s ({}): it stays "
                                                       "stored for the next start",
                                                       waited, read.error));
    else
        Logger::Info(LogGroups::Gameplay, fmt::format("The saved game could be read after {:.2f} s", waited));
    resolved(read, true);
}
}  // namespace

void StoredGameStart::Read(rt::Scheduler& scheduler, bool mayWait, const ShowText& showWait, Resolved resolved) {
    GameStateStore::LoadResult read = GameStateStore::TryLoadLastGame(kNoWait);
    // When waiting is not allowed, a busy result also goes straight to the callback, with waited
    // false.
    if (read.outcome != Outcome::Busy || !mayWait) {
        resolved(read, false);
        return;
    }
    GameStateStore::KeepStoredGame(true);
    Logger::Warning(LogGroups::Gameplay, fmt::format("The saved game cannot be read yet ({}): trying again for {} ms",
                                                     read.error, Connection::Instance().BusyTimeout().count()));
    if (showWait) showWait(WaitingText);
    tasks_.Start(RetryUntilRead(std::move(read), std::move(resolved)), "stored game read", scheduler);
}

}  // namespace solitaire
