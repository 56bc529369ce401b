#pragma once
// FrameLoop: the engine's frame loop. The backend calls Step() once per frame (the window mode
// with a SteadyClock, sleeping SecondsUntilNextFrame() between frames; the headless mode and
// tests with a ManualClock they advance themselves, e.g. RunFrames(loop, clock, 3)).
//
//   rt::ManualClock clock;
//   rt::FrameLoop loop(clock);                  // Scene, Scheduler, Tweener: the process-wide ones
//   loop.InstallAsFrameCounter();               // log lines carry this loop's frame number
//   loop.OnStart += [] { ... };                 // the application starts
//   rt::RunFor(loop, clock, 0.5);               // 30 frames of 1/60 s
//
// One Step(), in this order:
//   1. OnStart, the first time only.
//   2. Frame time: real time since the previous frame, at most MaximumDeltaTime() (0.25 s), zero
//      for the first frame; the scaled frame time is that times TimeScale().
//   3. Fixed steps: as many steps of FixedDeltaTime() (0.02 s) as the scaled time allows, at most
//      5 per frame: OnFixedStep, then the scene's FixedUpdate.
//   4. OnUpdate, then the scene's Update (components).
//   5. The scheduler's Tick (coroutine continuations), then the tweens' Update.
//   6. The scene's LateUpdate, then OnLateUpdate.
//   7. The scene's end of frame: destruction of marked objects.
// Drawing comes after Step() and is the backend's; SecondsUntilNextWake() tells it how long it may
// sleep when nothing moves. A handler that throws is logged and the frame
// goes on. Pause() (going to the background) stops frames until Resume(); the time spent in the
// background is not counted. RequestQuit() raises OnQuit once and ends the loop.
#include <cstdint>

#include "platform/Event.h"
#include "platform/Log.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/Scheduler.h"
#include "platform/runtime/Tween.h"

namespace solitaire::rt {

class FrameLoop : public IFrameCounter {
public:
    explicit FrameLoop(IClock& clock, Scene& scene = Scene::Instance(), Scheduler& scheduler = Scheduler::Instance(),
                       Tweener& tweens = Tweener::Instance());
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;
    ~FrameLoop() override;

    void InstallAsFrameCounter();
    uint64_t FrameNumber() const override { return time_.frame; }

    // Runs one frame; false (and nothing runs) while paused or after quit.
    bool Step();
    void Start();  // raises OnStart now instead of at the first Step
    void Pause();
    void Resume();
    void RequestQuit();
    bool IsStarted() const { return started_; }
    bool IsPaused() const { return paused_; }
    bool QuitRequested() const { return quit_; }

    void SetTargetFrameRate(int fps) { targetFps_ = fps > 0 ? fps : 60; }
    int TargetFrameRate() const { return targetFps_; }
    double TargetFrameInterval() const { return 1.0 / targetFps_; }
    double SecondsUntilNextFrame() const;
    // Seconds of real time until a frame would change anything by itself: 0 before the start,
    // while a tween runs, while a routine or a component needs every frame; else the earliest
    // timer of the scheduler or wake-up of a component; Never when nothing is due (and while
    // paused or after quit). A host that draws only when needed may sleep until then, unless
    // input comes first.
    double SecondsUntilNextWake() const;
    void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
    double TimeScale() const { return timeScale_; }
    void SetFixedDeltaTime(double seconds) { fixedDelta_ = seconds > 0 ? seconds : 0.02; }
    double FixedDeltaTime() const { return fixedDelta_; }
    void SetMaximumDeltaTime(double seconds) { maxDelta_ = seconds > 0 ? seconds : 0.25; }
    double MaximumDeltaTime() const { return maxDelta_; }

    const FrameTime& Time() const { return time_; }
    double DeltaTime() const { return time_.deltaTime; }
    double UnscaledDeltaTime() const { return time_.unscaledDeltaTime; }
    double TimeSinceStart() const { return time_.time; }
    double RealTimeSinceStart() const { return time_.realTime; }
    double FixedTime() const { return fixedTime_; }  // scaled time at the current fixed step

    IClock& Clock() const { return clock_; }
    Scene& GetScene() const { return scene_; }
    Scheduler& GetScheduler() const { return scheduler_; }
    Tweener& GetTweener() const { return tweens_; }

    Event<> OnStart;
    Event<double> OnFixedStep;
    Event<const FrameTime&> OnUpdate;
    Event<const FrameTime&> OnLateUpdate;
    Event<bool> OnPauseChanged;  // true: to the background
    Event<> OnQuit;

private:
    template <typename F>
    void Guarded(const char* phase, F&& f);

    IClock& clock_;
    Scene& scene_;
    Scheduler& scheduler_;
    Tweener& tweens_;
    FrameTime time_{};
    double lastClock_ = 0;
    double fixedAccumulator_ = 0, fixedTime_ = 0;
    double timeScale_ = 1, fixedDelta_ = 0.02, maxDelta_ = 0.25;
    int targetFps_ = 60;
    bool started_ = false, paused_ = false, quit_ = false, installed_ = false;
};

// Headless helpers: advance the manual clock by one target frame interval and step, n times.
void RunFrames(FrameLoop& loop, ManualClock& clock, int frames);
// Enough frames to cover `seconds` (at least one when seconds > 0).
void RunFor(FrameLoop& loop, ManualClock& clock, double seconds);

}  // namespace solitaire::rt
