/*
 * Runs coroutine tasks cooperatively, driven by Tick. A task starts running inside StartRoot and
 * goes on until it suspends; its wait is then a node in the ready, next-frame, condition or timer
 * list, and Tick resumes the nodes that are due. Resumptions go through RunRoot, whose AfterRun
 * frees a task that has finished or was asked to stop. roots_ keeps tasks alive, while handles and
 * wait nodes refer to them weakly and find nothing once they are gone.
 */
#include "platform/runtime/Scheduler.h"

#include <algorithm>

#include "platform/Log.h"

namespace solitaire::rt {

namespace {
// Timers compare with a little slack so that sums of frame deltas (1/60 + 1/60 ...) reach
// deadlines written as decimal seconds.
constexpr double kTimeEpsilon = 1e-9;

std::string Describe(const std::exception_ptr& e) {
    // An exception_ptr can only be inspected by rethrowing it.
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}
}  // namespace

TaskRoot::~TaskRoot() {
    // Finish and StopRoot empty the handle themselves, so the frame is not destroyed twice.
    if (handle) handle.destroy();
}

bool TaskHandle::IsRunning() const {
    auto root = root_.lock();
    return root && !root->finished;
}

void TaskHandle::Stop() {
    auto root = root_.lock();
    if (root && !root->finished && root->scheduler) root->scheduler->StopRoot(root);
}

Scheduler& Scheduler::Instance() {
    static Scheduler instance;
    return instance;
}

Scheduler::~Scheduler() { StopAll(); }

TaskHandle Scheduler::StartRoot(std::coroutine_handle<> h, detail::PromiseBase* promise, std::string name) {
    auto root = std::make_shared<TaskRoot>();
    root->scheduler = this;
    root->handle = h;
    root->promise = promise;
    root->name = name.empty() ? "task" : std::move(name);
    promise->root = root.get();
    // Listed before the first run, because the task may finish within RunRoot and Finish then
    // erases it. The returned handle simply reports that it is not running.
    roots_.push_back(root);
    RunRoot(root, h);
    return TaskHandle(root);
}

void Scheduler::RunRoot(const std::shared_ptr<TaskRoot>& root, std::coroutine_handle<> h) {
    // A task can be resumed again while already running. Only the outermost call may go on to
    // AfterRun, since that can destroy a frame the inner calls are still executing in.
    bool wasRunning = root->running;
    root->running = true;
    h.resume();
    root->running = wasRunning;
    if (!wasRunning) AfterRun(root);
}

void Scheduler::AfterRun(const std::shared_ptr<TaskRoot>& root) {
    if (root->finished) return;
    // Completion is checked first, so a task that ends after a stop request still has its
    // exception logged.
    if (root->handle.done()) Finish(root);
    else if (root->stopRequested) StopRoot(root);
}

void Scheduler::Finish(const std::shared_ptr<TaskRoot>& root) {
    root->finished = true;
    // The promise lives inside the coroutine frame, so its exception must be read before
    // handle.destroy().
    if (root->promise->exception) {
        ++failedCount_;
        Logger::Error(LogGroups::System,
                      "Task '" + root->name + "' failed: " + Describe(root->promise->exception));
    }
    root->handle.destroy();
    root->handle = {};
    std::erase(roots_, root);
}

void Scheduler::StopRoot(const std::shared_ptr<TaskRoot>& root) {
    if (root->finished) return;
    // Destroying a coroutine that is not suspended is undefined behaviour, so a task stopping
    // itself is only flagged here and AfterRun completes the stop.
    if (root->running) {
        root->stopRequested = true;  // destroyed once it suspends
        return;
    }
    root->finished = true;
    auto keep = root;  // the erase below may drop the last owner
    std::erase(roots_, root);
    if (keep->handle) {
        // Emptied before the destroy, which runs the destructors of the task's locals; if those
        // call Stop again, they meet a finished task.
        auto h = std::exchange(keep->handle, {});
        h.destroy();
    }
}

void Scheduler::StopAll() {
    // A copy, because StopRoot erases from roots_.
    auto roots = roots_;
    for (auto& r : roots) StopRoot(r);
}

void Scheduler::Resume(const std::shared_ptr<WaitNode>& node) {
    if (node->cancelled) return;
    auto root = node->root.lock();
    if (!root || root->finished || !root->handle) return;
    node->cancelled = true;  // a node resumes once
    RunRoot(root, node->handle);
}

// Ready, next-frame and condition waits need the very next tick, hence 0. Scaled timers are
// converted to real time: 1 scaled second left at timeScale 0.5 is 2 seconds. At timeScale 0 they
// cannot come due and are left out.
double Scheduler::SecondsUntilNextResume(double timeScale) const {
    auto waiting = [](const std::vector<std::shared_ptr<WaitNode>>& nodes) {
        return std::any_of(nodes.begin(), nodes.end(), [](const auto& node) { return !node->cancelled; });
    };
    if (waiting(ready_) || waiting(nextFrame_) || waiting(conditions_)) return 0;
    auto earliest = [](const std::vector<std::shared_ptr<WaitNode>>& timers, double now) {
        double soonest = Never;
        for (const auto& node : timers)
            if (!node->cancelled) soonest = std::min(soonest, std::max(0.0, node->deadline - now));
        return soonest;
    };
    double seconds = earliest(realTimers_, realTime_);
    if (timeScale > 0) seconds = std::min(seconds, earliest(scaledTimers_, scaledTime_) / timeScale);
    return seconds;
}

// Gets no sequence number, as ready nodes may run in the same tick that queued them.
void Scheduler::EnqueueReady(std::shared_ptr<WaitNode> node) { ready_.push_back(std::move(node)); }

void Scheduler::EnqueueNextFrame(std::shared_ptr<WaitNode> node) {
    node->sequence = ++sequence_;
    nextFrame_.push_back(std::move(node));
}

void Scheduler::EnqueueCondition(std::shared_ptr<WaitNode> node) {
    node->sequence = ++sequence_;
    conditions_.push_back(std::move(node));
}

void Scheduler::EnqueueScaledTimer(std::shared_ptr<WaitNode> node, double seconds) {
    node->sequence = ++sequence_;
    // Counted from the clock as of the latest tick; a negative wait is treated as 0.
    node->deadline = scaledTime_ + std::max(0.0, seconds);
    scaledTimers_.push_back(std::move(node));
}

void Scheduler::EnqueueRealTimer(std::shared_ptr<WaitNode> node, double seconds) {
    node->sequence = ++sequence_;
    node->deadline = realTime_ + std::max(0.0, seconds);
    realTimers_.push_back(std::move(node));
}

void Scheduler::DrainReady() {
    while (!ready_.empty()) {
        // Resumed tasks may add to ready_, so each batch is moved out first and the loop repeats
        // until nothing new arrives.
        auto batch = std::move(ready_);
        ready_.clear();
        for (auto& node : batch) Resume(node);
    }
}

void Scheduler::RunTimers(std::vector<std::shared_ptr<WaitNode>>& timers, double now, uint64_t limit) {
    std::vector<std::shared_ptr<WaitNode>> due, keep;
    for (auto& node : timers) {
        if (node->cancelled) continue;
        if (node->sequence <= limit && node->deadline <= now + kTimeEpsilon) due.push_back(node);
        else keep.push_back(node);
    }
    // Put back before anything resumes, so timers started by the resumed tasks join the new list.
    // Cancelled nodes are dropped on the way.
    timers = std::move(keep);
    // When one long tick covers waits of 0.2 and 0.1 seconds, the 0.1 one resumes first; equal
    // deadlines keep the order they were queued in.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a->deadline < b->deadline; });
    for (auto& node : due) Resume(node);
}

void Scheduler::Tick(double scaledDelta, double realDelta) {
    if (ticking_) throw std::logic_error("Scheduler::Tick called from inside a tick");
    ticking_ = true;
    // Clears the flag even when the tick is left by an exception.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{ticking_};

    ++tickCount_;
    scaledTime_ += std::max(0.0, scaledDelta);
    realTime_ += std::max(0.0, realDelta);
    const uint64_t limit = sequence_;  // awaiters that suspend from here on wait for the next tick

    DrainReady();

    // Awaiters resumed by step 1 may have suspended again on NextFrame: they wait for the next tick.
    std::vector<std::shared_ptr<WaitNode>> frames, later;
    // With limit 7, a node queued during the drain gets sequence 8 and goes to `later`.
    for (auto& node : nextFrame_) (node->sequence <= limit ? frames : later).push_back(node);
    nextFrame_ = std::move(later);
    for (auto& node : frames) Resume(node);

    std::vector<std::shared_ptr<WaitNode>> met, waiting;
    for (auto& node : conditions_) {
        if (node->cancelled) continue;
        if (node->sequence > limit) {
            waiting.push_back(node);
            continue;
        }
        bool holds = false;
        try {
            holds = node->condition();
        } catch (...) {
            node->error = std::current_exception();  // rethrown to the awaiter
            // A throwing condition counts as met, so the task wakes to receive the error instead
            // of being polled again.
            holds = true;
        }
        (holds ? met : waiting).push_back(node);
    }
    // Replaced before the resumes, which may queue new conditions.
    conditions_ = std::move(waiting);
    for (auto& node : met) Resume(node);

    RunTimers(scaledTimers_, scaledTime_, limit);
    RunTimers(realTimers_, realTime_, limit);

    // Runs what the steps above made ready, without waiting for another tick.
    DrainReady();
}

void TaskScope::Clear() {
    // Moved out first, since stopping a task runs destructors that may use this scope again.
    auto handles = std::move(handles_);
    handles_.clear();
    for (auto& h : handles) h.Stop();
}

size_t TaskScope::RunningCount() const {
    return size_t(std::count_if(handles_.begin(), handles_.end(), [](const TaskHandle& h) { return h.IsRunning(); }));
}

void TaskScope::Prune() {
    std::erase_if(handles_, [](const TaskHandle& h) { return !h.IsRunning(); });
}

}  // namespace solitaire::rt
