#include "platform/web/BrowserLoop.h"

#include "platform/Log.h"
#include "platform/sdl/SceneDump.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <exception>
#include <sstream>
#include <string>

namespace solitaire {

// The page's side (platform/web/page.js) keeps the files' storage, the frame statistics and the
// page's messages; these are the calls into it.
EM_JS(void, solitaire_page_store_files, (int urgent), { Module.solitairePage.storeFiles(!!urgent); });
EM_JS(void, solitaire_page_frame_done, (double startMs, double workMs), {
    Module.solitairePage.frameDone(startMs, workMs);
});
EM_JS(void, solitaire_page_stopped, (const char* reason), { Module.solitairePage.stopped(UTF8ToString(reason)); });
EM_JS(void, solitaire_page_failed, (), { Module.solitairePage.failed(); });
EM_JS(double, solitaire_page_inset, (int side), { return Module.solitairePage.inset(side); });
EM_JS(double, solitaire_page_pixel_ratio, (), { return window.devicePixelRatio || 1; });
EM_JS(void, solitaire_page_set_open, (int open), { Module.solitairePage.setOpen(!!open); });
EM_JS(void, solitaire_page_leave, (), { Module.solitairePage.leave(); });
EM_JS(void, solitaire_page_console, (int level, const char* line), {
    var text = UTF8ToString(line);
    if (level >= 4) console.error(text);
    else if (level >= 2) console.warn(text);
    else console.log(text);
});

namespace {
BrowserLoop* current = nullptr;

void StepCurrent() {
    if (current) current->Step();
}
}  // namespace

// Called by page.js from the page's own events.
extern "C" {
EMSCRIPTEN_KEEPALIVE void solitaire_page_hidden() {
    if (current) current->PageHidden();
}
EMSCRIPTEN_KEEPALIVE void solitaire_visibility_changed(int hidden) {
    if (current) current->VisibilityChanged(hidden != 0);
}
EMSCRIPTEN_KEEPALIVE void solitaire_page_yield() {
    if (current) current->Yield();
}
EMSCRIPTEN_KEEPALIVE void solitaire_back_gesture() {
    if (current) current->BackGesture();
}
EMSCRIPTEN_KEEPALIVE void solitaire_screen_changed() {
    if (current) current->ScreenChanged();
}
EMSCRIPTEN_KEEPALIVE void solitaire_insets_changed() {
    if (current) current->InsetsChanged();
}
// The scene as JSON lines, as the headless "dump" command prints it (for diagnostics and tests).
EMSCRIPTEN_KEEPALIVE const char* solitaire_scene_dump() {
    static std::string text;
    text = current ? current->Dump() : std::string();
    return text.c_str();
}
}

BrowserLoop::BrowserLoop(HostLoop& host, IHostedApplication& app, rt::Scene& scene, Hooks hooks)
    : host_(host), app_(app), scene_(scene), hooks_(std::move(hooks)) {
    current = this;
}

BrowserLoop::~BrowserLoop() {
    if (current == this) current = nullptr;
}

void BrowserLoop::Run() {
    host_.Start();
    lastSeconds_ = emscripten_get_now() / 1000.0;
    // 0 frames per second: the browser's own pace (requestAnimationFrame), which also stops
    // while the page is hidden. The last argument drops this call's stack instead of returning.
    emscripten_set_main_loop(&StepCurrent, 0, 1);
    // Not reached.
    std::terminate();
}

void BrowserLoop::Step() {
    if (stopped_) return;
    const double startMs = emscripten_get_now();
    try {
        SDL_Event event;
        while (SDL_PollEvent(&event)) host_.HandleEvent(event, paused_);
        if (host_.QuitRequested()) {
            app_.Quit();
            Persist();
            Stop("The game has ended. Reload the page to play again.", false);
            return;
        }
        const double now = startMs / 1000.0;
        // A stall (a busy tab, a debugger) counts as one slow frame, as in the window.
        const double delta = std::clamp(now - lastSeconds_, 0.0, 0.25);
        lastSeconds_ = now;
        if (paused_) return;
        host_.Frame(delta);
        if (hooks_.afterFrame) hooks_.afterFrame();
        if (hooks_.somethingOpen) solitaire_page_set_open(hooks_.somethingOpen() ? 1 : 0);
        solitaire_page_store_files(0);
    } catch (const std::exception& e) {
        // The desktop program ends with the message; the page stops its loop and shows it.
        Stop(std::string("The game stopped: ") + e.what(), true);
        return;
    }
    solitaire_page_frame_done(startMs, emscripten_get_now() - startMs);
}

void BrowserLoop::Persist() {
    if (hooks_.afterFrame) hooks_.afterFrame();
    solitaire_page_store_files(1);
}

void BrowserLoop::VisibilityChanged(bool hidden) {
    if (stopped_) return;
    if (hidden && !paused_) {
        // Input that arrived since the last frame is the player's last step: it counts.
        Step();
        paused_ = true;
        app_.Pause();
        Persist();
    } else if (!hidden && paused_) {
        paused_ = false;
        // The game's clock gets no ticks while the page is away: it resumes where it stopped.
        lastSeconds_ = emscripten_get_now() / 1000.0;
        app_.Resume();
    }
}

void BrowserLoop::PageHidden() {
    if (stopped_) return;
    if (!paused_) {
        Step();
        if (stopped_) return;
        paused_ = true;
        app_.Pause();
    }
    Persist();
}

void BrowserLoop::Yield() {
    if (stopped_) return;
    if (!paused_) {
        paused_ = true;
        app_.Pause();
    }
    Persist();
    stopped_ = true;
    emscripten_cancel_main_loop();
}

void BrowserLoop::BackGesture() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = SDLK_AC_BACK;
    event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&event);
}

void BrowserLoop::ScreenChanged() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    SDL_PushEvent(&event);
}

void BrowserLoop::InsetsChanged() {
    if (hooks_.insetsChanged) hooks_.insetsChanged();
    ScreenChanged();  // a frame lays the interface out anew
}

void BrowserLoop::Stop(const std::string& reason, bool failure) {
    stopped_ = true;
    emscripten_cancel_main_loop();
    if (failure) {
        // The details are the developer's: the console has them, the player gets words of their own.
        Logger::Error(LogGroups::System, reason);
        solitaire_page_failed();
        return;
    }
    solitaire_page_stopped(reason.c_str());
}

std::string BrowserLoop::Dump() const {
    std::ostringstream out;
    DumpScene(scene_, out);
    return out.str();
}

void ShowStartFailure() { solitaire_page_failed(); }
void LeavePage() { solitaire_page_leave(); }

void SendLogToBrowserConsole() {
    Logger::SetSink([](LogLevel level, const std::string& line) { solitaire_page_console(int(level), line.c_str()); });
}

PageInsets ReadPageInsets() {
    return PageInsets{float(solitaire_page_inset(0)), float(solitaire_page_inset(1)), float(solitaire_page_inset(2)),
                      float(solitaire_page_inset(3))};
}

float ReadPixelRatio() { return float(solitaire_page_pixel_ratio()); }

}  // namespace solitaire
