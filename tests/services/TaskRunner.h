/*
 * Runs a coroutine task on the scheduler inside a wrapper that stores its value or exception where
 * the test can read it. Wrapper and caller share ownership of the outcome, so it lives until both
 * have let go.
 */
#pragma once
#include <exception>
#include <optional>

#include "platform/runtime/Scheduler.h"
#include "platform/runtime/Task.h"
#include "tests/services/TestServer.h"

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
    // Captures nothing: a coroutine keeps its parameters in its frame, while captures would die
    // with the closure when StartTask returns.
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
