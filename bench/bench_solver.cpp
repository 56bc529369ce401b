// Benchmarks of the Klondike solver: fixed sets of deals, each solved once per run, with the
// median and 99th percentile of the time per deal and the verdicts as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/Solitaire.h"
#include "solver/CertifiedDeal.h"
#include "solver/Search.h"

namespace solitaire {

namespace {

constexpr int kDeals = 200;

struct Sample {
    double ms = 0;
    solver::Verdict verdict = solver::Verdict::Undecided;
};

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    size_t index = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    return values[index];
}

void Publish(benchmark::State& state, const std::vector<Sample>& samples, uint64_t budget) {
    std::vector<double> ms;
    int counts[3] = {0, 0, 0};
    for (const Sample& s : samples) {
        ms.push_back(s.ms);
        ++counts[static_cast<int>(s.verdict)];
    }
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["max_ms"] = Percentile(ms, 1.0);
    state.counters["winnable"] = counts[static_cast<int>(solver::Verdict::Winnable)];
    state.counters["impossible"] = counts[static_cast<int>(solver::Verdict::Impossible)];
    state.counters["undecided"] = counts[static_cast<int>(solver::Verdict::Undecided)];
    state.counters["budget"] = static_cast<double>(budget);
}

template <typename Work>
Sample Timed(Work&& work) {
    auto started = std::chrono::steady_clock::now();
    Sample sample;
    sample.verdict = work();
    sample.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return sample;
}

// Deals of seeds 1 to 200: the winnable-deal generator's, or random ones.
void SolveDeals(benchmark::State& state, bool generated, bool dealThree) {
    std::vector<Deck> decks;
    for (int seed = 1; seed <= kDeals; ++seed)
        decks.push_back(generated ? Solitaire::GenerateSolvableDeck(seed) : Deck::GetRandomDeck(seed));
    std::vector<Sample> samples;
    for (auto _ : state) {
        samples.clear();
        for (const Deck& deck : decks)
            samples.push_back(Timed([&] { return solver::SolveDeal(deck, dealThree).verdict; }));
    }
    Publish(state, samples, solver::kDefaultPositionBudget);
}

void BM_SolveGeneratedDrawOne(benchmark::State& state) { SolveDeals(state, true, false); }
void BM_SolveGeneratedDrawThree(benchmark::State& state) { SolveDeals(state, true, true); }
void BM_SolveRandomDrawOne(benchmark::State& state) { SolveDeals(state, false, false); }
BENCHMARK(BM_SolveGeneratedDrawOne)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SolveGeneratedDrawThree)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SolveRandomDrawOne)->Unit(benchmark::kMillisecond)->Iterations(1);

// What a player waits for when asking for a winnable deal: the certified deal of seeds 1 to
// 200, generation, proof and replay included. Argument: 1 for draw three.
void BM_CertifiedDeal(benchmark::State& state) {
    const bool dealThree = state.range(0) != 0;
    std::vector<Sample> samples;
    int replaced = 0;
    for (auto _ : state) {
        samples.clear();
        replaced = 0;
        for (int seed = 1; seed <= kDeals; ++seed)
            samples.push_back(Timed([&] {
                CertifiedDeals::Certificate certificate = CertifiedDeals::Generate(seed, dealThree);
                replaced += certificate.candidate != 0;
                return certificate.proof.verdict;
            }));
    }
    Publish(state, samples, CertifiedDeals::kPositionBudget);
    state.counters["replaced"] = replaced;
}
BENCHMARK(BM_CertifiedDeal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The win the hints follow on those deals, as the advisor searches it once the deal lies on
// the table (the proof, then the search for a shorter, natural win): its length in player
// actions (draws and recycles included) and what it costs. Argument: 1 for draw three.
void BM_HintedWin(benchmark::State& state) {
    const bool dealThree = state.range(0) != 0;
    std::vector<Deck> decks;
    for (int seed = 1; seed <= kDeals; ++seed) decks.push_back(CertifiedDeals::GenerateDeck(seed, dealThree));
    std::vector<Sample> samples;
    std::vector<double> steps;
    for (auto _ : state) {
        samples.clear();
        steps.clear();
        for (const Deck& deck : decks)
            samples.push_back(Timed([&] {
                solver::Result win = solver::SolveDeal(deck, dealThree);
                steps.push_back(static_cast<double>(win.steps.size()));
                return win.verdict;
            }));
    }
    Publish(state, samples, solver::kDefaultPositionBudget);
    state.counters["median_steps"] = Percentile(steps, 0.5);
    state.counters["p90_steps"] = Percentile(steps, 0.9);
}
BENCHMARK(BM_HintedWin)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace solitaire
