#pragma once
#include "platform/sdl/HostLoop.h"

#include <functional>

namespace solitaire {

// The host loop in the browser, which owns the frame loop: it calls Step once per display refresh
// (emscripten_set_main_loop on requestAnimationFrame), so nothing waits and no thread is needed.
// The page's life reaches the application the way a phone's does: a hidden page pauses it, a
// shown one resumes it, and before the page goes (hidden or left) every queued write reaches the
// files and the files reach the browser's storage. The browser's back gesture is the back key.
class BrowserLoop {
public:
    struct Hooks {
        // After every frame, and before the files are stored: the database writer's pass.
        std::function<void()> afterFrame;
        // Whether a screen or dialog is open over the table: the page then keeps a step of its
        // own in the history, so that the back gesture closes it and does not leave the page.
        std::function<bool()> somethingOpen;
        // The page's safe area changed while its size did not.
        std::function<void()> insetsChanged;
    };

    BrowserLoop(HostLoop& host, IHostedApplication& app, rt::Scene& scene, Hooks hooks);
    ~BrowserLoop();
    BrowserLoop(const BrowserLoop&) = delete;
    BrowserLoop& operator=(const BrowserLoop&) = delete;

    // Starts the host and hands the loop to the browser. Does not return: the caller's stack is
    // dropped, so everything the frames use must live on the heap.
    [[noreturn]] void Run();

    // One turn of the browser's loop: events, a frame, the writer's pass, the files to storage.
    void Step();
    // The page was hidden (true) or shown again (false).
    void VisibilityChanged(bool hidden);
    // The page is being left (pagehide): what is queued is written and stored now.
    void PageHidden();
    // Another tab of the page plays the game now: what is queued is written and stored, and the
    // loop ends (the page says why).
    void Yield();
    // The browser's back gesture, delivered as the device back key with the next frame's events.
    void BackGesture();
    // The canvas has a new size in pixels (a new pixel ratio) while the page kept its size.
    void ScreenChanged();
    // The page's safe area changed (env(safe-area-inset-*)).
    void InsetsChanged();
    // The scene's active objects as JSON lines (the headless "dump").
    std::string Dump() const;

private:
    // The writer's pass now, then the files to the browser's storage.
    void Persist();
    // Ends the loop and shows the reason on the page; a failure is also logged as an error.
    void Stop(const std::string& reason, bool failure);

    HostLoop& host_;
    IHostedApplication& app_;
    rt::Scene& scene_;
    Hooks hooks_;
    bool paused_ = false;
    bool stopped_ = false;
    double lastSeconds_ = 0;
};

// Tells the player that the game could not start, with a way to try again (the caller logs the
// details for the console).
void ShowStartFailure();
// Goes back past the page in the browser's history (the player chose to leave the game).
void LeavePage();
// Routes the logger's lines to the browser console by level (errors as console errors).
void SendLogToBrowserConsole();
// The safe area of the page (CSS env(safe-area-inset-*)) in canvas pixels: left, top, right, bottom.
struct PageInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
};
PageInsets ReadPageInsets();
// The page's screen pixels per CSS pixel (window.devicePixelRatio).
float ReadPixelRatio();

}  // namespace solitaire
