/*
 * Drives the runtime one frame at a time: reads the clock, derives the scaled and unscaled deltas,
 * then runs handlers, scene, scheduler and tweens in a fixed order. Each phase is guarded
 * separately, so an exception ends that phase and not the frame. Pause and quit are flags tested
 * before the frame's time is taken; setting them later in a frame lets that frame finish.
 */
#include "platform/runtime/FrameLoop.h"

#include <algorithm>
#include <cmath>

namespace solitaire::rt {

namespace {
constexpr int kMaxFixedStepsPerFrame = 5;
constexpr double kEpsilon = 1e-9;
}  // namespace

FrameLoop::FrameLoop(IClock& clock, Scene& scene, Scheduler& scheduler, Tweener& tweens)
    : clock_(clock), scene_(scene), scheduler_(scheduler), tweens_(tweens) {}

FrameLoop::~FrameLoop() {
    if (installed_) Logger::SetFrameCounter(nullptr);
}

void FrameLoop::InstallAsFrameCounter() {
    Logger::SetFrameCounter(this);
    installed_ = true;
}

template <typename F>
void FrameLoop::Guarded(const char* phase, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::System, std::string("Frame ") + phase + " failed: " + e.what());
    } catch (...) {
        Logger::Error(LogGroups::System, std::string("Frame ") + phase + " failed");
    }
}

void FrameLoop::Start() {
    if (started_) return;
    // Set before the handlers run, so a Start() or Step() called from OnStart does not raise it
    // again.
    started_ = true;
    lastClock_ = clock_.Now();
    Guarded("start", [&] { OnStart(); });
}

void FrameLoop::Pause() {
    if (paused_ || quit_) return;
    paused_ = true;
    Guarded("pause", [&] { OnPauseChanged(true); });
}

void FrameLoop::Resume() {
    if (!paused_ || quit_) return;
    paused_ = false;
    lastClock_ = clock_.Now();  // the background does not count as frame time
    Guarded("resume", [&] { OnPauseChanged(false); });
}

void FrameLoop::RequestQuit() {
    if (quit_) return;
    quit_ = true;
    Guarded("quit", [&] { OnQuit(); });
}

double FrameLoop::SecondsUntilNextFrame() const {
    if (!started_) return 0;
    return std::max(0.0, lastClock_ + TargetFrameInterval() - clock_.Now());
}

double FrameLoop::SecondsUntilNextWake() const {
    if (quit_ || paused_) return Never;
    if (!started_ || tweens_.ActiveCount() > 0) return 0;
    double seconds = scheduler_.SecondsUntilNextResume(timeScale_);
    if (seconds <= 0) return 0;
    // Component wake-ups are in scaled seconds: one due in 1 s at time scale 0.5 is 2 s of real
    // time away. At scale 0 they never come due, so only the scheduler's answer counts.
    if (timeScale_ > 0) seconds = std::min(seconds, scene_.SecondsUntilWake() / timeScale_);
    return seconds;
}

bool FrameLoop::Step() {
    if (quit_ || paused_) return false;
    const bool first = !started_;
    Start();
    if (quit_ || paused_) return false;  // OnStart may have quit or paused

    const double now = clock_.Now();
    const double unscaled = first ? 0.0 : std::clamp(now - lastClock_, 0.0, maxDelta_);
    // Takes the real reading even when the delta was clamped, so time beyond the maximum is
    // dropped and not carried into the next frame.
    lastClock_ = now;
    const double scaled = unscaled * timeScale_;
    time_.frame += 1;
    time_.unscaledDeltaTime = unscaled;
    time_.deltaTime = scaled;
    time_.time += scaled;
    time_.realTime += unscaled;

    fixedAccumulator_ += scaled;
    int steps = 0;
    // The epsilon lets a sum that rounding left just short of a step still count. At 60 fps with
    // 0.02 s steps the first frame of 0.0167 s runs none, the second reaches 0.0333 s and runs
    // one, leaving 0.0133 s.
    while (fixedAccumulator_ + kEpsilon >= fixedDelta_ && steps < kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= fixedDelta_;
        fixedTime_ += fixedDelta_;
        ++steps;
        Guarded("fixed step", [&] { OnFixedStep(fixedDelta_); });
        Guarded("fixed update", [&] { scene_.FixedUpdate(fixedDelta_); });
    }
    // At the cap the backlog of whole steps is dropped and only the fraction kept, so a slow frame
    // does not burden the next ones: 0.25 s runs five steps of 0.02 s, and of the 0.15 s left
    // about 0.01 s stays. The max removes a tiny negative left by the epsilon.
    if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = std::fmod(std::max(0.0, fixedAccumulator_), fixedDelta_);

    Guarded("update", [&] { OnUpdate(time_); });
    Guarded("scene update", [&] { scene_.Update(time_); });
    Guarded("scheduler", [&] { scheduler_.Tick(scaled, unscaled); });
    Guarded("tweens", [&] { tweens_.Update(scaled, unscaled); });
    Guarded("late update", [&] { scene_.LateUpdate(); });
    Guarded("late update", [&] { OnLateUpdate(time_); });
    Guarded("end of frame", [&] { scene_.EndOfFrame(); });
    return true;
}

void RunFrames(FrameLoop& loop, ManualClock& clock, int frames) {
    for (int i = 0; i < frames; ++i) {
        // The first frame counts as zero time, so the clock stays put until the loop has started.
        if (loop.IsStarted()) clock.Advance(loop.TargetFrameInterval());
        if (!loop.Step()) return;
    }
}

void RunFor(FrameLoop& loop, ManualClock& clock, double seconds) {
    if (seconds <= 0) return;
    // The small subtraction keeps a product that rounding pushed just above a whole number from
    // costing an extra frame; 0.51 s at 60 fps is 30.6 and gives 31.
    const int frames = std::max(1, int(std::ceil(seconds * loop.TargetFrameRate() - 1e-6)));
    RunFrames(loop, clock, frames);
}

}  // namespace solitaire::rt
