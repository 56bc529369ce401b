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
#include "solver/CertifiedDeal.h"
#include "solver/Replay.h"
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

namespace solitaire {

namespace {

// One step of the engine's own hint (false when it has none): the moves of a replayed game that
// owe nothing to the solver.
bool PlayEngineHint(Solitaire& game) {
    ActionList hint = game.Hint();
    if (hint.empty()) return false;
    if (auto* move = dynamic_cast<Move*>(hint.front().get())) {
        game.MoveCardOntoStack(move->GetCard(), move->Destination());
    } else if (!game.Waste->FaceDown.empty()) {
        game.DealCardsFromWasteStack();
    } else {
        return game.RotateWasteStack();
    }
    return true;
}

// A whole game replayed move by move at a player's pace: after each move the advisor gets up
// to two seconds of frames (120 slices) before the next. Typical: certified deals 1 to 5 in
// draw one; hard: random deal 20 in draw three. Reported: the slices that searched, the time
// spent in them, and the positions searched.
void AdvisorOverAGame(benchmark::State& state, bool hard) {
    constexpr int kMoves = 80, kFramesPerMove = 120;
    std::vector<Deck> decks;
    if (hard)
        decks.push_back(Deck::GetRandomDeck(20));
    else
        for (int seed = 1; seed <= 5; ++seed) decks.push_back(CertifiedDeals::GenerateDeck(seed, false));
    double busyFrames = 0, ms = 0, positions = 0, searches = 0;
    for (auto _ : state) {
        busyFrames = ms = positions = searches = 0;
        for (const Deck& deck : decks) {
            auto shared = std::make_shared<const Deck>(deck);
            std::unique_ptr<Solitaire> game = hard ? std::make_unique<DealThreeSolitaire>(shared, nullptr, false)
                                                   : std::make_unique<Solitaire>(shared, nullptr, false);
            game->DealCards();
            WinAdvisor advisor;
            for (int move = 0; move < kMoves && !game->Won; ++move) {
                advisor.Follow(*game);
                for (int frame = 0; frame < kFramesPerMove && advisor.Busy(); ++frame) {
                    auto began = std::chrono::steady_clock::now();
                    advisor.Step(*game);
                    ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
                    ++busyFrames;
                }
                if (!PlayEngineHint(*game)) break;
            }
            positions += static_cast<double>(advisor.PositionsSearched());
            searches += advisor.SearchesStarted();
        }
    }
    state.counters["busy_frames"] = busyFrames;
    state.counters["search_ms"] = ms;
    state.counters["positions"] = positions;
    state.counters["searches"] = searches;
}

// The first lost position of a poor start on certified deal 18, draw three (the 2♦ played from
// the waste at the third step), proven lost: by the real game's search, or with twins counted
// alike (argument 1), in slices of the advisor's size. Reported: the positions, the whole time,
// and the time per slice.
void BM_ProveTheFirstLostPosition(benchmark::State& state) {
    auto deck = std::make_shared<const Deck>(CertifiedDeals::GenerateDeck(18, true));
    DealThreeSolitaire game(deck, nullptr, true);
    game.DealCards();
    const std::vector<solver::Step> steps = {solver::Step::Draw(), solver::Step::Draw(),
                                             solver::Step::MoveTo(Card::FromId("2:2"), false, 5)};
    if (!solver::Replay(game, steps).refusal.empty()) return state.SkipWithError("the poor start no longer plays");
    const solver::Position start = solver::Position::FromGame(game);
    std::vector<double> ms;
    double positions = 0, total = 0;
    bool lost = false;
    for (auto _ : state) {
        ms.clear();
        solver::Search search(start, 10 * WinAdvisor::kPositionBudget);
        if (state.range(0) != 0) search.TwinsAlike();
        search.ProofOnly();
        const auto began = std::chrono::steady_clock::now();
        for (bool over = false; !over;) {
            auto slice = std::chrono::steady_clock::now();
            over = search.Run(WinAdvisor::kSlicePositions);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - slice).count());
        }
        total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        positions = static_cast<double>(search.Positions());
        lost = search.GetVerdict() == solver::Verdict::Impossible;
    }
    state.counters["proven_lost"] = lost;
    state.counters["positions"] = positions;
    state.counters["total_ms"] = total;
    state.counters["slice_median_ms"] = Percentile(ms, 0.5);
    state.counters["slice_p99_ms"] = Percentile(ms, 0.99);
    state.counters["slice_max_ms"] = Percentile(ms, 1.0);
}
BENCHMARK(BM_ProveTheFirstLostPosition)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AdvisorOverATypicalGame(benchmark::State& state) { AdvisorOverAGame(state, false); }
void BM_AdvisorOverAHardGame(benchmark::State& state) { AdvisorOverAGame(state, true); }
BENCHMARK(BM_AdvisorOverATypicalGame)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AdvisorOverAHardGame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace solitaire
