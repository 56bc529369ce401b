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

// The database file and the way to it: one SQLite connection per thread, and one writer
// thread that runs every scheduled write in submission order, in passes 16 ms apart. A build
// without threads (SOLITAIRE_NO_THREADS: the browser) has no writer thread: the host's main loop
// runs the passes (RunScheduledPass), with the same order and the same transactions.
// A pass runs inside one transaction (each item in its own savepoint), so the file always
// holds the state after some whole pass: a kill loses at most the pass in flight.
// Writes that belong together go into one work item (the persistence manager queues one
// item per player step).
class Connection {
public:
    using Work = std::function<void()>;
    static constexpr const char* DatabaseFileName = "solitaire.7.sqlite";
    static constexpr std::chrono::milliseconds PassInterval{16};
    static constexpr int BusyTimeoutMs = 5000;

    static Connection& Instance();

    // Points the database at "{folder}/solitaire.7.sqlite". Changing the folder first lets the
    // writer finish what was scheduled for the old file; every thread then reopens on its
    // next GetSqliteConnection().
    void SetPersistentDataPath(const std::string& folder);
    std::string DatabasePath() const;

    // The calling thread's connection, opened (read-write, created when missing, WAL journal,
    // busy time-out) and set up with the schema on the thread's first call.
    SQLite::Database& GetSqliteConnection();
    // A prepared statement of the calling thread's connection, reset and ready for binding.
    SQLite::Statement& Prepared(const char* sql);

    // Appends a unit of work and returns at once.
    void Schedule(Work work);

    // Blocks until every item scheduled before the call has run.
    // For tools, tests and the few main-thread operations that must see all earlier writes.
    void WaitForScheduledWork();

#ifdef SOLITAIRE_NO_THREADS
    // Runs everything scheduled so far as one pass; the host calls it every PassInterval.
    // Returns the number of items run.
    size_t RunScheduledPass();
    // True while a pass runs: the work items are then "on the writer".
    bool IsWriterThread() const { return inPass_; }
#else
    bool IsWriterThread() const { return std::this_thread::get_id() == writer_.get_id(); }
#endif
    uint64_t FailedWorkCount() const { return failed_.load(); }

    ~Connection();

private:
    struct Item {
        Work work;
    };

    Connection();
#ifndef SOLITAIRE_NO_THREADS
    void WriterLoop(std::stop_token stop);
#endif
    void RunPass(std::vector<Item>& items);

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable done_;
    std::string path_;
    std::atomic<uint64_t> pathGeneration_{0};
    std::vector<Item> pending_;
    uint64_t scheduled_ = 0;  // items scheduled so far
    uint64_t completed_ = 0;  // items the writer has run
    bool hurry_ = false;      // someone waits: start the next pass now
    std::atomic<uint64_t> failed_{0};
#ifdef SOLITAIRE_NO_THREADS
    bool inPass_ = false;
#else
    std::jthread writer_;
#endif
};
