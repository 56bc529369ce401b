#pragma once
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace solitaire {

// The database file and the way to it: one SQLite connection per thread, and one writer
// thread that runs every scheduled write in submission order, in passes 16 ms apart.
// A pass runs inside one transaction (each item in its own savepoint), so the file always
// holds the state after some whole pass: a kill loses at most the pass in flight.
// Writes that belong together go into one work item (the persistence manager queues one
// item per player step).
//
// An item that fails for what it writes is dropped (and logged); one that fails because the
// database is busy (another program holds its lock) or unavailable (full disk, I/O error) is
// kept, with every item after it, and tried again in the same order until it goes through.
class Connection {
public:
    using Work = std::function<void()>;
    static constexpr const char* DatabaseFileName = "solitaire.7.sqlite";
    static constexpr const char* DamagedSuffix = ".damaged";
    static constexpr std::chrono::milliseconds PassInterval{16};
    static constexpr int BusyTimeoutMs = 5000;

    static Connection& Instance();

    // Points the database at "{folder}/solitaire.7.sqlite". The writer first finishes what was
    // scheduled for the file open now; every thread then reopens on its next
    // GetSqliteConnection(), also when the folder is the same: the file may have been replaced.
    void SetPersistentDataPath(const std::string& folder);
    std::string DatabasePath() const;
    // Changes whenever the database is pointed at a file anew (SetPersistentDataPath) or a
    // damaged file is set aside: what the process keeps of a file (row counters, records still
    // queued) belongs to one generation.
    uint64_t FileGeneration() const { return fileGeneration_.load(); }

    // How long a call waits for another connection's lock before it fails as busy
    // (BusyTimeoutMs unless changed); applies to connections opened afterwards.
    void SetBusyTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds BusyTimeout() const { return std::chrono::milliseconds(busyTimeoutMs_.load()); }

    // The calling thread's connection, opened (read-write, created when missing, WAL journal,
    // busy time-out) and set up with the schema on the thread's first call. The first opening
    // of a file in this process also checks it; a file found damaged on the way (not a
    // database, malformed, tables that cannot be set up) is set aside (SetDamagedFileAside)
    // and a new one is started, except on the writer thread, which cannot stop the readers.
    SQLite::Database& GetSqliteConnection();
    // A prepared statement of the calling thread's connection, reset and ready for binding.
    SQLite::Statement& Prepared(const char* sql);

    // Moves the file and its -wal and -shm aside as "solitaire.7.sqlite.damaged" (an earlier
    // damaged copy becomes ".damaged.1"; the one before that is deleted, and that is logged),
    // so that the next connection starts a new database. Every connection of this process to
    // the file is closed first: call it where no other thread reads (the writer waits for it).
    // `reason` goes into the log. False when the file could not be moved (then it is as it was).
    bool SetDamagedFileAside(const std::string& reason);

    // While one lives, the calling thread's database calls (opening included) wait at most
    // `limit` for another connection's lock, then fail as busy: for reads on the main thread
    // that would rather try again on a later frame than hold the frame up.
    class WaitLimit {
    public:
        explicit WaitLimit(std::chrono::milliseconds limit);
        ~WaitLimit();
        WaitLimit(const WaitLimit&) = delete;
        WaitLimit& operator=(const WaitLimit&) = delete;

    private:
        int previous_;
    };

    // Appends a unit of work and returns at once. After Shutdown() the work runs at once on
    // the calling thread instead. `settled`, when given, runs on the writer once the work's
    // fate is sealed: after the pass that ran it has committed, or when it was dropped or lost;
    // never while the work may still be tried again (what it wrote is not visible before).
    void Schedule(Work work, Work settled = {});

    // Blocks until every item scheduled before the call has run (or was dropped).
    // For tools, tests and the few main-thread operations that must see all earlier writes.
    void WaitForScheduledWork();
    // The same for at most `limit`; false when items were still waiting then.
    bool WaitForScheduledWork(std::chrono::milliseconds limit);

    // Runs what is still scheduled and ends the writer thread. A database that stays busy or
    // unavailable is tried for about one busy time-out; what cannot be written by then is
    // logged as lost. Then closes the calling thread's connection and notes the file as cleanly
    // closed (cleanshutdown), which spares the next start the whole-file check. Programs call it (through ShutdownIfRunning) before they return from
    // main, while everything the work items use still exists.
    void Shutdown();
    static void ShutdownIfRunning();

#ifdef SOLITAIRE_NO_THREADS
    // Without threads (the browser) the host runs the writer's passes on the main loop: this
    // runs everything scheduled so far as one pass, and returns the number of items written.
    size_t RunScheduledPass();
    // True while a pass runs: the work items are then "on the writer".
    bool IsWriterThread() const { return inPass_; }
#else
    bool IsWriterThread() const { return std::this_thread::get_id() == writerId_.load(); }
#endif
    // Whole-file integrity checks run at opening (a clean shutdown spares the next one).
    uint64_t IntegrityCheckCount() const { return integrityChecks_.load(); }
    // Items dropped because they failed for what they write.
    uint64_t FailedWorkCount() const { return failed_.load(); }
    // Passes that could not write because the database was busy or unavailable.
    uint64_t DeferredPassCount() const { return deferred_.load(); }
    // How long scheduled writes have been held up by a busy or unavailable database (a full
    // disk, a lock another program keeps); zero while they go through.
    std::chrono::steady_clock::duration WritesHeldUpFor() const;
    // Items scheduled and not yet run or dropped.
    uint64_t WaitingWorkCount() const;

    ~Connection();

private:
    struct Item {
        Work work;
        Work settled;
        bool kept = false;  // moved to the next pass's list
    };
    // Moves the item to `retry`, in order, marking the emptied place.
    static void Keep(Item& item, std::vector<Item>& retry);
    // The settled steps of every item of a pass that was not kept for the next one.
    static void Settle(std::vector<Item>& items);

    Connection();
#ifndef SOLITAIRE_NO_THREADS
    void WriterLoop(std::stop_token stop);
#endif
    // Why a pass left items to try again: the database was busy, or unavailable otherwise.
    enum class Deferral { None, Busy, Unavailable };
    // Runs the items; those to try again are moved to `retry`, in their order.
    Deferral RunPass(std::vector<Item>& items, std::vector<Item>& retry);
    void NoteOutage(const std::string& reason);
    void NoteWritten();
    int WaitLimitMs() const;
    void OpenCurrent();
    // Ends the writer after its last pass; false when it had ended (or this is the writer).
    bool StopWriter();

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable done_;
    std::string path_;
    std::atomic<uint64_t> pathGeneration_{0};  // every thread reopens when it changes
    std::atomic<uint64_t> fileGeneration_{0};
    std::atomic<uint64_t> checkedGeneration_{UINT64_MAX};  // the file of this generation was checked
    std::atomic<int> busyTimeoutMs_{BusyTimeoutMs};
    std::vector<Item> pending_;
    uint64_t scheduled_ = 0;  // items scheduled so far
    uint64_t completed_ = 0;  // items the writer has run or dropped
    bool hurry_ = false;      // someone waits: start the next pass now
    bool stopped_ = false;    // the writer has ended: Schedule runs work at once
    std::atomic<uint64_t> failed_{0};
    std::atomic<uint64_t> integrityChecks_{0};
    std::atomic<uint64_t> deferred_{0};
    // Held by the writer for the whole of each pass, so that the file can be set aside between.
    std::mutex passMutex_;
    // Writer thread only: since when writes have been failing for a passing reason.
    bool outage_ = false;
    // Start of the current outage for other threads (steady-clock ticks), 0 while there is none.
    std::atomic<int64_t> outageSinceTicks_{0};
    std::chrono::steady_clock::time_point outageSince_{};
    std::chrono::steady_clock::time_point passStartedAt_{};
    std::atomic<std::thread::id> writerId_{};
#ifdef SOLITAIRE_NO_THREADS
    bool inPass_ = false;
#else
    std::jthread writer_;
#endif
};

}  // namespace solitaire
