/*
 * Filters log messages, formats them and writes them to a sink or to standard error. Log first
 * asks WouldLog, then takes the mutex and builds and writes the line under it. Settings, frame
 * counter and sink share one state guarded by that mutex, while the override flag is a separate
 * atomic.
 */
#include "platform/Log.h"

#include "platform/SettingsStore.h"

#include <fmt/format.h>

#include <cstdio>
#include <ctime>
#include <atomic>
#include <mutex>
#include <thread>

namespace solitaire {

namespace {
// Dynamic initialisation runs on the main thread, before main().
const std::thread::id kMainThread = std::this_thread::get_id();
std::atomic<bool> ignoreSettings{false};

struct LoggerState {
    std::mutex mutex;  // the database writer thread logs too
    LoggerSettings settings;
    const IFrameCounter* frames = nullptr;
    Logger::Sink sink;
};

// Built on first use, so logging also works during the static initialisation of other files.
LoggerState& State() {
    static LoggerState state;
    return state;
}

std::string LocalTimeText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return fmt::format("{:02}:{:02}:{:02}", local.tm_hour, local.tm_min, local.tm_sec);
}
}

const char* ToString(LogGroups group) {
    switch (group) {
        case LogGroups::Ungrouped: return "Ungrouped";
        case LogGroups::Gameplay: return "Gameplay";
        case LogGroups::Advertising: return "Advertising";
        case LogGroups::UI: return "UI";
        case LogGroups::System: return "System";
        // None and combined groups end here, since only single flags have a name.
        default: return "Ungrouped";
    }
}

bool Logger::WouldLog(LogGroups group, LogLevel level) {
    // The settings store belongs to the main thread; other threads (the database writer) go by
    // the value the main thread read last.
    if (std::this_thread::get_id() == kMainThread)
        ignoreSettings = Settings::Instance().GetInt("IgnoreLoggerSettings", 0) == 1;
    if (ignoreSettings) return true;
    // Held only until this function returns. The mutex is not recursive, so WouldLog must not be
    // called with it already held.
    std::lock_guard lock(State().mutex);
    const auto& s = State().settings;
    return s.enabled && HasAny(s.activeGroups, group) && HasAny(s.activeLevels, level);
}

std::string Logger::FormatLine(const std::string& time, uint64_t frame, LogGroups group, const std::string& message) {
    return fmt::format("### [{0}]-{1}-[{2}]: {3}", time, frame, ToString(group), message);
}

// The sink and the frame counter run under the lock, which keeps lines from different threads
// whole and in order. Neither may call back into Logger's logging or setters, as that would lock
// the same mutex twice.
void Logger::Log(LogGroups group, LogLevel level, const std::string& message) {
    if (!WouldLog(group, level)) return;
    auto& state = State();
    std::lock_guard lock(state.mutex);
    uint64_t frame = state.frames ? state.frames->FrameNumber() : 0;
    std::string line = FormatLine(LocalTimeText(), frame, group, message);
    if (state.sink) {
        state.sink(level, line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void Logger::SetSettings(const LoggerSettings& settings) {
    std::lock_guard lock(State().mutex);
    State().settings = settings;
}

LoggerSettings Logger::GetSettings() {
    std::lock_guard lock(State().mutex);
    return State().settings;
}

// Only the pointer is kept: the counter must outlive its use here or be replaced with nullptr
// first.
void Logger::SetFrameCounter(const IFrameCounter* counter) {
    std::lock_guard lock(State().mutex);
    State().frames = counter;
}

void Logger::SetSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    State().sink = std::move(sink);
}

}  // namespace solitaire
