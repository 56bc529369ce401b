#pragma once
#include <SQLiteCpp/SQLiteCpp.h>
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace solitaire::devserver {

// Everything the server receives, in one SQLite file (or in memory for ":memory:"). Plain SQL
// with bound parameters only; one connection guarded by a mutex, since requests arrive on
// several threads.
class DevStore {
public:
    explicit DevStore(const std::string& path);

    // remotePort tells connections apart: requests that share one share the client's port.
    void RecordRequest(const std::string& method, const std::string& path, int status, const std::string& body,
                       int remotePort);
    // The user id of the device, made on its first session.
    std::string AddSession(const nlohmann::json& session);
    void AddStats(const std::string& source, const nlohmann::json& stats);
    // The token of the installation: a new one on its first install call, the same later.
    std::string Install(const nlohmann::json& request);
    bool TokenValid(const std::string& token);
    std::optional<std::string> ExternalIdForToken(const std::string& token);
    void AddInit(const nlohmann::json& request);
    // Makes every token issued so far invalid (the next init answers code 2000).
    void InvalidateTokens();

    static constexpr size_t PageRows = 256;
    // The tables: "requests", "sessions", "stats", "installs", "inits".
    static bool HasTable(const std::string& table);
    // Each row of the table in turn, read a page at a time; false once `emit` says stop.
    bool ForEachRow(const std::string& table, const std::function<bool(const nlohmann::json&)>& emit);
    void Clear();

private:
    std::mutex mutex_;
    SQLite::Database db_;
};

std::string RandomHex(size_t bytes);

}
