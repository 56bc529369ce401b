#include "platform/sdl/HostLoop.h"

#include "platform/Log.h"
#include "platform/sdl/SceneDump.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <thread>

namespace solitaire {

namespace {

// The keys the game takes from a keyboard (text entries and keyboard play), as
// Scene::TypedKey passes them.
char TypedKeyOf(SDL_Keycode key, Uint16 modifiers) {
    if (modifiers & KMOD_CTRL) {
        if (key == SDLK_y || (key == SDLK_z && (modifiers & KMOD_SHIFT))) return rt::Keys::Redo;
        if (key == SDLK_z) return rt::Keys::Undo;
    }
    if (modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return 0;  // shortcuts of the window system
    if (key == SDLK_TAB) return (modifiers & KMOD_SHIFT) ? rt::Keys::BackTab : rt::Keys::Tab;
    if (key >= SDLK_0 && key <= SDLK_9) return char('0' + (key - SDLK_0));
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return char('1' + (key - SDLK_KP_1));
    switch (key) {
        case SDLK_KP_0: return '0';
        case SDLK_BACKSPACE: return '\b';
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return '\n';
        case SDLK_SPACE: return ' ';
        case SDLK_LEFT: return rt::Keys::Left;
        case SDLK_RIGHT: return rt::Keys::Right;
        case SDLK_UP: return rt::Keys::Up;
        case SDLK_DOWN: return rt::Keys::Down;
        case SDLK_PAGEUP: return rt::Keys::PageUp;
        case SDLK_PAGEDOWN: return rt::Keys::PageDown;
        case SDLK_HOME: return rt::Keys::Home;
        case SDLK_END: return rt::Keys::End;
        case SDLK_d: return 'd';
        case SDLK_u: return 'u';
        case SDLK_r: return 'r';
        case SDLK_h: return 'h';
        case SDLK_n: return 'n';
        default: return 0;
    }
}

// A held key repeats only where repeating is harmless: walking the selection, typing digits.
// A held Enter must not pick a card up and drop it again, nor a held U undo the whole game.
bool Repeats(char typed) {
    return (typed >= '0' && typed <= '9') || typed == '\b' || typed == rt::Keys::Left || typed == rt::Keys::Right ||
           typed == rt::Keys::Up || typed == rt::Keys::Down || typed == rt::Keys::Tab || typed == rt::Keys::BackTab ||
           typed == rt::Keys::PageUp || typed == rt::Keys::PageDown;
}

}  // namespace

HostLoop::HostLoop(Backend& backend, IHostedApplication& app, rt::Scene& scene, std::ostream& output)
    : backend_(backend), app_(app), scene_(scene), output_(output) {
    DefineCommands();
    // Fingers and script taps count their double clicks as the system's mouse does.
    if (const char* ms = SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME); ms && std::atoi(ms) > 0)
        scene_.DoubleClickSeconds = std::atoi(ms) / 1000.0;
    if (const char* px = SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS); px && std::atoi(px) > 0)
        scene_.DoubleClickRadius = float(std::atoi(px));
}

void HostLoop::Start() {
    if (started_) return;
    started_ = true;
    Renderer& renderer = backend_.GetRenderer();
    scene_.SetScreenSize({float(renderer.Width()), float(renderer.Height())});
    OnScreenSize(renderer.Width(), renderer.Height());
    // Built before the first drawing: the application's first frame may still add to it.
    app_.PrepareAtlas(backend_.GetAtlas());
    app_.Start();
}

void HostLoop::Step(double realDelta) {
    Start();
    app_.Frame(realDelta);
    ++frames_;
}

void HostLoop::Frame(double realDelta) {
    Step(realDelta);
    backend_.GetAtlas().Build(backend_.GetRenderer().Get());
    if (backend_.Drawer().DrawFrameIfChanged(scene_)) {
        ++drawnFrames_;
        backend_.GetRenderer().EndFrame();
        backend_.Text().EndFrame();
        presentPending_ = false;
    } else if (presentPending_) {
        backend_.GetRenderer().EndFrame();
        presentPending_ = false;
    }
    OnFrame();
}

void HostLoop::Draw() {
    backend_.GetAtlas().Build(backend_.GetRenderer().Get());
    backend_.Drawer().DrawFrame(scene_);
}

void HostLoop::Advance(double seconds) {
    // Whole frames, then the remainder, so "wait 0.25" is 15 frames and "wait 0.01" one short one.
    double left = seconds;
    while (left > 1e-9 && !QuitRequested()) {
        double step = std::min(FrameSeconds, left);
        if (left - step < 1e-9) step = left;
        Frame(step);
        left -= step;
    }
}

