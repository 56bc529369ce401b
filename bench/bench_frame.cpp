// One headless frame of the runtime showcase at 540 x 960: the frame loop's update (scheduler,
// tweens, scene, layout) and the software drawing of every layer.
#include "app/ShowcaseApp.h"
#include "platform/sdl/Backend.h"
#include "platform/sdl/HostLoop.h"
#include "platform/ui/ScreenDevice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>

namespace solitaire {

namespace {

// SDL, the showcase and its half second of start, for one run of the benchmark: the process-wide
// scene is the showcase's only while it lives, and the other benchmarks build their own.
struct ShowcaseRig {
    ShowcaseRig()
        : backend(MakeOptions()), app(backend.Options().fontPath, backend.Options().boldFontPath),
          host(backend, app, app.Loop().GetScene(), dump) {
        host.OnScreenSize += [](int w, int h) { ui::Screen::BuiltIn().Resize(w, h); };
        host.Start();
        host.Advance(0.5);
    }
    static BackendOptions MakeOptions() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        BackendOptions options;
        options.headless = true;
        return options;
    }
    std::ostringstream dump;
    Backend backend;
    ShowcaseApp app;
    HostLoop host;
};

void BM_FrameShowcase(benchmark::State& state) {
    ShowcaseRig rig;
    int frame = 0;
    for (auto _ : state) {
        // Deal again every second and a half, so most frames have cards flying and turning.
        if (++frame % 90 == 0 && rig.app.Screen()) rig.app.Screen()->Deal();
        rig.host.Frame(HostLoop::FrameSeconds);
    }
    state.counters["quads"] = double(rig.backend.Drawer().LastFrame().quads);
}
BENCHMARK(BM_FrameShowcase)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

}  // namespace solitaire
