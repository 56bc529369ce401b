/*
 * Runs the showcase on a frame loop of its own, building it when the loop starts and then, each
 * frame, advancing the clock before the loop steps.
 */
#include "app/ShowcaseApp.h"

namespace solitaire {

ShowcaseApp::ShowcaseApp(std::string fontPath, std::string boldFontPath)
    : fontPath_(std::move(fontPath)), boldFontPath_(std::move(boldFontPath)), loop_(clock_) {
    loop_.InstallAsFrameCounter();
    loop_.SetTargetFrameRate(60);
}

ShowcaseApp::~ShowcaseApp() {
    // The showcase destroys its objects in the loop's scene, so it goes first.
    showcase_.reset();
    sceneClaim_.Release();
}

void ShowcaseApp::PrepareAtlas(Atlas& atlas) { Showcase::AddArt(atlas, fontPath_, boldFontPath_); }

void ShowcaseApp::Start() {
    loop_.OnStart += [this] {
        showcase_ = std::make_unique<Showcase>(loop_.GetScene(), loop_.GetTweener());
        showcase_->Build();
    };
    loop_.Start();
}

void ShowcaseApp::Frame(double realDelta) {
    clock_.Advance(realDelta);
    // Fitted before the step, so the frame already uses a changed screen size.
    if (showcase_) showcase_->FitToScreen();
    loop_.Step();
}

}  // namespace solitaire
