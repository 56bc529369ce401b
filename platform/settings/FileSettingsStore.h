#pragma once
#include "platform/SettingsStore.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <variant>

// The settings store kept in one JSON file in the data folder: an object whose members are
// the keys, each an integer or a text. Changes stay in memory until Flush(), which replaces
// the file atomically (temporary file, then rename). The store flushes itself FlushDelay after
// the first unflushed change when the frame loop calls Tick(), and on pause and quit.
// A damaged file is logged, kept aside as "<file>.damaged" and replaced: the game starts with
// defaults rather than not at all.
class FileSettingsStore : public ISettingsStore {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr const char* FileName = "settings.json";
    static constexpr std::chrono::seconds FlushDelay{3};

    explicit FileSettingsStore(std::filesystem::path file, Clock clock = &std::chrono::steady_clock::now);
    static std::filesystem::path FileIn(const std::filesystem::path& dataFolder);

    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;

    // Writes the file now when anything changed since the last write. A failed write is logged
    // and left pending, to be tried again by a later Tick() or Flush().
    void Flush() override;

    // Called every frame: flushes once FlushDelay has passed since the first pending change.
    void Tick();
    void OnPause() { Flush(); }
    void OnQuit() { Flush(); }

    bool HasPendingChanges() const;
    const std::filesystem::path& FilePath() const { return file_; }

private:
    using Value = std::variant<int, std::string>;
    void Load();
    void MarkChanged();  // caller holds mutex_
    bool WriteFile(const std::string& text) const;

    std::filesystem::path file_;
    Clock clock_;
    mutable std::mutex mutex_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    std::chrono::steady_clock::time_point dueAt_{};
};
