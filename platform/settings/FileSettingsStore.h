#pragma once
#include "platform/SettingsStore.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace solitaire {

// The settings store kept in one JSON file in the data folder: an object whose members are
// the keys, each an integer or a text. Changes stay in memory until Flush(), which replaces
// the file atomically (temporary file, then rename). The store flushes itself FlushDelay after
// the first unflushed change when the frame loop calls Tick(), and on pause and quit.
// A damaged file is logged, kept aside as "<file>.damaged" and replaced: the game starts with
// defaults rather than not at all.
//
// The store never logs or calls out while it holds its lock: the logger itself reads a
// setting, so a log line written under the lock would wait for that lock forever.
class FileSettingsStore : public ISettingsStore {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr const char* FileName = "settings.json";
    static constexpr std::chrono::seconds FlushDelay{3};
    // A write that keeps failing is tried again after FlushDelay, then twice as long each time, up to this.
    static constexpr std::chrono::seconds MaxRetryDelay{60};

    explicit FileSettingsStore(std::filesystem::path file, Clock clock = &std::chrono::steady_clock::now);
    static std::filesystem::path FileIn(const std::filesystem::path& dataFolder);

    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;

    // Writes the file now when anything changed since the last write. The first failed write
    // of a run of failures is logged once; the changes stay in memory and pending, to be tried
    // again by a later Tick() (after the retry delay) or Flush().
    void Flush() override;

    // Called every frame: flushes once FlushDelay (or the retry delay) has passed since the
    // first pending change.
    void Tick();
    // Seconds until Tick() writes the pending changes (or tries a failed write again); infinity
    // when nothing waits, so a frame loop with nothing else to do may sleep.
    double SecondsUntilDue() const;
    void OnPause() { Flush(); }
    void OnQuit() { Flush(); }

    bool HasPendingChanges() const;
    // True from a failed write until a later write succeeds.
    bool SavingFails() const;
    const std::filesystem::path& FilePath() const { return file_; }

private:
    using Value = std::variant<int, std::string>;
    using TimePoint = std::chrono::steady_clock::time_point;
    void Load();
    void Store(const std::string& key, Value value);
    void MarkChanged(TimePoint now);  // caller holds mutex_
    // Writes the text through the temporary file; returns the reason of a failure, or the empty text.
    std::string WriteFile(const std::string& text) const;

    std::filesystem::path file_;
    Clock clock_;
    mutable std::mutex mutex_;  // guards everything below
    std::mutex writeMutex_;     // one file write at a time; never held while logging either
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    uint64_t changes_ = 0;  // counts changes, so that a write knows whether it caught the latest
    TimePoint dueAt_{};
    bool failing_ = false;
    std::chrono::seconds retryDelay_ = FlushDelay;
};

}  // namespace solitaire
