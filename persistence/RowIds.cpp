#include "persistence/RowIds.h"

#include "persistence/Connection.h"
#include "persistence/SqlBinding.h"
#include "platform/Log.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <mutex>
#include <string>

namespace solitaire::RowIds {
namespace {
constexpr std::array<const char*, 6> kNames = {"GameStateGame", "GameStateStack", "GameStateBatch",
                                               "GameStateAction", "Game", "DailyChallenge"};
struct State {
    std::mutex mutex;
    uint64_t file = UINT64_MAX;  // the database file (its generation) the counters belong to
    std::array<int64_t, 6> last{};
    std::array<bool, 6> loaded{};
};
State& Counters() {
    static State state;
    return state;
}

// The committed counter of one table: the larger of SQLite's sequence and the highest Id.
int64_t StoredCounter(size_t i) {
    auto& s = Connection::Instance().Prepared("SELECT seq FROM sqlite_sequence WHERE name = ?");
    SqlBinding::ResetAtExit resetSeq(s);
    s.bind(1, kNames[i]);
    int64_t seq = s.executeStep() ? s.getColumn(0).getInt64() : 0;
    s.reset();
    auto& m = Connection::Instance().Prepared(
        i == 0 ? "SELECT IFNULL(MAX(Id), 0) FROM GameStateGame"
        : i == 1 ? "SELECT IFNULL(MAX(Id), 0) FROM GameStateStack"
        : i == 2 ? "SELECT IFNULL(MAX(Id), 0) FROM GameStateBatch"
        : i == 3 ? "SELECT IFNULL(MAX(Id), 0) FROM GameStateAction"
        : i == 4 ? "SELECT IFNULL(MAX(Id), 0) FROM Game"
                 : "SELECT IFNULL(MAX(Id), 0) FROM DailyChallenge");
    SqlBinding::ResetAtExit resetMax(m);
    int64_t max = m.executeStep() ? m.getColumn(0).getInt64() : 0;
    m.reset();
    return std::max(seq, max);
}

// When the counters cannot be read (another program locks the file, a disk error), Ids go on
// from the clock in microseconds: above every Id an earlier run can have used, so that no
// stored row is ever replaced by mistake once the writes go through.
int64_t ClockCounter() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A read that waits for another program's lock would hold up the frame.
constexpr std::chrono::milliseconds kReadWait{100};
}  // namespace

int64_t Next(Table table) {
    auto& state = Counters();
    std::lock_guard lock(state.mutex);
    const uint64_t file = Connection::Instance().FileGeneration();
    if (file != state.file) {
        state.file = file;
        state.loaded.fill(false);
        state.last.fill(0);
    }
    size_t i = size_t(table);
    if (!state.loaded[i]) {
        // Everything this process queued is numbered from here on, so one read of the
        // committed counter is enough.
        try {
            Connection::WaitLimit limit(kReadWait);
            state.last[i] = std::max(state.last[i], StoredCounter(i));
        } catch (const std::exception& e) {
            state.last[i] = std::max(state.last[i], ClockCounter());
            Logger::Warning(LogGroups::System, std::string("RowIds: cannot read the counter of ") + kNames[i] + " (" +
                                                   e.what() + "); new Ids continue from the clock");
        }
        state.loaded[i] = true;
    }
    return ++state.last[i];
}

}  // namespace solitaire::RowIds
