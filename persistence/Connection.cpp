#include "persistence/Connection.h"

#include "persistence/Schema.h"
#include "platform/Log.h"

#include <SQLiteCpp/Exception.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <unordered_map>

namespace {
// The calling thread's connection and its prepared statements. A thread reopens when the
// data path changed since it opened (generation differs).
struct ThreadConnection {
    uint64_t generation = UINT64_MAX;
    std::unique_ptr<SQLite::Database> db;
    std::unordered_map<const char*, std::unique_ptr<SQLite::Statement>> statements;  // destroyed before db
};
thread_local ThreadConnection threadConnection;
// While the writer runs a pass, every item uses the connection the pass began with.
thread_local SQLite::Database* passConnection = nullptr;
// Held while a thread opens and sets up its connection.
std::mutex openMutex;

bool IsBusy(const SQLite::Exception& e) {
    int code = e.getErrorCode() & 0xFF;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// WAL lets the main thread read while the writer writes. Switching a file to WAL reads page 1
// and then writes its version bytes; when another connection holds the write lock between the
// two, SQLite reports "database is locked" at once instead of waiting (a read that wants to
// become a write must not wait, or two such connections could wait for each other). So the
// switch is tried again, with nothing held in between, for as long as the busy time-out.
void EnterWal(SQLite::Database& db) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Connection::BusyTimeoutMs);
    for (;;) {
        try {
            db.exec("PRAGMA journal_mode=WAL");
            return;
        } catch (const SQLite::Exception& e) {
            if (!IsBusy(e) || std::chrono::steady_clock::now() >= deadline) throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
}  // namespace

Connection& Connection::Instance() {
    static Connection instance;
    return instance;
}

Connection::Connection() {
    // The logger's state must outlive the writer's last pass at exit: build it first.
    Logger::WouldLog(LogGroups::System, LogLevel::Errors);
#ifndef SOLITAIRE_NO_THREADS
    writer_ = std::jthread([this](std::stop_token stop) { WriterLoop(stop); });
#endif
}

Connection::~Connection() {
#ifdef SOLITAIRE_NO_THREADS
    // What the writer thread would still run before it stops.
    RunScheduledPass();
#else
    writer_.request_stop();
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
#endif
}

void Connection::SetPersistentDataPath(const std::string& folder) {
    std::string path = fmt::format("{0}/{1}", folder, DatabaseFileName);
    {
        std::lock_guard lock(mutex_);
        if (path == path_) return;
    }
    // Writes already scheduled belong to the old file.
    if (!IsWriterThread()) WaitForScheduledWork();
    std::lock_guard lock(mutex_);
    path_ = std::move(path);
    ++pathGeneration_;
}

std::string Connection::DatabasePath() const {
    std::lock_guard lock(mutex_);
    return path_;
}

SQLite::Database& Connection::GetSqliteConnection() {
    if (passConnection) return *passConnection;
    ThreadConnection& mine = threadConnection;
    uint64_t generation = pathGeneration_.load();
    if (mine.db && mine.generation == generation) return *mine.db;

    std::string path = DatabasePath();
    if (path.empty()) throw std::runtime_error("the database path is not set (PersistentDataPath)");
    mine.statements.clear();
    mine.db.reset();
    // The threads of this process open one after another: two first connections to a new file
    // would otherwise both try to switch it to WAL at the same moment (see EnterWal).
    std::lock_guard opening(openMutex);
    auto db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, BusyTimeoutMs);
    EnterWal(*db);
    // NORMAL sync in WAL mode loses nothing when the process is killed, only (possibly) on
    // power loss.
    db->exec("PRAGMA synchronous=NORMAL");
    Schema::SetUp(*db);
    mine.db = std::move(db);
    mine.generation = generation;
    return *mine.db;
}

SQLite::Statement& Connection::Prepared(const char* sql) {
    SQLite::Database& db = GetSqliteConnection();
    auto& slot = threadConnection.statements[sql];
    if (!slot) {
        slot = std::make_unique<SQLite::Statement>(db, sql);
    } else {
        slot->reset();
        slot->clearBindings();
    }
    return *slot;
}

void Connection::Schedule(Work work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(Item{std::move(work)});
    ++scheduled_;
}

void Connection::WaitForScheduledWork() {
    if (IsWriterThread()) return;  // the writer's own work runs in order anyway
#ifdef SOLITAIRE_NO_THREADS
    RunScheduledPass();
#else
    std::unique_lock lock(mutex_);
    uint64_t target = scheduled_;
    hurry_ = true;
    wake_.notify_all();
    done_.wait(lock, [&] { return completed_ >= target; });
#endif
}

#ifdef SOLITAIRE_NO_THREADS
size_t Connection::RunScheduledPass() {
    if (inPass_) return 0;  // an item that waits for earlier work: they run before it anyway
    std::vector<Item> items;
    {
        std::lock_guard lock(mutex_);
        items.swap(pending_);
        hurry_ = false;
    }
    if (items.empty()) return 0;
    inPass_ = true;
    RunPass(items);
    inPass_ = false;
    std::lock_guard lock(mutex_);
    completed_ += items.size();
    done_.notify_all();
    return items.size();
}
#else
void Connection::WriterLoop(std::stop_token stop) {
    std::vector<Item> items;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            bool stopping = stop.stop_requested();
            items.swap(pending_);
            if (items.empty() && stopping) return;
        }
        if (!items.empty()) {
            RunPass(items);
            std::lock_guard lock(mutex_);
            completed_ += items.size();
            items.clear();
            done_.notify_all();
        }
        std::unique_lock lock(mutex_);
        if (!hurry_) wake_.wait_for(lock, stop, PassInterval, [&] { return hurry_; });
        hurry_ = false;
    }
}
#endif

void Connection::RunPass(std::vector<Item>& items) {
    SQLite::Database* db = nullptr;
    try {
        db = &GetSqliteConnection();
        db->exec("BEGIN IMMEDIATE");
        passConnection = db;
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::System, std::string("Connection: cannot start a write pass: ") + e.what());
        db = nullptr;
    }
    for (Item& item : items) {
        try {
            if (db) db->exec("SAVEPOINT item");
            item.work();
            if (db) db->exec("RELEASE item");
        } catch (const std::exception& e) {
            ++failed_;
            // An item that failed half-way leaves nothing behind; the next item runs.
            if (db) {
                try {
                    db->exec("ROLLBACK TO item");
                    db->exec("RELEASE item");
                } catch (...) {
                }
            }
            Logger::Error(LogGroups::System, std::string("Connection: a scheduled write failed: ") + e.what());
        } catch (...) {
            ++failed_;
            Logger::Error(LogGroups::System, "Connection: a scheduled write failed");
        }
    }
    if (!db) return;
    passConnection = nullptr;
    try {
        db->exec("COMMIT");
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::System, std::string("Connection: a write pass could not be committed: ") + e.what());
        try {
            db->exec("ROLLBACK");
        } catch (...) {
        }
    }
}
