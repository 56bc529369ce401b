// What the table's solver costs a frame: one slice of WinAdvisor::kSlicePositions positions of
// the search, and the look at the game that decides whether to start a new one. The slices are
// taken from the searches of random deals (the first 100 slices of each), where most of them
// are spent, and reported as the median, 99th percentile and longest time per slice.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/DealThreeSolitaire.h"
#include "engine/Solitaire.h"
#include "solver/Search.h"
#include "table/WinAdvisor.h"

namespace solitaire {

namespace {

constexpr int kDeals = 20;
constexpr int kSlicesPerDeal = 100;

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t index = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    return values[index];
}

std::unique_ptr<Solitaire> Deal(int seed, bool dealThree) {
    auto deck = std::make_shared<const Deck>(Deck::GetRandomDeck(seed));
    std::unique_ptr<Solitaire> game = dealThree ? std::make_unique<DealThreeSolitaire>(deck, nullptr, true)
                                                : std::make_unique<Solitaire>(deck, nullptr, true);
    game->DealCards();
    return game;
}

// Argument: 1 for draw three.
void BM_AdvisorSlice(benchmark::State& state) {
    const bool dealThree = state.range(0) != 0;
    std::vector<solver::Position> starts;
    for (int seed = 1; seed <= kDeals; ++seed) starts.push_back(solver::Position::FromGame(*Deal(seed, dealThree)));
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        for (const solver::Position& start : starts) {
            solver::Search search(start, WinAdvisor::kPositionBudget);
            for (int slice = 0; slice < kSlicesPerDeal; ++slice) {
                auto began = std::chrono::steady_clock::now();
                bool over = search.Run(WinAdvisor::kSlicePositions);
                ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
                if (over) break;
            }
        }
    }
    state.counters["slice_positions"] = static_cast<double>(WinAdvisor::kSlicePositions);
    state.counters["slices"] = static_cast<double>(ms.size());
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["max_ms"] = Percentile(ms, 1.0);
}
BENCHMARK(BM_AdvisorSlice)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The look at the game every frame while nothing changed: the position read off the table and
// compared with the one followed.
void BM_AdvisorFollowUnchanged(benchmark::State& state) {
    auto game = Deal(1, false);
    WinAdvisor advisor;
    advisor.Follow(*game);
    for (auto _ : state) {
        advisor.Follow(*game);
        benchmark::DoNotOptimize(advisor.Depth());
    }
}
BENCHMARK(BM_AdvisorFollowUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace solitaire
