#pragma once
// Runs the scheduler in a test: frame by frame until a condition holds, and tasks to their end.
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/runtime/Scheduler.h"
#include "platform/runtime/Task.h"
#include "services/HttpTransport.h"

namespace solitaire {

// Runs the scheduler frame by frame. Time stands still while an exchange is on the wire and
// moves by `step` seconds per frame otherwise, so the waits of the services pass without
// sleeping and a test's outcome does not depend on how fast the network is.
inline bool RunUntil(rt::Scheduler& scheduler, const std::function<bool()>& done, double step = 0.5,
                     double maxVirtualSeconds = 600) {
    auto& transport = network::HttpTransport::Instance();
    double elapsed = 0;
    auto wallStart = std::chrono::steady_clock::now();
    while (!done()) {
        bool busy = transport.InFlight() > 0;
        double dt = busy ? 0.0 : step;
        scheduler.Tick(dt, dt);
        elapsed += dt;
        if (elapsed > maxVirtualSeconds) return false;
        if (std::chrono::steady_clock::now() - wallStart > std::chrono::seconds(20)) return false;
        if (busy) std::this_thread::yield();
    }
    return true;
}

// Runs frames for `seconds` of virtual time (with the same rule as above).
inline void RunFor(rt::Scheduler& scheduler, double seconds, double step = 0.5) {
    double start = scheduler.RealTime();
    RunUntil(scheduler, [&] { return scheduler.RealTime() - start >= seconds - 1e-9; }, step, seconds + 1);
}

// Starts a task on the scheduler and keeps its outcome for the test to look at.
template <typename T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

template <typename T>
std::shared_ptr<Outcome<T>> StartTask(rt::Scheduler& scheduler, rt::Task<T> task) {
    auto outcome = std::make_shared<Outcome<T>>();
    auto body = [](rt::Task<T> inner, std::shared_ptr<Outcome<T>> out) -> rt::Task<void> {
        try {
            out->value.emplace(co_await inner);
        } catch (...) {
            out->error = std::current_exception();
        }
        out->done = true;
    };
    scheduler.Start(body(std::move(task), outcome), "test");
    return outcome;
}

template <typename T>
std::shared_ptr<Outcome<T>> RunTask(rt::Scheduler& scheduler, rt::Task<T> task, double step = 0.5) {
    auto outcome = StartTask(scheduler, std::move(task));
    RunUntil(scheduler, [&] { return outcome->done; }, step);
    return outcome;
}

}  // namespace solitaire
