#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace solitaire {

enum class LogGroups : uint32_t { None = 0, Ungrouped = 1, Gameplay = 2, Advertising = 4, UI = 8, System = 16, All = 31 };
enum class LogLevel : uint32_t { None = 0, Info = 1, Warnings = 2, Errors = 4, All = 7 };

constexpr LogGroups operator|(LogGroups a, LogGroups b) { return LogGroups(uint32_t(a) | uint32_t(b)); }
constexpr LogLevel operator|(LogLevel a, LogLevel b) { return LogLevel(uint32_t(a) | uint32_t(b)); }
constexpr bool HasAny(LogGroups set, LogGroups g) { return (uint32_t(set) & uint32_t(g)) != 0; }
constexpr bool HasAny(LogLevel set, LogLevel l) { return (uint32_t(set) & uint32_t(l)) != 0; }
const char* ToString(LogGroups group);

// The authored "logger_settings" asset: enabled by default, every group and level active.
struct LoggerSettings {
    bool enabled = true;
    LogGroups activeGroups = LogGroups::All;
    LogLevel activeLevels = LogLevel::All;
};

// Where the frame number of each line comes from; the frame loop installs itself here.
class IFrameCounter {
public:
    virtual ~IFrameCounter() = default;
    virtual uint64_t FrameNumber() const = 0;
};

// One logger for the process. A line is written when the settings-store flag
// "IgnoreLoggerSettings" is 1, or when the settings are enabled and both the group and the
// level are active. Lines look like "### [14:02:11]-812-[Gameplay]: message".
class Logger {
public:
    using Sink = std::function<void(LogLevel, const std::string& line)>;

    static void Log(LogGroups group, LogLevel level, const std::string& message);
    static void Info(LogGroups group, const std::string& message) { Log(group, LogLevel::Info, message); }
    static void Warning(LogGroups group, const std::string& message) { Log(group, LogLevel::Warnings, message); }
    static void Error(LogGroups group, const std::string& message) { Log(group, LogLevel::Errors, message); }

    static bool WouldLog(LogGroups group, LogLevel level);
    static std::string FormatLine(const std::string& time, uint64_t frame, LogGroups group, const std::string& message);

    static void SetSettings(const LoggerSettings& settings);
    static LoggerSettings GetSettings();
    static void SetFrameCounter(const IFrameCounter* counter);  // nullptr: frame 0
    static void SetSink(Sink sink);                             // default: standard error
};

}  // namespace solitaire
