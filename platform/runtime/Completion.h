#pragma once
// Completion<T>: a result that arrives later, shared by any number of awaiting tasks.
// It is how callback-style work (an HTTP transfer, a dialog's answer, an animation's end)
// becomes awaitable:
//
//   rt::Completion<Response> done;                // copies share one state
//   client.Send(request, [done](Response r) mutable { done.SetResult(std::move(r)); });
//   Response r = co_await done;                   // in any rt::Task, as many as like
//
//   rt::Signal finished;  finished.SetResult();   // Completion<void>
//
// SetResult / SetException finish it once (a second call throws std::logic_error); awaiting a
// finished completion continues at once without suspending. Awaiters that were suspended are
// resumed by the scheduler inside the frame loop, never from inside SetResult (see the tick
// order in Scheduler.h), so a producer may finish a completion from anywhere on the main thread.
// Each awaiter receives a copy of the value; an exception is rethrown to every awaiter.
// When the last copy of a Completion is destroyed unfinished while tasks await it, those tasks
// receive a BrokenCompletion exception instead of waiting forever.
// OnFinished(callback) is for plain code: the callback runs at once on SetResult/SetException.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/runtime/Scheduler.h"

namespace solitaire::rt {

class BrokenCompletion : public std::runtime_error {
public:
    BrokenCompletion() : std::runtime_error("completion abandoned before it finished") {}
};

namespace detail {

template <typename T>
struct CompletionState {
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Stored> value;
    std::exception_ptr exception;
    bool finished = false;
    std::vector<std::shared_ptr<WaitNode>> waiters;
    std::vector<std::function<void()>> callbacks;

    size_t LiveWaiters() const {
        size_t n = 0;
        for (auto& w : waiters) n += w->cancelled ? 0 : 1;
        return n;
    }
    void AddWaiter(std::shared_ptr<WaitNode> node) {
        std::erase_if(waiters, [](const std::shared_ptr<WaitNode>& w) { return w->cancelled; });
        waiters.push_back(std::move(node));
    }
    void Finish() {
        finished = true;
        auto nodes = std::move(waiters);
        waiters.clear();
        for (auto& node : nodes) {
            if (node->cancelled) continue;
            if (auto root = node->root.lock())
                if (root->scheduler) root->scheduler->EnqueueReady(node);
        }
        auto calls = std::move(callbacks);
        callbacks.clear();
        for (auto& c : calls) c();
    }
};

// Owned by the Completion copies only (not by awaiters), so that abandoning it is noticed.
template <typename T>
struct CompletionOwner {
    std::shared_ptr<CompletionState<T>> state = std::make_shared<CompletionState<T>>();
    ~CompletionOwner() {
        if (!state->finished && state->LiveWaiters() > 0) {
            state->exception = std::make_exception_ptr(BrokenCompletion());
            state->Finish();
        }
    }
};

template <typename T>
struct CompletionAwaiter : NodeAwaiter {
    std::shared_ptr<CompletionState<T>> state;
    explicit CompletionAwaiter(std::shared_ptr<CompletionState<T>> s) : state(std::move(s)) {}
    bool await_ready() const noexcept { return state->finished; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) {
        Bind(h);
        state->AddWaiter(node);
    }
    T await_resume() const {
        if (state->exception) std::rethrow_exception(state->exception);
        if constexpr (!std::is_void_v<T>) return *state->value;
    }
};

}  // namespace detail

template <typename T = void>
class Completion {
public:
    Completion() : owner_(std::make_shared<detail::CompletionOwner<T>>()) {}
    // Copies share one state; a "moved-from" completion stays usable (moving copies).
    Completion(const Completion&) = default;
    Completion& operator=(const Completion&) = default;

    template <typename U = T>
        requires(!std::is_void_v<U>)
    void SetResult(U value) {
        Check();
        State().value.emplace(std::move(value));
        State().Finish();
    }
    void SetResult()
        requires std::is_void_v<T>
    {
        Check();
        State().value.emplace(true);
        State().Finish();
    }
    void SetException(std::exception_ptr e) {
        Check();
        State().exception = e ? e : std::make_exception_ptr(std::logic_error("null exception"));
        State().Finish();
    }
    bool IsFinished() const { return State().finished; }
    bool IsFaulted() const { return State().finished && State().exception; }
    size_t AwaiterCount() const { return State().LiveWaiters(); }

    // Value of a finished completion (rethrows its exception); throws logic_error if unfinished.
    template <typename U = T>
        requires(!std::is_void_v<U>)
    const U& Result() const {
        if (!State().finished) throw std::logic_error("completion not finished");
        if (State().exception) std::rethrow_exception(State().exception);
        return *State().value;
    }

    // Runs `callback` when finished (at once if it already is).
    void OnFinished(std::function<void()> callback) {
        if (State().finished) callback();
        else State().callbacks.push_back(std::move(callback));
    }

    detail::CompletionAwaiter<T> operator co_await() const { return detail::CompletionAwaiter<T>(owner_->state); }

private:
    void Check() const {
        if (State().finished) throw std::logic_error("completion already finished");
    }
    detail::CompletionState<T>& State() const { return *owner_->state; }
    std::shared_ptr<detail::CompletionOwner<T>> owner_;
};

// A completion without a value: finish it with SetResult().
using Signal = Completion<void>;

// Starts `task` and returns a Completion that finishes with its result (or exception), so
// several tasks can await the same running operation.
template <typename T>
Completion<T> StartShared(Task<T> task, std::string name = {}, Scheduler& scheduler = Scheduler::Instance()) {
    Completion<T> result;
    auto body = [](Task<T> inner, Completion<T> out) -> Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await inner;
                out.SetResult();
            } else {
                out.SetResult(co_await inner);
            }
        } catch (...) {
            out.SetException(std::current_exception());
        }
    };
    scheduler.Start(body(std::move(task), result), std::move(name));
    return result;
}

}  // namespace solitaire::rt