void HostLoop::Idle(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto last = start;
    while (!QuitRequested()) {
        auto now = Clock::now();
        if (now >= end) break;
        // A slow frame counts as one long frame, as in the window, never as a jump.
        Frame(std::min(std::chrono::duration<double>(now - last).count(), 0.25));
        last = now;
        auto target = std::chrono::duration<double>(std::clamp(app_.FrameInterval(), 1.0 / 240, 1.0));
        auto next = std::min(now + std::chrono::duration_cast<Clock::duration>(target), end);
        if (Clock::now() < next) std::this_thread::sleep_until(next);
    }
}

void HostLoop::Resize(int width, int height) {
    // A window may take the size later; its size event then tells the scene again.
    backend_.GetRenderer().Resize(width, height);
    RefreshScreenSize();
}

void HostLoop::RefreshScreenSize() {
    Renderer& renderer = backend_.GetRenderer();
    scene_.SetScreenSize({float(renderer.Width()), float(renderer.Height())});
    OnScreenSize(renderer.Width(), renderer.Height());
}

void HostLoop::DefineCommands() {
    using A = commandscript::Arg;
    auto point = [](const commandscript::Command& c) { return rt::Vec2{float(c.Number(0)), float(c.Number(1))}; };
    commands_.Define("tap", {A::Number, A::Number}, "tap X Y", [this, point](const commandscript::Command& c) {
        scene_.PointerDown(point(c));
        scene_.PointerUp(point(c));
    });
    commands_.Define("press", {A::Number, A::Number}, "press X Y",
                     [this, point](const commandscript::Command& c) { scene_.PointerDown(point(c)); });
    commands_.Define("move", {A::Number, A::Number}, "move X Y",
                     [this, point](const commandscript::Command& c) { scene_.PointerMove(point(c)); });
    commands_.Define("release", {A::Number, A::Number}, "release X Y",
                     [this, point](const commandscript::Command& c) { scene_.PointerUp(point(c)); });
    commands_.Define("key", {A::Word},
                     "key back|0-9|backspace|enter|space|left|right|up|down|tab|shift+tab|pageup|pagedown|home|end|"
                     "d|u|r|h|n|ctrl+z|ctrl+y|ctrl+shift+z",
                     [this](const commandscript::Command& c) {
        static const std::map<std::string, char> named{
            {"backspace", '\b'},         {"enter", '\n'},           {"space", ' '},
            {"left", rt::Keys::Left},    {"right", rt::Keys::Right}, {"up", rt::Keys::Up},
            {"down", rt::Keys::Down},    {"ctrl+z", rt::Keys::Undo}, {"d", 'd'},
            {"u", 'u'},                  {"h", 'h'},                 {"n", 'n'},
            {"r", 'r'},                  {"ctrl+y", rt::Keys::Redo}, {"ctrl+shift+z", rt::Keys::Redo},
            {"tab", rt::Keys::Tab},      {"shift+tab", rt::Keys::BackTab},
            {"pageup", rt::Keys::PageUp}, {"pagedown", rt::Keys::PageDown},
            {"home", rt::Keys::Home},    {"end", rt::Keys::End}};
        const std::string& key = c.args[0];
        if (key == "back") scene_.BackKey();
        else if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') scene_.TypedKey(key[0]);
        else if (auto it = named.find(key); it != named.end()) scene_.TypedKey(it->second);
        else
            throw std::runtime_error("unknown key \"" + key +
                                     "\" (keys: back, 0 to 9, backspace, enter, space, left, right, up, down, tab, "
                                     "shift+tab, pageup, pagedown, home, end, d, u, r, h, n, ctrl+z, ctrl+y, "
                                     "ctrl+shift+z)");
    });
    commands_.Define("wheel", {A::Number, A::Number, A::Number}, "wheel X Y STEPS",
                     [this, point](const commandscript::Command& c) { scene_.Wheel(point(c), float(c.Number(2))); });
    commands_.Define("wait", {A::Number}, "wait SECONDS", [this](const commandscript::Command& c) {
        if (c.Number(0) < 0) throw std::runtime_error("cannot wait a negative time");
        if (c.Number(0) > MaxScriptSeconds) throw std::runtime_error("at most 3600 seconds at a time");
        if (inWindow_)
            hold_.until = WindowClock() + c.Number(0);
        else
            Advance(c.Number(0));
    });
    commands_.Define("frames", {A::Size}, "frames N", [this](const commandscript::Command& c) {
        if (c.Integer(0) > MaxScriptSeconds * 60) throw std::runtime_error("at most 216000 frames at a time");
        if (inWindow_) {
            hold_.frames = frames_ + uint64_t(c.Integer(0));
            return;
        }
        for (long long i = 0; i < c.Integer(0) && !QuitRequested(); ++i) Frame(FrameSeconds);
    });
    commands_.Define("idle", {A::Number}, "idle SECONDS", [this](const commandscript::Command& c) {
        if (c.Number(0) < 0) throw std::runtime_error("cannot idle a negative time");
        if (c.Number(0) > MaxScriptSeconds) throw std::runtime_error("at most 3600 seconds at a time");
        if (inWindow_)
            hold_.until = WindowClock() + c.Number(0);
        else
            Idle(c.Number(0));
    });
    commands_.Define("screenshot", {A::Path}, "screenshot FILE.png", [this](const commandscript::Command& c) {
        std::filesystem::path path(c.args[0]);
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        // What the screen shows now, input since the last frame included; the clock does not move.
        Draw();
        std::string error;
        if (!backend_.GetRenderer().SaveScreenshot(path.string(), &error)) throw std::runtime_error(error);
    });
    commands_.Define("resize", {A::Size, A::Size}, "resize W H", [this](const commandscript::Command& c) {
        if (c.Integer(0) > 8192 || c.Integer(1) > 8192) throw std::runtime_error("at most 8192 x 8192 pixels");
        Resize(int(c.Integer(0)), int(c.Integer(1)));
        if (inWindow_) {
            hold_.width = int(c.Integer(0));
            hold_.height = int(c.Integer(1));
            hold_.sizeDeadline = WindowClock() + ResizeTimeoutSeconds;
        }
    });
    commands_.Define("dump", {}, "dump", [this](const commandscript::Command&) { DumpScene(scene_, output_); });
    commands_.Define("quit", {}, "quit", [this](const commandscript::Command&) { RequestQuit(); });
}

