#pragma once
#include "analytics/BinaryQueue.h"
#include "analytics/Stat.h"

#include <nlohmann/json_fwd.hpp>

#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace solitaire {

class ISettingsStore;

namespace analytics {

// The analytics tracker's queue: the list that uploads read and its mirror in the queue file
// (`binaryQueue`), with the loading, migration and recovery at start-up and the queue's
// warnings about its own failures.
//
// Start-up reads only the file's header: the records stored by earlier runs stay in the file
// until an upload wants them (Oldest), so a player offline for months starts as fast as any.
// In memory the list is: the stored records read so far, then (not in memory) the stored records
// not read yet, then everything queued in this run.
class AnalyticsQueue {
public:
    static constexpr const char* BinaryQueueVersionPrefsKey = "ORVAnalytics_BinaryQueueVersion";
    static constexpr int BinaryQueueVersion = 8;
    static constexpr const char* JsonQueueStorageKey = "ORVAnalytics/queue";
    static constexpr double TooMuchTimeMs = 100.0;

    // What loading needs from outside; tests supply their own.
    struct Environment {
        std::filesystem::path dataFolder;    // empty: the folder that holds simple storage
        ISettingsStore* settings = nullptr;  // nullptr: the process-wide store
        // The older queue in simple storage, or none; and its removal (default: SimpleStorage).
        std::function<std::optional<nlohmann::json>()> loadJsonQueue;
        std::function<void()> deleteJsonQueue;
        std::function<std::string()> appVersion;
        // Milliseconds of a steady clock, for timing the file steps.
        std::function<double()> monotonicMs;
        bool debugLogs = false;
    };

    explicit AnalyticsQueue(Environment environment);

    // At tracker start (LoadQueue): opens the file and counts its records, migrating the older
    // JSON queue when there is no file, and starts afresh on a new file when anything fails.
    void LoadQueue(bool forceFlush);

    // Records queued, stored ones not read yet included.
    size_t Count() const { return events_.size() + static_cast<size_t>(unread_); }
    // The list with at least its min(n, Count()) oldest records in memory, read from the file
    // when needed. A stored record that cannot be read loses the unread ones: the queue goes on
    // in a new file with what is in memory (and a warning).
    const std::deque<Stat>& Oldest(size_t n);
    // Every record, oldest first (the whole file read).
    const std::deque<Stat>& Events() { return Oldest(Count()); }

    // Appends a record to memory and file.
    void Enqueue(Stat stat);
    // Removes the n oldest records after a delivery; the file loses only those that are in it
    // (warnings are not). Returns the number of file elements removed.
    int64_t RemoveDelivered(size_t n);

    // Runs one file step with error capture and timing.
    void SaveQueue(const std::function<void(BinaryQueue&)>& step);
    // Queues a warning in memory only, once per message and process.
    void LogSaveQueueWarning(Stat warning);

    Stat ExceptionWarning(const std::string& message, const std::exception_ptr& error) const;
    Stat TooMuchTimeWarning(double elapsedMs) const;

    std::unique_ptr<BinaryQueue> binaryQueue;
    std::set<std::string> reportOncePerSession;

    std::filesystem::path QueueFilePath() const;

private:
    void LoadBinaryQueue(bool forceFlush);
    void DeleteOldCorruptedBinaryQueue();
    void MigrateToBinaryQueue();
    std::vector<Stat> LoadJsonQueue();
    void DeleteQueueFile();
    // A new file holding the records in memory; memory only when even that fails.
    void StartAfresh(bool forceFlush);
    ISettingsStore& Store() const;
    Stat Warning(const std::string& message) const;

    Environment env_;
    std::deque<Stat> events_;
    size_t read_ = 0;      // the first events_: stored records read from the file
    int64_t unread_ = 0;   // the stored records after those, not read yet
};

// "std::system_error", "solitaire::analytics::CorruptDataError": the full type name of a failure.
std::string ExceptionTypeName(const std::exception_ptr& error);
std::string ExceptionMessage(const std::exception_ptr& error);

}

}  // namespace solitaire
