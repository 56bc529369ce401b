#include "tools/devserver/DevStore.h"

#include "platform/JsonInput.h"

#include <fmt/format.h>

#include <chrono>
#include <map>
#include <random>
#include <stdexcept>

namespace solitaire::devserver {

namespace {
// Milliseconds since the epoch as decimal text, to fit the TEXT column received_at.
std::string NowText() {
    auto now = std::chrono::system_clock::now();
    return fmt::format("{}", std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
}

// A missing key and a value of another type both give empty text, so {"created_at": 5} is stored
// with an empty created_at.
std::string Text(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Fixed queries per table: the table name never comes from the request.
const std::map<std::string, std::string>& RowQueries() {
    static const std::map<std::string, std::string> queries = {
        {"requests", "SELECT id, received_at, method, path, status, remote_port, body FROM requests"},
        {"sessions", "SELECT id, received_at, user_id, device_id, body FROM sessions"},
        {"stats", "SELECT id, received_at, source, message, created_at, session_id, body FROM stats"},
        {"installs", "SELECT id, received_at, install_id, external_id, app_id, token, valid, body FROM installs"},
        {"inits", "SELECT id, received_at, token, session_id, body FROM inits"},
    };
    return queries;
}
}

// Two zero-padded digits per byte: 16 bytes give 32 characters, and a byte of 10 gives 0a. The
// generator is shared by all calls, hence the lock of its own.
std::string RandomHex(size_t bytes) {
    static std::mutex mutex;
    static std::random_device device;
    std::lock_guard lock(mutex);
    std::string out;
    for (size_t i = 0; i < bytes; ++i) out += fmt::format("{:02x}", device() & 0xFF);
    return out;
}

DevStore::DevStore(const std::string& path) : db_(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE) {
    // Comes first so that the statements below also wait up to five seconds for a lock held by
    // another connection, instead of failing at once.
    db_.exec("PRAGMA busy_timeout = 5000");
    if (path != ":memory:") db_.exec("PRAGMA journal_mode = WAL");
    // The requests table is created without remote_port; the last step of the constructor adds
    // that column to new and older files alike. The UNIQUE install_id is what lets Install replace
    // a row rather than add a second.
    db_.exec(R"(
        CREATE TABLE IF NOT EXISTS requests (id INTEGER PRIMARY KEY AUTOINCREMENT, received_at TEXT,
            method TEXT, path TEXT, status INTEGER, body TEXT);
        CREATE TABLE IF NOT EXISTS sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, received_at TEXT,
            user_id TEXT, device_id TEXT, body TEXT);
        CREATE TABLE IF NOT EXISTS users (device_id TEXT PRIMARY KEY, user_id TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS stats (id INTEGER PRIMARY KEY AUTOINCREMENT, received_at TEXT,
            source TEXT, message TEXT, created_at TEXT, session_id INTEGER, body TEXT);
        CREATE TABLE IF NOT EXISTS installs (id INTEGER PRIMARY KEY AUTOINCREMENT, received_at TEXT,
            install_id TEXT UNIQUE, external_id TEXT, app_id TEXT, token TEXT, valid INTEGER, body TEXT);
        CREATE TABLE IF NOT EXISTS inits (id INTEGER PRIMARY KEY AUTOINCREMENT, received_at TEXT,
            token TEXT, session_id INTEGER, body TEXT);
    )");
    // Files written before the request log kept the client's port.
    if (!db_.execAndGet("SELECT COUNT(*) FROM pragma_table_info('requests') WHERE name = 'remote_port'").getInt())
        db_.exec("ALTER TABLE requests ADD COLUMN remote_port INTEGER");
}

void DevStore::RecordRequest(const std::string& method, const std::string& path, int status, const std::string& body,
                             int remotePort) {
    std::lock_guard lock(mutex_);
    SQLite::Statement q(db_,
                        "INSERT INTO requests (received_at, method, path, status, remote_port, body) "
                        "VALUES (?, ?, ?, ?, ?, ?)");
    q.bind(1, NowText());
    q.bind(2, method);
    q.bind(3, path);
    q.bind(4, status);
    q.bind(5, remotePort);
    q.bind(6, body);
    q.exec();
}

// Returns the device's user id, making one at its first session, so later sessions of that device
// share the user. Sessions without a device_id all count as one device with empty text. The lock
// spans lookup and insert; otherwise two first sessions could both try to insert the same primary
// key.
std::string DevStore::AddSession(const nlohmann::json& session) {
    std::lock_guard lock(mutex_);
    std::string deviceId = Text(session, "device_id");
    std::string userId;
    SQLite::Statement find(db_, "SELECT user_id FROM users WHERE device_id = ?");
    find.bind(1, deviceId);
    if (find.executeStep()) {
        userId = find.getColumn(0).getString();
    } else {
        userId = RandomHex(16);
        SQLite::Statement add(db_, "INSERT INTO users (device_id, user_id) VALUES (?, ?)");
        add.bind(1, deviceId);
        add.bind(2, userId);
        add.exec();
    }
    SQLite::Statement q(db_, "INSERT INTO sessions (received_at, user_id, device_id, body) VALUES (?, ?, ?, ?)");
    q.bind(1, NowText());
    q.bind(2, userId);
    q.bind(3, deviceId);
    q.bind(4, session.dump());
    q.exec();
    return userId;
}

// If a row throws, the transaction's destructor rolls back those before it, so a batch is stored
// whole or not at all.
void DevStore::AddStats(const std::string& source, const nlohmann::json& stats) {
    std::lock_guard lock(mutex_);
    SQLite::Transaction transaction(db_);
    const char* nameKey = source == "gameserver" ? "name" : "message";
    for (const auto& stat : stats) {
        SQLite::Statement q(db_,
                            "INSERT INTO stats (received_at, source, message, created_at, session_id, body) "
                            "VALUES (?, ?, ?, ?, ?, ?)");
        q.bind(1, NowText());
        q.bind(2, source);
        q.bind(3, Text(stat, nameKey));
        q.bind(4, Text(stat, "created_at"));
        auto session = stat.find("session_id");
        // A missing or non-integer session_id is stored as 0.
        q.bind(5, session != stat.end() && session->is_number_integer() ? static_cast<int64_t>(session->get<long long>()) : int64_t{0});
        q.bind(6, stat.dump());
        q.exec();
    }
    transaction.commit();
}

// While the token is valid, the same install_id gets it back and nothing is written, so changed
// fields in the request are not stored. After InvalidateTokens the lookup finds nothing, and the
// insert replaces the old row with one that has a new token of 48 characters.
std::string DevStore::Install(const nlohmann::json& request) {
    std::lock_guard lock(mutex_);
    std::string installId = Text(request, "install_id");
    SQLite::Statement find(db_, "SELECT token FROM installs WHERE install_id = ? AND valid = 1");
    find.bind(1, installId);
    if (find.executeStep()) return find.getColumn(0).getString();
    std::string token = RandomHex(24);
    SQLite::Statement q(db_,
                        "INSERT OR REPLACE INTO installs (received_at, install_id, external_id, app_id, token, valid, body) "
                        "VALUES (?, ?, ?, ?, ?, 1, ?)");
    q.bind(1, NowText());
    q.bind(2, installId);
    q.bind(3, Text(request, "external_id"));
    q.bind(4, Text(request, "app_id"));
    q.bind(5, token);
    q.bind(6, request.dump());
    q.exec();
    return token;
}

bool DevStore::TokenValid(const std::string& token) {
    std::lock_guard lock(mutex_);
    SQLite::Statement q(db_, "SELECT 1 FROM installs WHERE token = ? AND valid = 1");
    q.bind(1, token);
    return q.executeStep();
}

// Does not look at the valid column, so an invalidated token still finds its row until a new
// install replaces it.
std::optional<std::string> DevStore::ExternalIdForToken(const std::string& token) {
    std::lock_guard lock(mutex_);
    SQLite::Statement q(db_, "SELECT external_id FROM installs WHERE token = ?");
    q.bind(1, token);
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getString();
}

void DevStore::AddInit(const nlohmann::json& request) {
    std::lock_guard lock(mutex_);
    SQLite::Statement q(db_, "INSERT INTO inits (received_at, token, session_id, body) VALUES (?, ?, ?, ?)");
    q.bind(1, NowText());
    q.bind(2, Text(request, "token"));
    auto session = request.find("session_id");
    q.bind(3, session != request.end() && session->is_number_integer() ? static_cast<int64_t>(session->get<long long>()) : int64_t{0});
    q.bind(4, request.dump());
    q.exec();
}

// The rows stay, so Rows still lists them, with valid at 0.
void DevStore::InvalidateTokens() {
    std::lock_guard lock(mutex_);
    db_.exec("UPDATE installs SET valid = 0");
}

bool DevStore::HasTable(const std::string& table) { return RowQueries().count(table) > 0; }

bool DevStore::ForEachRow(const std::string& table, const std::function<bool(const nlohmann::json&)>& emit) {
    auto it = RowQueries().find(table);
    if (it == RowQueries().end()) throw std::invalid_argument("no table named " + table);
    // A page at a time, the store free between pages: a slow reader holds up no request.
    const std::string sql = it->second + " WHERE id > ? ORDER BY id LIMIT " + std::to_string(PageRows);
    int64_t after = 0;
    for (;;) {
        std::vector<nlohmann::json> page;
        {
            std::lock_guard lock(mutex_);
            SQLite::Statement q(db_, sql);
            q.bind(1, after);
            while (q.executeStep()) {
                nlohmann::json row = nlohmann::json::object();
                for (int c = 0; c < q.getColumnCount(); ++c) {
                    auto column = q.getColumn(c);
                    std::string name = q.getColumnName(c);
                    if (name == "body") {
                        // A refused body may be malformed or nested too deep: it is shown as text.
                        auto parsed = JsonInput::TryParse(column.getString());
                        row[name] = parsed ? std::move(*parsed) : nlohmann::json(column.getString());
                    } else if (column.isInteger()) {
                        row[name] = column.getInt64();
                    } else {
                        row[name] = column.getString();
                    }
                }
                after = row["id"].get<int64_t>();
                page.push_back(std::move(row));
            }
        }
        for (const auto& row : page)
            if (!emit(row)) return false;
        if (page.size() < PageRows) return true;
    }
}

// Users go as well, so a known device gets a new user id at its next session. AUTOINCREMENT keeps
// counting, so row ids after a clear are higher than those before it.
void DevStore::Clear() {
    std::lock_guard lock(mutex_);
    db_.exec("DELETE FROM requests; DELETE FROM sessions; DELETE FROM users; DELETE FROM stats; "
             "DELETE FROM installs; DELETE FROM inits;");
}

}
