#pragma once
#include "platform/Event.h"
#include "platform/runtime/Scene.h"
#include "platform/sdl/Backend.h"
#include "platform/sdl/CommandScript.h"

#include <chrono>
#include <iosfwd>
#include <vector>

namespace solitaire {

// What the host runs: the application object together with the runtime's frame loop. The host
// owns the window, input, drawing and the clock; the application owns everything in the scene.
class IHostedApplication {
public:
    virtual ~IHostedApplication() = default;
    // Images drawn by code go into the atlas here; it is built before the first frame is drawn.
    virtual void PrepareAtlas(Atlas& atlas) { (void)atlas; }
    virtual void Start() = 0;
    // Advances the runtime by one frame of `realDelta` seconds (scheduler, tweens, scene).
    virtual void Frame(double realDelta) = 0;
    virtual void Pause() {}
    virtual void Resume() {}
    virtual void Quit() {}
    // The application asked to end (e.g. the back key on the last screen).
    virtual bool WantsToQuit() const { return false; }
    // The time between frames the application asks for in a window (its target frame rate).
    virtual double FrameInterval() const { return 1.0 / 60.0; }
    // Seconds of real time until a frame would change anything by itself (an animation, a timer,
    // a clock that ticks): 0 for the next frame, rt::Never when only input can. A window sleeps
    // that long when nothing moves.
    virtual double SecondsUntilWake() { return 0; }
};

// Runs one application object with the SDL backend, either in a window on the real clock
// (mouse as touch, Escape as the back key) or headless from a script, where time moves only
// by the script's `wait` and `frames`, in steps of 1/60 s, so runs repeat exactly.
//
// Every frame steps the application; the picture is drawn only when it differs from the last
// drawn one (SceneDrawer::DrawFrameIfChanged). A window whose picture stands still and whose
// application has nothing due sleeps until input or the next wake-up (at most MaxIdleSeconds);
// when it wakes it first runs frames through the time it slept, without drawing, so the
// fixed step, the game clock and every timer see time pass exactly as if it had run all along.
// When nothing at all is due (a still screen, a stopped clock) it sleeps until input, and that
// time is not played back: nothing would have happened in it.
//
// Script commands (coordinates in screen pixels, y down):
//   tap X Y            press and release at once, without a frame between
//   press / move / release X Y
//   key back           the device back key
//   key 0-9|backspace|enter   a key typed on a keyboard (text entries)
//   wait SECONDS       frames of 1/60 s (the last one shorter) until SECONDS have passed
//   frames N           N frames of 1/60 s
//   idle SECONDS       frames on the real clock, paced at the application's frame rate, until
//                      SECONDS of wall-clock time have passed: network exchanges and other
//                      real-time waits can finish (the run no longer repeats exactly)
//   screenshot FILE    draws the current state (the clock does not move) and writes a PNG;
//                      missing folders are created
//   resize W H         a new screen size (landscape when W > H)
//   dump               the active objects as JSON lines on the output
//   quit               ends the run (the rest of the script is not played)
// A script can also be played in a window, on the real clock: `wait` and `idle` let the window
// run that long, `frames N` until N more frames have run, and `resize` asks the window to take
// the size and goes on once it has (the window system reports it as it would a user's drag).
class HostLoop {
public:
    static constexpr double FrameSeconds = 1.0 / 60.0;
    // The longest single wait a script may ask for; a typo of a few zeros must not hang a test.
    static constexpr long long MaxScriptSeconds = 3600;
    // The longest a window sleeps without a frame while a wake-up is due, so that the frames it
    // plays back when it wakes stay a short burst.
    static constexpr double MaxIdleSeconds = 2.0;
    // The longest frame, in frame intervals, of the time a sleeping window plays back when it
    // wakes: short enough that a frame holds no more fixed steps than the frame loop runs in one.
    static constexpr double CatchUpIntervals = 4;
    // How long a window script waits for the window to take a size it asked for.
    static constexpr double ResizeTimeoutSeconds = 5.0;

    HostLoop(Backend& backend, IHostedApplication& app, rt::Scene& scene, std::ostream& output);

    // Fills the atlas (PrepareAtlas) and starts the application. Called by the runs below
    // when not done yet.
    void Start();

    // Window mode: runs until the window is closed or the application quits, or, with a script,
    // until the script has been played. Returns 0; a failing script command throws commandscript::Error.
    int RunWindow(const std::vector<commandscript::Command>& script = {});
    // Headless: runs the commands in order; throws commandscript::Error for a command that fails.
    void RunScript(const std::vector<commandscript::Command>& commands);
    // The commands a script may use; more can be defined before the script is parsed.
    commandscript::CommandSet& Commands() { return commands_; }

    // One frame: the application's frame, then drawing when the picture changed.
    void Frame(double realDelta);
    // Runs whole frames of 1/60 s (the last one shorter) until `seconds` have passed.
    void Advance(double seconds);
    // Runs frames on the real clock until `seconds` of wall-clock time have passed.
    void Idle(double seconds);
    // Draws the current state into the screen picture, changed or not (screenshots).
    void Draw();
    void Resize(int width, int height);
    void RequestQuit() { quit_ = true; }
    bool QuitRequested() const { return quit_ || app_.WantsToQuit(); }
    // Frames stepped, and of them the frames drawn.
    uint64_t FrameCount() const { return frames_; }
    uint64_t DrawnFrameCount() const { return drawnFrames_; }

    // One window event (input, size, minimise); for hosts that run their own loop (the browser).
    void HandleEvent(const SDL_Event& event, bool& paused);

    // Raised after every frame (not after the frames a window runs to catch up after a sleep).
    Event<> OnFrame;
    // Raised with the new screen size in pixels (start-up included), for the screen device.
    Event<int, int> OnScreenSize;

private:
    // What a window script waits for before its next command.
    struct Hold {
        double until = -1;       // real-clock seconds of the window loop
        uint64_t frames = 0;     // FrameCount() to reach
        int width = 0, height = 0;  // a window size asked for
        double sizeDeadline = 0;
    };
    void DefineCommands();
    // Steps the application by one frame without drawing.
    void Step(double realDelta);
    void RefreshScreenSize();
    rt::Vec2 WindowToScreen(int x, int y) const;
    double WindowClock() const;
    // Window script: runs the commands until one must wait; false once the script is over.
    bool PlayWindowScript(const std::vector<commandscript::Command>& script, size_t& next);
    bool Holding();

    Backend& backend_;
    IHostedApplication& app_;
    rt::Scene& scene_;
    std::ostream& output_;
    commandscript::CommandSet commands_;
    bool started_ = false;
    bool quit_ = false;
    bool mouseDown_ = false;
    bool inWindow_ = false;
    bool presentPending_ = false;
    uint64_t frames_ = 0;
    uint64_t drawnFrames_ = 0;
    std::chrono::steady_clock::time_point windowStart_{};
    Hold hold_;
};

}  // namespace solitaire
