#pragma once
// The main-thread cooperative scheduler and its awaitables.
//
//   rt::Scheduler& s = rt::Scheduler::Instance();      // the frame loop ticks this one
//   rt::TaskHandle h = s.Start(MyRoutine(), "autocomplete");
//   h.Stop();                                           // destroys the coroutine, nothing resumes
//
// Inside any rt::Task:
//   co_await rt::NextFrame();             // resumes on the next tick
//   co_await rt::WaitSeconds(0.25);       // scaled time (follows the global time scale)
//   co_await rt::WaitRealSeconds(0.1);    // real time (ignores the time scale)
//   co_await rt::WaitUntil([&] { return ready; });   // tested once per tick
//   T v = co_await completion;            // Completion<T>, see Completion.h
//
// Start() runs the task at once up to its first suspension. Everything after that runs inside
// Tick(), which the frame loop calls once per frame on the main thread. A tick first advances
// the scheduler's scaled and real time by the frame's deltas, then resumes, in this order:
//   1. awaiters of completions finished since the previous tick (in finishing order; the
//      awaiters of one completion in the order they began to await), and then of completions
//      those awaiters finish in turn, until none is left,
//   2. NextFrame awaiters (in the order they suspended),
//   3. WaitUntil awaiters whose condition now holds (in the order they suspended),
//   4. WaitSeconds awaiters whose time has come (earliest deadline first, ties in suspension
//      order), then WaitRealSeconds awaiters likewise,
//   5. awaiters of completions finished during steps 2-4, repeatedly until none is left.
// An awaiter that suspends during a tick is never resumed by steps 2-4 of that same tick, so
// every wait, even of 0 seconds, lasts at least until the next tick.
//
// A started task that ends with an exception nobody awaited is logged as an error
// (Logger, group System) with its name; FailedCount() counts them.
// TaskHandle is a weak reference to a started task; TaskScope owns a set of them and stops them
// all when it is destroyed, which is how a scene object's routines die with the object.
// The scheduler is for the main thread only; it is not thread-safe.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Task.h"

namespace solitaire::rt {

class Scheduler;

// A task started on a scheduler: owns the outermost coroutine.
struct TaskRoot : std::enable_shared_from_this<TaskRoot> {
    Scheduler* scheduler = nullptr;
    std::coroutine_handle<> handle;
    detail::PromiseBase* promise = nullptr;
    std::string name;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
    ~TaskRoot();
};

// One suspended awaiter, shared between the awaiter (in the coroutine frame) and the
// scheduler's queues. The awaiter marks it cancelled when its frame is destroyed.
struct WaitNode {
    std::coroutine_handle<> handle;
    std::weak_ptr<TaskRoot> root;
    bool cancelled = false;
    uint64_t sequence = 0;
    double deadline = 0;
    std::function<bool()> condition;
    std::exception_ptr error;  // a WaitUntil condition that threw
};

class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::weak_ptr<TaskRoot> root) : root_(std::move(root)) {}
    // Running: started, not finished and not stopped.
    bool IsRunning() const;
    // Stops the task: its coroutine and everything it awaits are destroyed. A task that stops
    // itself while running is destroyed as soon as it suspends. Does nothing when not running.
    void Stop();

private:
    std::weak_ptr<TaskRoot> root_;
};

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();  // destroys every task still running

    // The process-wide scheduler that the frame loop ticks.
    static Scheduler& Instance();

    template <typename T>
    TaskHandle Start(Task<T> task, std::string name = {}) {
        auto h = task.Release();
        if (!h) throw std::logic_error("starting an empty Task");
        return StartRoot(h, &h.promise(), std::move(name));
    }

    void Tick(double scaledDelta, double realDelta);

    double ScaledTime() const { return scaledTime_; }
    double RealTime() const { return realTime_; }
    uint64_t TickCount() const { return tickCount_; }
    size_t RunningCount() const { return roots_.size(); }
    uint64_t FailedCount() const { return failedCount_; }
    void StopAll();

    // Seconds of unscaled time until a tick has something to resume: 0 while a routine waits for
    // the next frame, a condition (tested every tick) or a finished completion; else the earliest
    // timer, a scaled one counted at `timeScale` (the frame loop's); Never when nothing waits.
    double SecondsUntilNextResume(double timeScale = 1.0) const;

    // For awaitables: queue a suspended awaiter.
    void EnqueueReady(std::shared_ptr<WaitNode> node);
    void EnqueueNextFrame(std::shared_ptr<WaitNode> node);
    void EnqueueCondition(std::shared_ptr<WaitNode> node);
    void EnqueueScaledTimer(std::shared_ptr<WaitNode> node, double seconds);
    void EnqueueRealTimer(std::shared_ptr<WaitNode> node, double seconds);