void HostLoop::RunScript(const std::vector<commandscript::Command>& commands) {
    Start();
    for (const commandscript::Command& command : commands) {
        if (QuitRequested()) break;
        commands_.Run(command);
    }
    app_.Quit();
}

rt::Vec2 HostLoop::WindowToScreen(int x, int y) const {
    // On high-density displays the drawable has more pixels than the window has points.
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(backend_.GetRenderer().Window(), &windowW, &windowH);
    const Renderer& renderer = backend_.GetRenderer();
    return {float(x) * renderer.Width() / std::max(1, windowW), float(y) * renderer.Height() / std::max(1, windowH)};
}

void HostLoop::HandleEvent(const SDL_Event& event, bool& paused) {
    switch (event.type) {
        case SDL_QUIT: RequestQuit(); break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown_ = true;
                // The system counts a double click by its own time and distance.
                scene_.PointerDown(WindowToScreen(event.button.x, event.button.y), 0, event.button.clicks);
            }
            break;
        case SDL_MOUSEMOTION:
            // Unpressed, the move reaches no card; it still tells the table the mouse is in use.
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                scene_.PointerMove(WindowToScreen(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                scene_.PointerUp(WindowToScreen(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEWHEEL: {
            // Positive y turns the wheel away from the player; some mice turn it the other way.
            float steps = event.wheel.preciseY;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            if (steps != 0) scene_.Wheel(WindowToScreen(event.wheel.mouseX, event.wheel.mouseY), steps);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Renderer& r = backend_.GetRenderer();
            rt::Vec2 at{event.tfinger.x * r.Width(), event.tfinger.y * r.Height()};
            // Pointer 0 is the mouse; fingers take the numbers after it.
            int pointer = 1 + int(event.tfinger.fingerId % 16);
            if (event.type == SDL_FINGERDOWN) scene_.PointerDown(at, pointer);
            else if (event.type == SDL_FINGERMOTION) scene_.PointerMove(at, pointer);
            else scene_.PointerUp(at, pointer);
            break;
        }
        case SDL_KEYDOWN:
            if (!event.key.repeat && (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
                scene_.BackKey();
            else if (char typed = TypedKeyOf(event.key.keysym.sym, event.key.keysym.mod);
                     typed && (!event.key.repeat || Repeats(typed)))
                scene_.TypedKey(typed);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (backend_.GetRenderer().RefreshSize()) RefreshScreenSize();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    // The window system lost the picture: show the last frame again.
                    presentPending_ = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!paused) {
                        paused = true;
                        app_.Pause();
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    presentPending_ = true;
                    if (paused) {
                        paused = false;
                        app_.Resume();
                    }
                    break;
                default: break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The pictures of the render targets are gone: the next frame draws them again.
            backend_.Drawer().Invalidate();
            break;
        default: break;
    }
}

double HostLoop::WindowClock() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - windowStart_).count();
}

bool HostLoop::Holding() {
    if (hold_.until >= 0) {
        if (WindowClock() < hold_.until) return true;
        hold_.until = -1;
    }
    if (frames_ < hold_.frames) return true;
    if (hold_.width > 0) {
        int w = 0, h = 0;
        SDL_GetWindowSize(backend_.GetRenderer().Window(), &w, &h);
        if (w != hold_.width || h != hold_.height) {
            if (WindowClock() < hold_.sizeDeadline) return true;
            std::string asked = std::to_string(hold_.width) + "x" + std::to_string(hold_.height);
            hold_ = Hold{};
            throw std::runtime_error("the window did not take the size " + asked + " (it is " + std::to_string(w) + "x" +
                                     std::to_string(h) + ")");
        }
        // The size event may still be on its way: the scene learns the size now, and the
        // script goes on after a frame laid out for it.
        if (backend_.GetRenderer().RefreshSize()) RefreshScreenSize();
        hold_.width = hold_.height = 0;
        hold_.frames = frames_ + 1;
        return true;
    }
    return false;
}

bool HostLoop::PlayWindowScript(const std::vector<commandscript::Command>& script, size_t& next) {
    while (!QuitRequested()) {
        try {
            if (Holding()) return true;
        } catch (const std::exception& e) {
            throw commandscript::Error(script[next - 1].line, script[next - 1].name + ": " + e.what());
        }
        if (next >= script.size()) return false;
        commands_.Run(script[next++]);
    }
    return false;
}

int HostLoop::RunWindow(const std::vector<commandscript::Command>& script) {
    Start();
    inWindow_ = true;
    hold_ = Hold{};
    windowStart_ = std::chrono::steady_clock::now();
    size_t next = 0;
    bool paused = false;
    // Active: frames at the frame rate, because the last one drew something new or the
    // application has work every frame. Otherwise the window sleeps until `wake` has passed,
    // or, when nothing is due at all, until input comes.
    bool active = true;
    double wake = 0;
    double lastStep = 0;  // the window clock the application has been run to
    while (!QuitRequested()) {
        const double interval = std::clamp(app_.FrameInterval(), 1.0 / 240, 1.0);
        const bool untilInput = !paused && !active && std::isinf(wake);
        const double sleep = paused ? 0.1 : active ? interval : untilInput ? wake : std::min(wake, MaxIdleSeconds);
        double dueAt = lastStep + sleep;
        if (hold_.until >= 0) dueAt = std::min(dueAt, std::max(hold_.until, lastStep));
        double now = WindowClock();
        // Asleep, input and window events end the wait early. Running at the frame rate, they
        // wait for the next frame: a frame for each of them too would double the frames of a drag.
        if (std::isinf(dueAt)) SDL_WaitEvent(nullptr);
        else if (dueAt > now && active && !paused) std::this_thread::sleep_for(std::chrono::duration<double>(dueAt - now));
        else if (dueAt > now) SDL_WaitEventTimeout(nullptr, int(std::ceil(std::min(dueAt - now, 3600.0) * 1000)));
        now = WindowClock();
        if (paused) {
            // A minimised game gets no frames; its clock resumes where it stopped.
            lastStep = now;
        } else if (untilInput) {
            // Nothing was due while it slept: there is no time to play back frame by frame, and
            // the input that woke it starts its effects with a frame of the usual length.
            lastStep = std::max(lastStep, now - interval);
        } else if (!active) {
            // The time slept, in frames without drawing. A stall beyond the planned sleep (a
            // debugger, a dragged window) counts as one slow frame below, as when running.
            // Nothing was due before the wake-up, so the frames may be a few intervals long:
            // the fixed step, the timers and the clocks count their time the same.
            const double catchUpTo = std::min(now, lastStep + sleep + interval);
            while (catchUpTo - lastStep > 1.5 * interval && !QuitRequested()) {
                const double step = std::min(CatchUpIntervals * interval, catchUpTo - lastStep - interval);
                Step(step);
                lastStep += step;
            }
        }
        SDL_Event event;
        while (SDL_PollEvent(&event)) HandleEvent(event, paused);
        if (QuitRequested()) break;
        if (paused) {
            lastStep = WindowClock();
            continue;
        }
        now = WindowClock();
        const uint64_t drawn = drawnFrames_;
        Frame(std::min(now - lastStep, 0.25));
        lastStep = now;
        // Asked only when nothing else keeps the frames coming: the question walks the scene.
        active = drawnFrames_ != drawn || mouseDown_;
        if (!active) {
            wake = app_.SecondsUntilWake();
            active = wake <= 0;
        }
        if (script.empty()) continue;
        const size_t played = next;
        if (!PlayWindowScript(script, next)) RequestQuit();
        // A command's touches come with no window event to wake the loop: the next frame is due.
        if (next != played) active = true;
    }
    app_.Quit();
    inWindow_ = false;
    return 0;
}

}  // namespace solitaire
