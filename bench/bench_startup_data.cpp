// Start-up against stored data: opening the analytics queue and the first database read must
// cost the same with an empty store as with months of it (10,000 and 100,000 records).
#include "analytics/AnalyticsQueue.h"
#include "analytics/BinaryQueue.h"
#include "analytics/Stat.h"
#include "persistence/CleanShutdown.h"
#include "persistence/Connection.h"
#include "persistence/GameStateStore.h"
#include "platform/SettingsStore.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace solitaire {

namespace {
namespace fs = std::filesystem;

fs::path FreshFolder(const std::string& name) {
    fs::path path = fs::temp_directory_path() / fmt::format("solitaire-bench-startup-{}-{}", ::getpid(), name);
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

// Resident memory of the process in bytes.
double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE));
}
}  // namespace

// Arguments: records stored by earlier runs. The tracker's start: the queue opened and loaded.
static void BM_AnalyticsQueueStart(benchmark::State& state) {
    fs::path folder = FreshFolder("queue");
    MemorySettingsStore settings;
    analytics::AnalyticsQueue::Environment env;
    env.dataFolder = folder;
    env.settings = &settings;
    env.loadJsonQueue = [] { return std::optional<nlohmann::json>(); };
    env.deleteJsonQueue = [] {};
    {
        analytics::AnalyticsQueue queue(env);
        queue.LoadQueue(false);
        analytics::Stat s;
        s.Message = "PlayCard";
        s.CreatedAt = "2026-12-23T02:08:21.1234567Z";
        s.AppVersion = "1.0.0";
        s.Payload = analytics::Payload{{"count", "3"}};
        for (int64_t i = 0; i < state.range(0); ++i) queue.binaryQueue->Add(s.Serialize());
    }
    double grown = 0;
    for (auto _ : state) {
        const double before = ResidentBytes();
        analytics::AnalyticsQueue queue(env);
        queue.LoadQueue(true);
        grown = ResidentBytes() - before;
        if (queue.Count() != size_t(state.range(0))) state.SkipWithError("the queue lost records");
        benchmark::DoNotOptimize(queue.Count());
    }
    state.counters["resident_growth_MB"] = grown / 1e6;
    fs::remove_all(folder);
}
BENCHMARK(BM_AnalyticsQueueStart)->ArgNames({"records"})->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Arguments: finished games stored, whether the last run closed the file cleanly. The first
// read of a start: the file opened (checked whole unless cleanly closed) and the game asked for.
static void BM_FirstDatabaseRead(benchmark::State& state) {
    Settings::Install(std::make_shared<MemorySettingsStore>());
    fs::path folder = FreshFolder("games"), away = FreshFolder("away");
    Connection& connection = Connection::Instance();
    connection.SetPersistentDataPath(folder.string());
    connection.GetSqliteConnection().exec(fmt::format(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {}) "
        "INSERT INTO Game (FinishedAt, GameId, Kind, Won, Duration, Moves, Undos, Score, WinStreak, LoseStreak, "
        "DeckSeed, DeckIsWinnable, Hints) SELECT '2026-01-01 00:00:00.000', i, 'Solitaire', i % 2, 300, 140, 3, 600, "
        "0, 0, i, 1, 0 FROM n",
        state.range(0)));
    const std::string file = connection.DatabasePath();
    for (auto _ : state) {
        state.PauseTiming();
        // As between two runs: no connection of this process holds the file.
        connection.SetPersistentDataPath(away.string());
        connection.GetSqliteConnection();
        connection.Schedule([] {});
        connection.WaitForScheduledWork();
        if (state.range(1)) cleanshutdown::Note(file);
        state.ResumeTiming();
        connection.SetPersistentDataPath(folder.string());
        benchmark::DoNotOptimize(GameStateStore::GetLastGame());
    }
    connection.SetPersistentDataPath(away.string());
    connection.GetSqliteConnection();
    connection.Schedule([] {});
    connection.WaitForScheduledWork();
    fs::remove_all(folder);
    fs::remove_all(away);
}
BENCHMARK(BM_FirstDatabaseRead)
    ->ArgNames({"games", "cleanClose"})
    ->ArgsProduct({{0, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace solitaire
