/*
 * Turns calls on the two SDK classes into timestamped JSON lines, each class writing through its
 * own JsonLinesFile. Append opens the file anew for each line and, once the size passes maxBytes_,
 * hands over to KeepNewestLines, which rewrites the log from its newest whole lines.
 * AttributionSdk also keeps state between calls: StartSdk throws unless InitSdk has accepted a key
 * before it.
 */
#include "analytics/StandInSdks.h"

#include "platform/DateTime.h"

#include <nlohmann/json.hpp>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace solitaire::analytics {

void JsonLinesFile::Append(const nlohmann::ordered_json& line) const {
    // The time goes in first and ordered_json keeps insertion order, so "at" leads the line; a
    // caller's own "at" key would replace the time.
    nlohmann::ordered_json stamped = {{"at", DateTime::ToRoundTrip(DateTime::Now())}};
    stamped.update(line);
    {
        std::ofstream out(path_, std::ios::app | std::ios::binary);
        if (!out) throw std::runtime_error("cannot write " + path_.string());
        out << stamped.dump() << '\n';
        if (uintmax_t(std::streamoff(out.tellp())) <= maxBytes_) return;
    }
    // The block above has closed the stream, so the new line is in the file before it is read
    // back.
    KeepNewestLines();
}

void JsonLinesFile::KeepNewestLines() const {
    std::string text;
    {
        std::ifstream in(path_, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Cut at a line start, so that every kept line is whole.
    size_t from = text.size() > keptBytes_ ? text.size() - keptBytes_ : 0;
    if (from > 0) {
        // Searching from one byte before the cut keeps a line that starts exactly there. With
        // "aaa\nbbb\n" and keptBytes_ 4, from is 4, the newline is found at 3 and "bbb" stays;
        // with 3, the search finds only the final newline and nothing is kept.
        size_t lineStart = text.find('\n', from - 1);
        from = lineStart == std::string::npos ? text.size() : lineStart + 1;
    }
    // Written beside and renamed over, so that a kill meanwhile leaves one whole file.
    std::filesystem::path next = path_;
    next += ".new";
    {
        std::ofstream out(next, std::ios::binary | std::ios::trunc);
        out.write(text.data() + from, std::streamsize(text.size() - from));
        // Flushed explicitly because the destructor would swallow a write error, and the rename
        // would then put a truncated file over the log.
        if (!out.flush()) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(next, ignored);
            return;  // a full disk: the log stays as it is and is cut at a later line
        }
    }
    std::error_code ignored;
    // If this fails the old log remains, and the next cut overwrites the leftover file.
    std::filesystem::rename(next, path_, ignored);
}

void AppAnalyticsSdk::FixDependenciesInBackground() {
    log_.Append({{"call", "FixDependencies"}});
    dependenciesAvailable = true;  // takes effect at the next start, as the real repair does
}

void AppAnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) {
    log_.Append({{"call", "SetAnalyticsCollectionEnabled"}, {"enabled", enabled}});
}

void AppAnalyticsSdk::LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters) {
    // Starts as an object so that an event without parameters is logged as {} and not as null.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters) params[key] = value;
    log_.Append({{"call", "LogEvent"}, {"name", name}, {"parameters", params}});
}

void AppAnalyticsSdk::SetUserProperty(const std::string& name, const std::string& value) {
    log_.Append({{"call", "SetUserProperty"}, {"name", name}, {"value", value}});
}

void AttributionSdk::SetIsDebug(bool debug) { log_.Append({{"call", "SetIsDebug"}, {"debug", debug}}); }

void AttributionSdk::SetCustomerUserId(const std::string& id) {
    customerUserId_ = id;
    log_.Append({{"call", "SetCustomerUserId"}, {"id", id}});
}

void AttributionSdk::InitSdk(const std::string& devKey, const std::string& appId) {
    if (devKey.empty()) throw std::invalid_argument("the attribution SDK needs its key");
    initialized_ = true;
    log_.Append({{"call", "InitSdk"}, {"devKeySet", true}, {"appId", appId}});
}

void AttributionSdk::StartSdk() {
    if (!initialized_) throw std::logic_error("the attribution SDK was started before it was initialised");
    started_ = true;
    log_.Append({{"call", "StartSdk"}});
}

void AttributionSdk::SendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    nlohmann::ordered_json v = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values) v[key] = value;
    log_.Append({{"call", "SendEvent"}, {"name", name}, {"values", v}});
}

}
