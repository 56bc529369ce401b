#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace solitaire::analytics {

// Appends one JSON object per line to a file; each line reaches the file at once. The file is
// a log nobody uploads, so it must not grow without end on a device that stays offline: once it
// passes MaxBytes it is cut to its newest lines, at most KeptBytes of them.
class JsonLinesFile {
public:
    static constexpr uintmax_t MaxBytes = 256 * 1024;
    static constexpr uintmax_t KeptBytes = 128 * 1024;

    explicit JsonLinesFile(std::filesystem::path path, uintmax_t maxBytes = MaxBytes, uintmax_t keptBytes = KeptBytes)
        : path_(std::move(path)), maxBytes_(maxBytes), keptBytes_(keptBytes) {}
    void Append(const nlohmann::ordered_json& line) const;
    const std::filesystem::path& Path() const { return path_; }

private:
    void KeepNewestLines() const;

    std::filesystem::path path_;
    uintmax_t maxBytes_;
    uintmax_t keptBytes_;
};

// Stand-in for the mobile analytics SDK: it records what it receives as JSON lines in
// "app_analytics_sdk.jsonl" in the data folder. Its platform dependencies are present unless
// a test says otherwise.
class AppAnalyticsSdk {
public:
    static constexpr const char* LogFileName = "app_analytics_sdk.jsonl";
    explicit AppAnalyticsSdk(const std::filesystem::path& dataFolder) : log_(dataFolder / LogFileName) {}

    bool DependenciesAvailable() const { return dependenciesAvailable; }
    void FixDependenciesInBackground();
    void SetAnalyticsCollectionEnabled(bool enabled);
    void LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters);
    void SetUserProperty(const std::string& name, const std::string& value);
    const JsonLinesFile& Log() const { return log_; }

    bool dependenciesAvailable = true;

private:
    JsonLinesFile log_;
};

// Stand-in for the attribution SDK, recording into "attribution_sdk.jsonl". The SDK key is
// never written out, only whether one was given.
class AttributionSdk {
public:
    static constexpr const char* LogFileName = "attribution_sdk.jsonl";
    explicit AttributionSdk(const std::filesystem::path& dataFolder) : log_(dataFolder / LogFileName) {}

    void SetIsDebug(bool debug);
    void SetCustomerUserId(const std::string& id);
    void InitSdk(const std::string& devKey, const std::string& appId);
    void StartSdk();
    void SendEvent(const std::string& name, const std::map<std::string, std::string>& values);
    const std::optional<std::string>& CustomerUserId() const { return customerUserId_; }
    bool Started() const { return started_; }
    const JsonLinesFile& Log() const { return log_; }

private:
    JsonLinesFile log_;
    std::optional<std::string> customerUserId_;
    bool initialized_ = false;
    bool started_ = false;
};

}
