#pragma once
// Task<T>: the coroutine type of every asynchronous operation and frame-stepped routine.
//
//   rt::Task<int> LoadCount() { co_await rt::WaitSeconds(0.5); co_return 3; }
//   rt::Task<void> Routine() {
//       int n = co_await LoadCount();          // a Task can await another Task
//       co_await rt::NextFrame();
//   }
//   rt::TaskHandle h = rt::Scheduler::Instance().Start(Routine(), "routine");
//
// A Task is lazy: its body does not run until it is awaited by another Task or started on a
// Scheduler (Scheduler.h), which runs it at once up to its first suspension. Awaiting a Task
// runs it inside the awaiting task and resumes the awaiter as soon as it finishes; an
// exception thrown in the body is rethrown to the awaiter. A Task object owns its coroutine:
// destroying it (or stopping the task that holds it) destroys the coroutine and everything it
// was awaiting, so nothing resumes afterwards. Only Task coroutines can await the runtime's
// awaitables (NextFrame, WaitSeconds, Completion...), because those need to know which started
// task they belong to.
//
// Careful with lambdas: a capturing lambda that is itself the coroutine keeps its captures in the
// lambda object, not in the coroutine, so the lambda must outlive the task. Prefer member
// functions or free functions taking their inputs by value (ObjectRef for scene objects), or name
// the lambda in a scope that outlives the task.
#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace solitaire::rt {

struct TaskRoot;  // one task started on a Scheduler (Scheduler.h)

namespace detail {

struct PromiseBase {
    std::coroutine_handle<> continuation;  // the awaiting coroutine, none for a started task
    std::exception_ptr exception;
    TaskRoot* root = nullptr;  // the started task this coroutine runs inside

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto next = h.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { exception = std::current_exception(); }
};

// Awaiters of the runtime take the awaiting coroutine's promise through this, so that they
// only compile inside Task coroutines.
template <typename P>
PromiseBase& PromiseOf(std::coroutine_handle<P> h) {
    static_assert(std::is_base_of_v<PromiseBase, P>, "runtime awaitables can only be awaited inside rt::Task");
    return h.promise();
}

}  // namespace detail

template <typename T = void>
class Task;

namespace detail {

template <typename T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <typename U>
    void return_value(U&& v) { value.emplace(std::forward<U>(v)); }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
};

}  // namespace detail

template <typename T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) noexcept : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool Valid() const noexcept { return bool(handle_); }
    bool IsDone() const noexcept { return handle_ && handle_.done(); }

    // Gives the coroutine away (the Scheduler takes it when the task is started).
    Handle Release() noexcept { return std::exchange(handle_, {}); }

    struct Awaiter {
        Handle h;
        bool await_ready() const {
            if (!h) throw std::logic_error("awaiting an empty Task");
            return h.done();
        }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> awaiting) noexcept {
            h.promise().continuation = awaiting;
            h.promise().root = detail::PromiseOf(awaiting).root;
            return h;
        }
        T await_resume() {
            auto& p = h.promise();
            if (p.exception) std::rethrow_exception(p.exception);
            if constexpr (!std::is_void_v<T>) return std::move(*p.value);
        }
    };
    Awaiter operator co_await() const noexcept { return Awaiter{handle_}; }

private:
    void Reset() noexcept {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
template <typename T>
Task<T> Promise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

}  // namespace solitaire::rt
