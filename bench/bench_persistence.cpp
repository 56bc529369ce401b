// The persistence path: the main thread's share of one move, resuming a long game, and how
// many moves a second the writer thread stores.
#include "engine/Solitaire.h"
#include "persistence/Connection.h"
#include "persistence/GameStateStore.h"
#include "persistence/PersistenceManager.h"
#include "platform/SettingsStore.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>

namespace solitaire {

namespace {
namespace fs = std::filesystem;

struct BenchFolder {
    fs::path path;
    explicit BenchFolder(const char* name) {
        path = fs::temp_directory_path() / fmt::format("bench-persistence-{}-{}", ::getpid(), name);
        fs::remove_all(path);
        fs::create_directories(path);
        Settings::Install(std::make_shared<MemorySettingsStore>());
        Connection::Instance().SetPersistentDataPath(path.string());
    }
    ~BenchFolder() {
        Connection::Instance().WaitForScheduledWork();
        fs::remove_all(path);
    }
};

std::unique_ptr<Solitaire> StoredGame(int32_t seed) {
    GameStateStore::Cleanup();
    auto game = std::make_unique<Solitaire>(std::make_shared<Deck>(Deck::GetRandomDeck(seed)));
    game->DealCards();
    game->ReplacePersistenceManager(std::make_shared<PersistenceManager>());
    return game;
}

// The manager calls of one move of a card between two piles (the card goes back and forth,
// so two piles change each time): the move's score change, the history entry, the move
// count, the piles.
void OneMovesCalls(Solitaire& game, Manager& manager) {
    auto& from = game.Waste->FaceUp.empty() ? game.Tableau[3]->FaceUp : game.Waste->FaceUp;
    auto& to = game.Waste->FaceUp.empty() ? game.Waste->FaceUp : game.Tableau[3]->FaceUp;
    Card card = from.back();
    from.pop_back();
    to.push_back(card);
    auto batch = std::make_shared<Batch>();
    auto move = std::make_shared<Move>(game, card, *game.Tableau[3], 0);
    batch->Actions.push_back(move);
    manager.SaveGameState(game);
    manager.AddHistoryEntry(game, *batch);
    manager.SaveGameState(game);
    manager.SaveStacksState(game);
    game.Entity()->Batches.clear();  // keep the record from growing without end
}
}  // namespace

static void BM_ManagerCallsPerMove(benchmark::State& state) {
    BenchFolder folder("calls");
    auto game = StoredGame(42);
    auto& manager = game->PersistenceManager();
    int64_t n = 0;
    for (auto _ : state) {
        OneMovesCalls(*game, manager);
        if (++n % 2000 == 0) {
            state.PauseTiming();  // let the writer catch up, so the queue stays realistic
            Connection::Instance().WaitForScheduledWork();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ManagerCallsPerMove)->Unit(benchmark::kMicrosecond);

static void BM_ResumeGame500(benchmark::State& state) {
    BenchFolder folder("resume");
    auto game = StoredGame(7);
    while (game->History.size() < 500) {
        if (game->Waste->FaceDown.empty()) game->RotateWasteStack();
        else game->DealCardsFromWasteStack();
    }
    Connection::Instance().WaitForScheduledWork();
    for (auto _ : state) {
        auto record = GameStateStore::GetLastGame();
        auto resumed = Solitaire::Deserialize(record);
        benchmark::DoNotOptimize(resumed);
        if (resumed->History.size() != 500) state.SkipWithError("the stored history is incomplete");
    }
}
BENCHMARK(BM_ResumeGame500)->Unit(benchmark::kMillisecond);

// Moves stored per second: 1000 moves' calls queued, then the time until the writer has
// stored them all (its passes start at once when someone waits).
static void BM_WriterThroughput(benchmark::State& state) {
    BenchFolder folder("throughput");
    auto game = StoredGame(9);
    auto& manager = game->PersistenceManager();
    constexpr int kMoves = 1000;
    for (auto _ : state) {
        for (int i = 0; i < kMoves; ++i) OneMovesCalls(*game, manager);
        Connection::Instance().WaitForScheduledWork();
    }
    state.SetItemsProcessed(state.iterations() * kMoves);
    state.SetLabel("items = moves");
}
BENCHMARK(BM_WriterThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace solitaire
