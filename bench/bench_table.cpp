// The game's table in the headless backend at 540 x 960: one frame of the dealt table (update and
// drawing when it changed), the same with every frame drawn, during the deal animation, and the
// start of the application with a stored game to its first drawn frame. Each benchmark builds
// the game it measures and takes it down at its end: the process-wide scene serves one at a time.
#include "app/SolitaireApplication.h"
#include "engine/Solitaire.h"
#include "persistence/Connection.h"
#include "platform/runtime/Scene.h"
#include "platform/sdl/Backend.h"
#include "platform/sdl/HostLoop.h"
#include "table/SolitaireSessionScript.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace solitaire {

namespace {

namespace fs = std::filesystem;

BackendOptions Headless() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    BackendOptions options;
    options.headless = true;
    return options;
}

fs::path BenchFolder(const char* name) {
    fs::path folder = fs::temp_directory_path() / (std::string("solitaire-bench-") + name + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// One running game, dealt, on a fresh data folder.
struct TableRig {
    TableRig() : folder(BenchFolder("table")), backend(Headless()) {
        app = CreateSolitaireApplication(backend, {folder});
        host = std::make_unique<HostLoop>(backend, *app, app->Scene(), dump);
        host->Start();
        host->Advance(2.5);  // the deal is over
    }
    ~TableRig() {
        Connection::Instance().WaitForScheduledWork();
        host.reset();
        app.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
    std::ostringstream dump;
    Backend backend;
    std::unique_ptr<SolitaireApplication> app;
    std::unique_ptr<HostLoop> host;
};

// A still table: the frame runs, nothing is drawn again.
void BM_FrameTable(benchmark::State& state) {
    TableRig rig;
    const uint64_t drawn = rig.host->DrawnFrameCount();
    for (auto _ : state) rig.host->Frame(HostLoop::FrameSeconds);
    state.counters["drawn"] = double(rig.host->DrawnFrameCount() - drawn);
}
BENCHMARK(BM_FrameTable)->Unit(benchmark::kMillisecond);

// The application's part of a frame alone: what a sleeping window runs for each frame it slept through.
void BM_StepTable(benchmark::State& state) {
    TableRig rig;
    for (auto _ : state) rig.app->Frame(HostLoop::FrameSeconds);
}
BENCHMARK(BM_StepTable)->Unit(benchmark::kMillisecond);

// The same table drawn in full every frame (what a changed picture costs).
void BM_FrameTableDrawn(benchmark::State& state) {
    TableRig rig;
    for (auto _ : state) {
        rig.host->Frame(HostLoop::FrameSeconds);
        rig.host->Draw();
    }
}
BENCHMARK(BM_FrameTableDrawn)->Unit(benchmark::kMillisecond);

// A card held and moved in small circles, one move a frame (a drag): the part of the table it
// leaves and enters is drawn again.
void BM_FrameTableDragging(benchmark::State& state) {
    TableRig rig;
    rt::Scene& scene = rig.app->Scene();
    const rt::Vec2 held{468, 250};  // the last column's face-up card
    scene.PointerDown(held);
    rig.host->Frame(HostLoop::FrameSeconds);
    const uint64_t partial = rig.backend.Drawer().PartialFrames();
    int step = 0;
    for (auto _ : state) {
        ++step;
        scene.PointerMove({held.x + 40 * std::sin(step / 15.0f), held.y - 40 + 40 * std::cos(step / 15.0f)});
        rig.host->Frame(HostLoop::FrameSeconds);
    }
    state.counters["partial"] = double(rig.backend.Drawer().PartialFrames() - partial) / double(state.iterations());
    scene.PointerUp(held);
}
BENCHMARK(BM_FrameTableDragging)->Unit(benchmark::kMillisecond);

void BM_FrameTableAnimating(benchmark::State& state) {
    TableRig rig;
    for (auto _ : state) {
        if (!rig.app->session->DealAnimationRunning()) {
            state.PauseTiming();
            rig.app->session->AnimateCardDeal();
            state.ResumeTiming();
        }
        rig.host->Frame(HostLoop::FrameSeconds);
    }
}
BENCHMARK(BM_FrameTableAnimating)->Unit(benchmark::kMillisecond);

// A stored game with 300 batches: draws from the stock, recycling when it runs out.
fs::path StoredGameFolder() {
    static fs::path folder = [] {
        fs::path f = BenchFolder("start");
        Backend backend(Headless());
        std::ostringstream dump;
        auto app = CreateSolitaireApplication(backend, {f});
        HostLoop host(backend, *app, app->Scene(), dump);
        host.Start();
        host.Advance(2.0);
        Solitaire& game = *app->session->game();
        while (game.History.size() < 300) {
            if (game.Waste->FaceDown.empty())
                game.RotateWasteStack();
            else
                game.DealCardsFromWasteStack();
        }
        host.Advance(0.5);
        Connection::Instance().WaitForScheduledWork();
        return f;  // the game goes here, before the benchmark starts its own
    }();
    return folder;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    fs::path folder = StoredGameFolder();
    for (auto _ : state) {
        Backend backend(Headless());
        std::ostringstream dump;
        auto app = CreateSolitaireApplication(backend, {folder});
        HostLoop host(backend, *app, app->Scene(), dump);
        host.Frame(HostLoop::FrameSeconds);  // start-up, resume, first drawn frame
        state.PauseTiming();
        if (!app->session || app->session->game()->History.size() < 300) state.SkipWithError("the stored game did not resume");
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

}  // namespace solitaire
