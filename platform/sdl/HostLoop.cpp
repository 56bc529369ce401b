#include "platform/sdl/HostLoop.h"

#include "platform/Log.h"
#include "platform/sdl/SceneDump.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <thread>

HostLoop::HostLoop(Backend& backend, IHostedApplication& app, rt::Scene& scene, std::ostream& output)
    : backend_(backend), app_(app), scene_(scene), output_(output) {
    DefineCommands();
}

void HostLoop::Start() {
    if (started_) return;
    started_ = true;
    Renderer& renderer = backend_.GetRenderer();
    scene_.SetScreenSize({float(renderer.Width()), float(renderer.Height())});
    OnScreenSize(renderer.Width(), renderer.Height());
    app_.PrepareAtlas(backend_.GetAtlas());
    backend_.GetAtlas().Build(renderer.Get());
    app_.Start();
}

void HostLoop::Frame(double realDelta) {
    Start();
    app_.Frame(realDelta);
    ++frames_;
    Draw();
    backend_.GetRenderer().EndFrame();
    backend_.Text().EndFrame();
    OnFrame();
}

void HostLoop::Draw() { backend_.Drawer().DrawFrame(scene_); }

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
    Renderer& renderer = backend_.GetRenderer();
    renderer.Resize(width, height);
    scene_.SetScreenSize({float(renderer.Width()), float(renderer.Height())});
    OnScreenSize(renderer.Width(), renderer.Height());
}

void HostLoop::DefineCommands() {
    using A = ScriptArg;
    auto point = [](const ScriptCommand& c) { return rt::Vec2{float(c.Number(0)), float(c.Number(1))}; };
    commands_.Define("tap", {A::Number, A::Number}, "tap X Y", [this, point](const ScriptCommand& c) {
        scene_.PointerDown(point(c));
        scene_.PointerUp(point(c));
    });
    commands_.Define("press", {A::Number, A::Number}, "press X Y",
                     [this, point](const ScriptCommand& c) { scene_.PointerDown(point(c)); });
    commands_.Define("move", {A::Number, A::Number}, "move X Y",
                     [this, point](const ScriptCommand& c) { scene_.PointerMove(point(c)); });
    commands_.Define("release", {A::Number, A::Number}, "release X Y",
                     [this, point](const ScriptCommand& c) { scene_.PointerUp(point(c)); });
    commands_.Define("key", {A::Word}, "key back", [this](const ScriptCommand& c) {
        if (c.args[0] != "back") throw std::runtime_error("unknown key \"" + c.args[0] + "\" (keys: back)");
        scene_.BackKey();
    });
    commands_.Define("wait", {A::Number}, "wait SECONDS", [this](const ScriptCommand& c) {
        if (c.Number(0) < 0) throw std::runtime_error("cannot wait a negative time");
        if (c.Number(0) > MaxScriptSeconds) throw std::runtime_error("at most 3600 seconds at a time");
        Advance(c.Number(0));
    });
    commands_.Define("frames", {A::Size}, "frames N", [this](const ScriptCommand& c) {
        if (c.Integer(0) > MaxScriptSeconds * 60) throw std::runtime_error("at most 216000 frames at a time");
        for (long long i = 0; i < c.Integer(0) && !QuitRequested(); ++i) Frame(FrameSeconds);
    });
    commands_.Define("idle", {A::Number}, "idle SECONDS", [this](const ScriptCommand& c) {
        if (c.Number(0) < 0) throw std::runtime_error("cannot idle a negative time");
        if (c.Number(0) > MaxScriptSeconds) throw std::runtime_error("at most 3600 seconds at a time");
        Idle(c.Number(0));
    });
    commands_.Define("screenshot", {A::Path}, "screenshot FILE.png", [this](const ScriptCommand& c) {
        std::filesystem::path path(c.args[0]);
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        // What the screen shows now, input since the last frame included; the clock does not move.
        Draw();
        std::string error;
        if (!backend_.GetRenderer().SaveScreenshot(path.string(), &error)) throw std::runtime_error(error);
    });
    commands_.Define("resize", {A::Size, A::Size}, "resize W H", [this](const ScriptCommand& c) {
        if (c.Integer(0) > 8192 || c.Integer(1) > 8192) throw std::runtime_error("at most 8192 x 8192 pixels");
        Resize(int(c.Integer(0)), int(c.Integer(1)));
    });
    commands_.Define("dump", {}, "dump", [this](const ScriptCommand&) { DumpScene(scene_, output_); });
    commands_.Define("quit", {}, "quit", [this](const ScriptCommand&) { RequestQuit(); });
}

void HostLoop::RunScript(const std::vector<ScriptCommand>& commands) {
    Start();
    for (const ScriptCommand& command : commands) {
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
                scene_.PointerDown(WindowToScreen(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_ && event.motion.which != SDL_TOUCH_MOUSEID)
                scene_.PointerMove(WindowToScreen(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                scene_.PointerUp(WindowToScreen(event.button.x, event.button.y));
            }
            break;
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
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    Renderer& renderer = backend_.GetRenderer();
                    if (renderer.RefreshSize()) {
                        scene_.SetScreenSize({float(renderer.Width()), float(renderer.Height())});
                        OnScreenSize(renderer.Width(), renderer.Height());
                    }
                    break;
                }
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!paused) {
                        paused = true;
                        app_.Pause();
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    if (paused) {
                        paused = false;
                        app_.Resume();
                    }
                    break;
                default: break;
            }
            break;
        default: break;
    }
}

int HostLoop::RunWindow() {
    Start();
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool paused = false;
    while (!QuitRequested()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) HandleEvent(event, paused);
        if (QuitRequested()) break;
        auto now = Clock::now();
        double delta = std::chrono::duration<double>(now - last).count();
        last = now;
        if (paused) {
            // A minimised game gets no frames; its clock resumes where it stopped.
            SDL_WaitEventTimeout(nullptr, 100);
            last = Clock::now();
            continue;
        }
        // A long stall (a debugger, a dragged window) counts as one slow frame, not a jump.
        Frame(std::min(delta, 0.25));
        auto spent = Clock::now() - now;
        auto target = std::chrono::duration<double>(std::clamp(app_.FrameInterval(), 1.0 / 240, 1.0));
        if (spent < target) std::this_thread::sleep_for(target - spent);
    }
    app_.Quit();
    return 0;
}
