// The analytics queue file: appends and removals must cost the same at every queue length.
#include "analytics/BinaryQueue.h"
#include "analytics/Stat.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace solitaire {

using analytics::BinaryQueue;
using analytics::Stat;

namespace {
std::filesystem::path BenchFolder() {
    std::random_device rd;
    auto path = std::filesystem::temp_directory_path() / ("solitaire-bench-queue-" + std::to_string(rd()));
    std::filesystem::create_directories(path);
    return path;
}

std::vector<uint8_t> TypicalRecord() {
    Stat s;
    s.Message = "PlayCard";
    s.CreatedAt = "2026-12-23T02:08:21.1234567Z";
    s.AppVersion = "1.0.0";
    s.SessionNumber = 12;
    s.Payload = analytics::Payload{{"count", "3"}};
    return s.Serialize();
}
}

// Arguments: forceFlush (0/1), elements already queued.
static void BM_QueueAdd(benchmark::State& state) {
    auto folder = BenchFolder();
    {
        BinaryQueue queue(state.range(0) != 0, folder);
        queue.Initialize();
        auto record = TypicalRecord();
        for (int64_t i = 0; i < state.range(1); ++i) queue.Add(record);
        int64_t added = 0;
        for (auto _ : state) {
            queue.Add(record);
            // Keep the length steady so every iteration measures about the same queue; the
            // pause is rare enough not to weigh on the figure.
            if (++added == 1000) {
                state.PauseTiming();
                queue.Dequeue(added);
                added = 0;
                state.ResumeTiming();
            }
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_QueueAdd)->ArgNames({"forceFlush", "queued"})->ArgsProduct({{0, 1}, {0, 1000, 20000}});

// Arguments: elements already queued.
static void BM_QueueDequeue50(benchmark::State& state) {
    auto folder = BenchFolder();
    {
        BinaryQueue queue(true, folder);
        queue.Initialize();
        auto record = TypicalRecord();
        for (int64_t i = 0; i < state.range(0); ++i) queue.Add(record);
        for (auto _ : state) {
            state.PauseTiming();
            for (int i = 0; i < 50; ++i) queue.Add(record);
            state.ResumeTiming();
            queue.Dequeue(50);
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_QueueDequeue50)->ArgNames({"queued"})->Arg(0)->Arg(1000)->Arg(20000);

}  // namespace solitaire