private:
    friend class TaskHandle;
    TaskHandle StartRoot(std::coroutine_handle<> h, detail::PromiseBase* promise, std::string name);
    void Resume(const std::shared_ptr<WaitNode>& node);
    void RunRoot(const std::shared_ptr<TaskRoot>& root, std::coroutine_handle<> h);
    void AfterRun(const std::shared_ptr<TaskRoot>& root);
    void Finish(const std::shared_ptr<TaskRoot>& root);
    void StopRoot(const std::shared_ptr<TaskRoot>& root);
    void RunTimers(std::vector<std::shared_ptr<WaitNode>>& timers, double now, uint64_t limit);
    void DrainReady();

    std::vector<std::shared_ptr<TaskRoot>> roots_;
    std::vector<std::shared_ptr<WaitNode>> ready_, nextFrame_, conditions_, scaledTimers_, realTimers_;
    double scaledTime_ = 0, realTime_ = 0;
    uint64_t tickCount_ = 0, sequence_ = 0, failedCount_ = 0;
    bool ticking_ = false;
};

// Owns started tasks; stops the ones still running when destroyed or Clear()ed.
class TaskScope {
public:
    TaskScope() = default;
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;
    ~TaskScope() { Clear(); }

    template <typename T>
    TaskHandle Start(Task<T> task, std::string name = {}, Scheduler& scheduler = Scheduler::Instance()) {
        Prune();
        TaskHandle h = scheduler.Start(std::move(task), std::move(name));
        handles_.push_back(h);
        return h;
    }
    void Add(TaskHandle h) { Prune(); handles_.push_back(h); }
    void Clear();
    size_t RunningCount() const;

private:
    void Prune();
    std::vector<TaskHandle> handles_;
};

namespace detail {

// Base of the scheduler's awaiters: holds the node and cancels it if the frame dies first.
struct NodeAwaiter {
    std::shared_ptr<WaitNode> node = std::make_shared<WaitNode>();
    NodeAwaiter() = default;
    NodeAwaiter(NodeAwaiter&&) = default;
    ~NodeAwaiter() {
        if (node) node->cancelled = true;
    }
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}

protected:
    // Fills the node for the awaiting coroutine; returns its scheduler.
    template <typename P>
    Scheduler& Bind(std::coroutine_handle<P> h) {
        TaskRoot* root = PromiseOf(h).root;
        if (!root || !root->scheduler) throw std::logic_error("awaiting outside a started task");
        node->handle = h;
        node->root = root->weak_from_this();
        return *root->scheduler;
    }
};

struct NextFrameAwaiter : NodeAwaiter {
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) { Bind(h).EnqueueNextFrame(node); }
};

struct ScaledWaitAwaiter : NodeAwaiter {
    double seconds;
    explicit ScaledWaitAwaiter(double s) : seconds(s) {}
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) { Bind(h).EnqueueScaledTimer(node, seconds); }
};

struct RealWaitAwaiter : NodeAwaiter {
    double seconds;
    explicit RealWaitAwaiter(double s) : seconds(s) {}
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) { Bind(h).EnqueueRealTimer(node, seconds); }
};

struct ConditionAwaiter : NodeAwaiter {
    std::function<bool()> condition;
    explicit ConditionAwaiter(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_resume() const {
        if (node->error) std::rethrow_exception(node->error);
    }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) {
        node->condition = std::move(condition);
        Bind(h).EnqueueCondition(node);
    }
};

}  // namespace detail

inline detail::NextFrameAwaiter NextFrame() { return {}; }
inline detail::ScaledWaitAwaiter WaitSeconds(double seconds) { return detail::ScaledWaitAwaiter(seconds); }
inline detail::RealWaitAwaiter WaitRealSeconds(double seconds) { return detail::RealWaitAwaiter(seconds); }
// Does not suspend when the condition already holds; a condition that throws ends the wait and
// the exception is rethrown to the awaiter.
inline detail::ConditionAwaiter WaitUntil(std::function<bool()> condition) {
    return detail::ConditionAwaiter(std::move(condition));
}

}  // namespace solitaire::rt
