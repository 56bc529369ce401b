#include "persistence/Connection.h"

#include "persistence/CleanShutdown.h"
#include "persistence/DatabaseErrors.h"
#include "persistence/Schema.h"
#include "platform/Log.h"

#include <SQLiteCpp/Exception.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <unordered_map>

namespace solitaire {

namespace {
// The calling thread's connection and its prepared statements. A thread reopens when the
// data path changed since it opened (generation differs). Every one is listed, so that a
// damaged file can be closed by all of them before it is moved.
struct ThreadConnection {
    uint64_t generation = UINT64_MAX;
    std::unique_ptr<SQLite::Database> db;
    std::unordered_map<const char*, std::unique_ptr<SQLite::Statement>> statements;  // destroyed before db

    ThreadConnection();
    ~ThreadConnection();
    void Close() {
        statements.clear();
        db.reset();
        generation = UINT64_MAX;
    }
};

struct Registry {
    std::mutex mutex;
    std::vector<ThreadConnection*> all;
};
Registry& Connections() {
    static Registry registry;
    return registry;
}

ThreadConnection::ThreadConnection() {
    std::lock_guard lock(Connections().mutex);
    Connections().all.push_back(this);
}

ThreadConnection::~ThreadConnection() {
    {
        std::lock_guard lock(Connections().mutex);
        auto& all = Connections().all;
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    Close();
}

thread_local ThreadConnection threadConnection;
// While the writer runs a pass, every item uses the connection the pass began with.
thread_local SQLite::Database* passConnection = nullptr;
// The calling thread's limit on waiting for a lock (WaitLimit); negative: the busy time-out.
thread_local int waitLimitMs = -1;
// Held while a thread opens and sets up its connection.
std::mutex openMutex;
Connection* liveInstance = nullptr;

// WAL lets the main thread read while the writer writes. Switching a file to WAL reads page 1
// and then writes its version bytes; when another connection holds the write lock between the
// two, SQLite reports "database is locked" at once instead of waiting (a read that wants to
// become a write must not wait, or two such connections could wait for each other). So the
// switch is tried again, with nothing held in between, for as long as the caller may wait.
void EnterWal(SQLite::Database& db, int waitMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        try {
            db.exec("PRAGMA journal_mode=WAL");
            return;
        } catch (const SQLite::Exception& e) {
            if (!DatabaseErrors::IsBusy(e) || std::chrono::steady_clock::now() >= deadline) throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Damage that is not on the pages the first reads touch shows up here, before anything of the
// file is used.
void CheckIntegrity(SQLite::Database& db) {
    SQLite::Statement check(db, "PRAGMA quick_check(1)");
    std::string verdict = check.executeStep() ? check.getColumn(0).getString() : "no answer";
    if (verdict != "ok") throw DatabaseErrors::DamagedDatabase("the file fails its integrity check: " + verdict);
}

// After a failure nothing of the pass may stay open: a statement left part-way makes every
// later savepoint fail ("SQL statements in progress"), an open transaction every later BEGIN.
void Tidy(ThreadConnection& mine) {
    for (auto& [sql, statement] : mine.statements) statement->tryReset();
    if (mine.db && !sqlite3_get_autocommit(mine.db->getHandle())) mine.db->tryExec("ROLLBACK");
}

bool InTransaction(SQLite::Database& db) { return !sqlite3_get_autocommit(db.getHandle()); }

// Moves `from` and its -wal and -shm files to `to` (and its -wal and -shm). A -wal that cannot
// be moved is deleted: left behind it would be replayed into the new file.
bool MoveDatabaseFiles(const std::string& from, const std::string& to, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path source = from + suffix;
        if (!fs::exists(source, ec)) continue;
        fs::rename(source, to + suffix, ec);
        if (ec) fs::remove(source, ec);
        if (ec) {
            error = "cannot move or delete " + source.string() + ": " + ec.message();
            fs::rename(to, from, ec);
            return false;
        }
    }
    return true;
}

void RemoveDatabaseFiles(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
}
}  // namespace

Connection& Connection::Instance() {
    static Connection instance;
    return instance;
}

Connection::Connection() {
    // What the writer uses on its way out must outlive it: build it first.
    Logger::WouldLog(LogGroups::System, LogLevel::Errors);
    Connections();
    liveInstance = this;
#ifndef SOLITAIRE_NO_THREADS
    writer_ = std::jthread([this](std::stop_token stop) { WriterLoop(stop); });
#endif
}

Connection::~Connection() {
    // Thread-local connections may be gone by now: no note of a clean shutdown from here.
    StopWriter();
    liveInstance = nullptr;
}

void Connection::ShutdownIfRunning() {
    if (liveInstance) liveInstance->Shutdown();
}

void Connection::Shutdown() {
    if (IsWriterThread() || !StopWriter()) return;
    // Closed here, the file is as the next start will find it unless something changes it.
    threadConnection.Close();
    const std::string path = DatabasePath();
    if (!path.empty()) cleanshutdown::Note(path);
}

bool Connection::StopWriter() {
#ifdef SOLITAIRE_NO_THREADS
    // What the writer thread would still run before it stops.
    if (IsWriterThread()) return false;
    RunScheduledPass();
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        done_.notify_all();
    }
#else
    if (IsWriterThread() || !writer_.joinable()) return false;
    writer_.request_stop();
    wake_.notify_all();
    writer_.join();  // its connection closes as it ends
#endif
    return true;
}

void Connection::SetPersistentDataPath(const std::string& folder) {
    std::string path = fmt::format("{0}/{1}", folder, DatabaseFileName);
    // Writes already scheduled belong to the file open now.
    if (!IsWriterThread()) WaitForScheduledWork();
    std::lock_guard lock(mutex_);
    path_ = std::move(path);
    ++fileGeneration_;
    ++pathGeneration_;
}

std::string Connection::DatabasePath() const {
    std::lock_guard lock(mutex_);
    return path_;
}

void Connection::SetBusyTimeout(std::chrono::milliseconds timeout) {
    busyTimeoutMs_ = int(timeout.count());
    ++pathGeneration_;  // every thread reopens with it
}

int Connection::WaitLimitMs() const { return waitLimitMs >= 0 ? waitLimitMs : busyTimeoutMs_.load(); }

Connection::WaitLimit::WaitLimit(std::chrono::milliseconds limit) : previous_(waitLimitMs) {
    waitLimitMs = int(std::max<int64_t>(0, limit.count()));
    try {
        if (threadConnection.db) threadConnection.db->setBusyTimeout(waitLimitMs);
    } catch (...) {
    }
}

Connection::WaitLimit::~WaitLimit() {
    waitLimitMs = previous_;
    try {
        if (threadConnection.db) threadConnection.db->setBusyTimeout(Instance().WaitLimitMs());
    } catch (...) {
    }
}

SQLite::Database& Connection::GetSqliteConnection() {
    if (passConnection) return *passConnection;
    ThreadConnection& mine = threadConnection;
    if (mine.db && mine.generation == pathGeneration_.load()) return *mine.db;
    try {
        OpenCurrent();
    } catch (const std::exception& e) {
        if (IsWriterThread() || !DatabaseErrors::IsDamage(e) || !SetDamagedFileAside(e.what())) throw;
        OpenCurrent();
    }
    return *mine.db;
}

void Connection::OpenCurrent() {
    ThreadConnection& mine = threadConnection;
    mine.Close();
    uint64_t generation = pathGeneration_.load();
    std::string path = DatabasePath();
    if (path.empty()) throw std::runtime_error("the database path is not set (PersistentDataPath)");
    // The threads of this process open one after another: two first connections to a new file
    // would otherwise both try to switch it to WAL at the same moment (see EnterWal).
    std::lock_guard opening(openMutex);
    // The whole-file check reads every page: a file left exactly as a clean shutdown left it
    // does without (and the note goes, so that a later kill is not taken for clean). Asked
    // before opening, which makes a journal.
    const bool toCheck = !IsWriterThread() && checkedGeneration_.load() != generation;
    const bool leftClean = toCheck && cleanshutdown::Take(path);
    int wait = WaitLimitMs();
    auto db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, wait);
    EnterWal(*db, wait);
    // NORMAL sync in WAL mode loses nothing when the process is killed, only (possibly) on
    // power loss.
    db->exec("PRAGMA synchronous=NORMAL");
    if (toCheck) {
        if (!leftClean) {
            CheckIntegrity(*db);
            ++integrityChecks_;
        }
        checkedGeneration_ = generation;
    }
    Schema::SetUp(*db);
    mine.db = std::move(db);
    mine.generation = generation;
}

bool Connection::SetDamagedFileAside(const std::string& reason) {
    if (IsWriterThread()) return false;
    std::string path = DatabasePath();
    if (path.empty()) return false;
    std::lock_guard pass(passMutex_);  // the writer is between passes and stays there
    {
        std::lock_guard lock(Connections().mutex);
        for (ThreadConnection* connection : Connections().all) connection->Close();
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string aside = path + DamagedSuffix, older = aside + ".1";
    std::string note, error;
    // Two damaged copies are kept, the newest and the one before it.
    if (fs::exists(aside, ec)) {
        if (fs::exists(older, ec)) {
            RemoveDatabaseFiles(older);
            note = "; the oldest damaged copy was deleted";
        }
        if (MoveDatabaseFiles(aside, older, error)) {
            note += "; the previous damaged copy is now " + fs::path(older).filename().string();
        } else {
            Logger::Error(LogGroups::System, "Connection: cannot keep the previous damaged copy " + aside + ": " + error);
            RemoveDatabaseFiles(aside);
            note += "; the previous damaged copy could not be kept and was deleted";
        }
    }
    if (!MoveDatabaseFiles(path, aside, error)) {
        Logger::Error(LogGroups::System, "Connection: the database " + path + " is damaged (" + reason +
                                             ") and cannot be moved aside: " + error);
        ++pathGeneration_;
        return false;
    }
    ++fileGeneration_;
    ++pathGeneration_;
    Logger::Error(LogGroups::System, "Connection: the database " + path + " is damaged (" + reason + "); it was moved to " +
                                         fs::path(aside).filename().string() +
                                         " and a new database is started: the game in progress, the statistics and "
                                         "the daily challenges start afresh" +
                                         note);
    return true;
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

void Connection::Schedule(Work work, Work settled) {
    {
        std::lock_guard lock(mutex_);
        if (!stopped_) {
            pending_.push_back(Item{std::move(work), std::move(settled)});
            ++scheduled_;
            // An idle writer sleeps until there is work: the first item wakes it.
            if (pending_.size() == 1) wake_.notify_all();
            return;
        }
    }
    // The writer has ended (the program is closing): the work is done here and now.
    try {
        work();
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::System, std::string("Connection: a write after the shut-down failed: ") + e.what());
    }
    if (settled) settled();
}

void Connection::Keep(Item& item, std::vector<Item>& retry) {
    retry.push_back(std::move(item));
    item.kept = true;
}

void Connection::Settle(std::vector<Item>& items) {
    for (Item& item : items) {
        if (item.kept || !item.settled) continue;
        try {
            item.settled();
        } catch (const std::exception& e) {
            Logger::Error(LogGroups::System, std::string("Connection: a step after a write failed: ") + e.what());
        }
    }
}

void Connection::WaitForScheduledWork() {
    if (IsWriterThread()) return;  // the writer's own work runs in order anyway
#ifdef SOLITAIRE_NO_THREADS
    RunScheduledPass();
    return;
#endif
    std::unique_lock lock(mutex_);
    uint64_t target = scheduled_;
    hurry_ = true;
    wake_.notify_all();
    done_.wait(lock, [&] { return completed_ >= target || stopped_; });
}

bool Connection::WaitForScheduledWork(std::chrono::milliseconds limit) {
    if (IsWriterThread()) return true;
#ifdef SOLITAIRE_NO_THREADS
    (void)limit;
    RunScheduledPass();
    std::lock_guard done(mutex_);
    return completed_ >= scheduled_;
#endif
    std::unique_lock lock(mutex_);
    uint64_t target = scheduled_;
    hurry_ = true;
    wake_.notify_all();
    return done_.wait_for(lock, limit, [&] { return completed_ >= target || stopped_; });
}

void Connection::NoteOutage(const std::string& reason) {
    ++deferred_;
    if (outage_) return;
    outage_ = true;
    outageSince_ = passStartedAt_;
    outageSinceTicks_ = std::max<int64_t>(1, outageSince_.time_since_epoch().count());
    Logger::Warning(LogGroups::System, "Connection: the database does not take writes now (" + reason +
                                           "); they wait and are tried again in order");
}

std::chrono::steady_clock::duration Connection::WritesHeldUpFor() const {
    const int64_t since = outageSinceTicks_.load();
    if (since == 0) return {};
    return std::chrono::steady_clock::now().time_since_epoch() - std::chrono::steady_clock::duration(since);
}

uint64_t Connection::WaitingWorkCount() const {
    std::lock_guard lock(mutex_);
    return scheduled_ - completed_;
}

void Connection::NoteWritten() {
    if (!outage_) return;
    outage_ = false;
    outageSinceTicks_ = 0;
    auto waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - outageSince_).count();
    Logger::Info(LogGroups::System, fmt::format("Connection: the waiting writes went through after {:.1f} s", waited));
}

#ifdef SOLITAIRE_NO_THREADS
size_t Connection::RunScheduledPass() {
    if (inPass_) return 0;  // an item that waits for earlier work: they run before it anyway
    std::vector<Item> items, retry;
    {
        std::lock_guard lock(mutex_);
        items.swap(pending_);  // items kept from a failed pass are at its front
        hurry_ = false;
    }
    if (items.empty()) return 0;
    const size_t taken = items.size();
    inPass_ = true;
    RunPass(items, retry);  // what the database did not take waits for the next pass, in order
    Settle(items);
    inPass_ = false;
    std::lock_guard lock(mutex_);
    completed_ += taken - retry.size();
    pending_.insert(pending_.begin(), std::make_move_iterator(retry.begin()), std::make_move_iterator(retry.end()));
    done_.notify_all();
    return taken - retry.size();
}
#else
void Connection::WriterLoop(std::stop_token stop) {
    writerId_ = std::this_thread::get_id();
    std::vector<Item> items, retry;
    std::optional<std::chrono::steady_clock::time_point> giveUpAt;
    for (;;) {
        bool stopping;
        {
            std::unique_lock lock(mutex_);
            stopping = stop.stop_requested();
            if (stopping && !giveUpAt) giveUpAt = std::chrono::steady_clock::now() + BusyTimeout();
            items.swap(pending_);  // items kept from a failed pass are at its front
            if (items.empty() && stopping) {
                stopped_ = true;
                writerId_ = std::thread::id();
                done_.notify_all();
                return;
            }
        }
        Deferral deferral = Deferral::None;
        if (!items.empty()) {
            size_t taken = items.size();
            deferral = RunPass(items, retry);
            Settle(items);  // committed (or dropped): visible to every reader from now on
            std::lock_guard lock(mutex_);
            completed_ += taken - retry.size();
            pending_.insert(pending_.begin(), std::make_move_iterator(retry.begin()), std::make_move_iterator(retry.end()));
            items.clear();
            retry.clear();
            done_.notify_all();
        }
        auto pause = PassInterval;
        if (deferral == Deferral::Unavailable) pause = std::chrono::milliseconds(250);
        // At the end a database that stays locked is waited for about one busy time-out.
        if (deferral != Deferral::None && stopping) {
            if (std::chrono::steady_clock::now() >= *giveUpAt) {
                std::vector<Item> lost;
                {
                    std::lock_guard lock(mutex_);
                    Logger::Error(LogGroups::System, fmt::format("Connection: {} scheduled writes are lost: the database "
                                                                 "did not take them before the program ended",
                                                                 pending_.size()));
                    completed_ += pending_.size();
                    lost.swap(pending_);
                    stopped_ = true;
                    writerId_ = std::thread::id();
                    done_.notify_all();
                }
                Settle(lost);
                return;
            }
        }
        if (stopping) {
            if (deferral != Deferral::None) std::this_thread::sleep_for(pause);
            continue;
        }
        std::unique_lock lock(mutex_);
        if (deferral == Deferral::None && pending_.empty()) {
            // Nothing to write: no wake-ups at all while the game stands still. Once an item
            // comes, the pass still waits its interval, as a pass on the old beat would have:
            // callers count on a write scheduled a moment ago not being under way yet.
            wake_.wait(lock, stop, [&] { return hurry_ || !pending_.empty(); });
            if (!hurry_) wake_.wait_for(lock, stop, pause, [&] { return hurry_; });
        } else {
            wake_.wait_for(lock, stop, pause, [&] { return hurry_; });
        }
        hurry_ = false;
    }
}

#endif

Connection::Deferral Connection::RunPass(std::vector<Item>& items, std::vector<Item>& retry) {
    std::lock_guard pass(passMutex_);
    passStartedAt_ = std::chrono::steady_clock::now();
    ThreadConnection& mine = threadConnection;
    auto deferAll = [&](const std::exception& e, size_t from) {
        for (size_t i = from; i < items.size(); ++i) Keep(items[i], retry);
        NoteOutage(e.what());
        return DatabaseErrors::IsBusy(e) ? Deferral::Busy : Deferral::Unavailable;
    };

    SQLite::Database* db = nullptr;
    try {
        db = &GetSqliteConnection();
        Tidy(mine);
        db->exec("BEGIN IMMEDIATE");
    } catch (const std::exception& e) {
        Tidy(mine);
        if (DatabaseErrors::IsPassing(e)) return deferAll(e, 0);
        // No database to write to at all (no path, a damaged file): the items cannot succeed.
        failed_ += items.size();
        Logger::Error(LogGroups::System, fmt::format("Connection: {} scheduled writes are dropped: {}", items.size(), e.what()));
        return Deferral::None;
    }

    passConnection = db;
    std::vector<size_t> ran;  // items done inside this pass's transaction, in order
    std::optional<size_t> stoppedAt;
    std::string stopReason;
    bool stopBusy = false;
    bool transactionLost = false;
    for (size_t i = 0; i < items.size() && !stoppedAt; ++i) {
        try {
            db->exec("SAVEPOINT item");
        } catch (const std::exception& e) {
            stoppedAt = i;
            stopReason = e.what();
            stopBusy = DatabaseErrors::IsBusy(e);
            break;
        }
        std::optional<std::string> failure;
        bool passing = false, busy = false;
        try {
            items[i].work();
            db->exec("RELEASE item");
            ran.push_back(i);
            continue;
        } catch (const std::exception& e) {
            failure = e.what();
            passing = DatabaseErrors::IsPassing(e);
            busy = DatabaseErrors::IsBusy(e);
        } catch (...) {
            failure = "an unknown error";
        }
        // The failed item leaves nothing behind.
        for (auto& [sql, statement] : mine.statements) statement->tryReset();
        db->tryExec("ROLLBACK TO item");
        db->tryExec("RELEASE item");
        transactionLost = !InTransaction(*db);
        if (passing) {
            stoppedAt = i;
            stopReason = *failure;
            stopBusy = busy;
        } else {
            ++failed_;
            Logger::Error(LogGroups::System, "Connection: a scheduled write failed and is dropped: " + *failure);
        }
        if (transactionLost) {
            // SQLite ended the transaction on its own (full disk, I/O error): what ran before is undone.
            if (!stoppedAt) stoppedAt = i + 1;
            if (stopReason.empty()) stopReason = *failure;
        }
    }
    passConnection = nullptr;

    auto keep = [&](bool alsoRan) {
        if (alsoRan)
            for (size_t i : ran) Keep(items[i], retry);
        if (stoppedAt)
            for (size_t i = *stoppedAt; i < items.size(); ++i) Keep(items[i], retry);
    };
    if (transactionLost) {
        Tidy(mine);
        keep(true);
        NoteOutage(stopReason);
        return stopBusy ? Deferral::Busy : Deferral::Unavailable;
    }
    try {
        db->exec("COMMIT");
    } catch (const std::exception& e) {
        Tidy(mine);
        if (DatabaseErrors::IsPassing(e)) {
            keep(true);
            NoteOutage(e.what());
            return DatabaseErrors::IsBusy(e) ? Deferral::Busy : Deferral::Unavailable;
        }
        failed_ += ran.size();
        Logger::Error(LogGroups::System, fmt::format("Connection: a write pass could not be committed, {} writes are lost: {}",
                                                     ran.size(), e.what()));
        keep(false);
        if (!stoppedAt) return Deferral::None;
        NoteOutage(stopReason);
        return stopBusy ? Deferral::Busy : Deferral::Unavailable;
    }
    if (!stoppedAt) {
        NoteWritten();
        return Deferral::None;
    }
    // What ran before the stop is stored; the rest waits.
    Tidy(mine);
    keep(false);
    NoteOutage(stopReason);
    return stopBusy ? Deferral::Busy : Deferral::Unavailable;
}

}  // namespace solitaire
