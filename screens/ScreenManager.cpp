/*
 * Watches the screen's width and orientation, raises static events when they change, and turns on
 * auto-rotation for large screens. The object works on its own with a given width source, or as a
 * component that asks its canvas. After StartWatching a timed loop polls through UpdateScreen;
 * resuming and regaining focus call the same method, and the remembered values keep one change
 * from being reported twice.
 */
#include "screens/ScreenManager.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/FrameLoop.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "screens/ORVScreen.h"

namespace solitaire::screens {

Event<> ScreenManager::OrientationChanged;
Event<> ScreenManager::ResolutionChanged;

namespace {
ScreenManager* instance = nullptr;
}

ScreenManager* ScreenManager::Instance() { return instance; }

ScreenManager::ScreenManager(std::function<float()> canvasWidth, ui::IScreenDevice* device)
    : canvasWidth_(std::move(canvasWidth)), device_(device) {
    previousWidth = CanvasWidth();
    instance = this;
}

ScreenManager::~ScreenManager() {
    // A newer manager may have become the instance, and it must stay.
    if (instance == this) instance = nullptr;
}

void ScreenManager::Awake() {
    attached_ = true;
    // The canvas can be asked only once attached_ is set, so the width from the constructor may be
    // out of date.
    previousWidth = CanvasWidth();
    instance = this;
}

void ScreenManager::OnDestroy() {
    // The watch loop has no end of its own and uses this object, so it must not outlive it.
    tasks_.Clear();
    pause_.Reset();
    if (instance == this) instance = nullptr;
}

void ScreenManager::FollowPause(rt::FrameLoop& loop) {
    pause_ = Subscription<bool>(loop.OnPauseChanged, [this](bool paused) { OnApplicationPause(paused); });
}

ui::IScreenDevice& ScreenManager::Device() const { return device_ ? *device_ : ui::Screen::Device(); }

float ScreenManager::CanvasWidth() const {
    if (canvasWidth_) return canvasWidth_();
    if (attached_)
        if (auto* canvas = ui::Canvas::Of(Owner())) return canvas->Size().x;
    return float(Device().Width());
}

// 1080 and 1080.001 count as equal: the gap is below 0.00108. The floor is needed because the test
// is strict: for 0 and 0 the relative part is 0, and 0 < 0 would fail.
bool ScreenManager::Approximately(float a, float b) {
    // Relative tolerance of one part in a million, with a floor for values near zero.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8 * 1.17549435e-38f);
}

// Compares squares to avoid a root: 1536 x 2048 at 264 dpi is 2560 pixels, about 9.7 inches,
// across. A density of zero, below zero or NaN counts as not wide.
bool ScreenManager::IsWideScreen() const {
    float dpi = ORVScreen::CorrectedDpi(Device().DeviceModel(), Device().Dpi());
    if (!(dpi > 0)) return false;
    double w = Device().Width(), h = Device().Height();
    double diagonalSquared = (w * w + h * h) / (double(dpi) * dpi);
    return diagonalSquared >= double(minWidescreenDiagonalInInches) * minWidescreenDiagonalInInches;
}

bool ScreenManager::IsPortraitOrientation() const {
    if (ignorePlatformScreenOrientation) return Device().Width() < Device().Height();
    auto o = Device().Orientation();
    return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown ||
           o == ScreenOrientation::Unknown;
}

void ScreenManager::RefreshSafeArea() {
    auto area = Device().SafeArea();
    bool empty = Approximately(area.x, 0) && Approximately(area.y, 0) && Approximately(area.width, 0) &&
                 Approximately(area.height, 0);
    // An all-zero area leaves the last known edges in place.
    if (empty) return;
    safeAreaMinY = area.MinY();
    safeAreaMaxY = area.MaxY();
}

void ScreenManager::EnableAutoRotation() {
    auto& device = Device();
    device.SetOrientation(ScreenOrientation::AutoRotation);
    device.SetAutorotate(ScreenOrientation::LandscapeLeft, true);
    device.SetAutorotate(ScreenOrientation::LandscapeRight, true);
    device.SetAutorotate(ScreenOrientation::Portrait, true);
    // Must come before the next call, which reads safeAreaMaxY: height 2000 and edge 1900 leave
    // 100 at the top, so upside-down is switched off.
    RefreshSafeArea();
    // Upside-down portrait would put a top cut-out at the bottom edge.
    device.SetAutorotate(ScreenOrientation::PortraitUpsideDown, !(float(device.Height()) - safeAreaMaxY > 0));
    device.SetOrientation(ScreenOrientation::AutoRotation);
}

void ScreenManager::StartWatching(rt::Scheduler& scheduler) {
    ResolutionChanged.Raise();
    OrientationChanged.Raise();
    tasks_.Start(WatchLoop(), "ScreenManager watch", scheduler);
    tasks_.Start(EnableAutoRotationNextFrame(), "ScreenManager auto rotation", scheduler);
}

void ScreenManager::UpdateScreen() {
    float width = CanvasWidth();
    if (!Approximately(width, previousWidth)) {
        // Remembered before the event is raised, so a handler that calls UpdateScreen again finds
        // no change.
        previousWidth = width;
        ResolutionChanged.Raise();
    }
    auto orientation = Device().Orientation();
    if (orientation != ScreenOrientation::Unknown && orientation != previousOrientation) {
        previousOrientation = orientation;
        OrientationChanged.Raise();
    }
}

void ScreenManager::OnApplicationPause(bool paused) {
    if (!paused) UpdateScreen();
}

void ScreenManager::OnApplicationFocus(bool focused) {
    if (focused) UpdateScreen();
}

rt::Task<void> ScreenManager::WatchLoop() {
    // Real time: a paused game clock must not stop the layout from following the screen.
    for (;;) {
        co_await rt::WaitRealSeconds(WatchInterval);
        UpdateScreen();
    }
}

rt::Task<void> ScreenManager::EnableAutoRotationNextFrame() {
    co_await rt::NextFrame();
    if (IsWideScreen()) EnableAutoRotation();
}

}  // namespace solitaire::screens
