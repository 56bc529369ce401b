#pragma once
#include "app/Showcase.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/FrameLoop.h"
#include "platform/runtime/SceneClaim.h"
#include "platform/sdl/HostLoop.h"

#include <memory>
#include <string>

namespace solitaire {

// The application object the program runs until the game's table replaces it: the runtime's
// frame loop on a clock the host moves, showing the showcase screen.
class ShowcaseApp : public IHostedApplication {
public:
    ShowcaseApp(std::string fontPath, std::string boldFontPath);
    ~ShowcaseApp() override;

    void PrepareAtlas(Atlas& atlas) override;
    void Start() override;
    void Frame(double realDelta) override;
    void Pause() override { loop_.Pause(); }
    void Resume() override { loop_.Resume(); }
    void Quit() override { loop_.RequestQuit(); }
    bool WantsToQuit() const override { return loop_.QuitRequested(); }
    double FrameInterval() const override { return loop_.TargetFrameInterval(); }
    double SecondsUntilWake() override { return loop_.SecondsUntilNextWake(); }

    rt::FrameLoop& Loop() { return loop_; }
    Showcase* Screen() { return showcase_.get(); }

private:
    rt::SceneClaim sceneClaim_{"the showcase"};  // first: nothing is built before the scene is ours
    std::string fontPath_, boldFontPath_;
    rt::ManualClock clock_;
    rt::FrameLoop loop_;
    std::unique_ptr<Showcase> showcase_;
};

}  // namespace solitaire
