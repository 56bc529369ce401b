#pragma once
// Clocks the frame loop reads. Seconds as double, monotonic, from an arbitrary origin.
//   ManualClock: tests and the headless mode move it by hand (Advance), nothing moves it by itself.
//   SteadyClock: the real monotonic clock, for the window mode.
#include <chrono>
#include <limits>

namespace solitaire::rt {

// "No wake-up is due": the answer of the SecondsUntilWake() questions below when nothing waits.
inline constexpr double Never = std::numeric_limits<double>::infinity();

class IClock {
public:
    virtual ~IClock() = default;
    virtual double Now() const = 0;
};

class ManualClock : public IClock {
public:
    double Now() const override { return now_; }
    void Advance(double seconds) {
        if (seconds > 0) now_ += seconds;
    }
    void Set(double seconds) {
        if (seconds > now_) now_ = seconds;  // never backwards
    }

private:
    double now_ = 0;
};

class SteadyClock : public IClock {
public:
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
    }

private:
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

}  // namespace solitaire::rt
