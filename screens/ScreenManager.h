#pragma once
#include <functional>

#include "platform/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Scheduler.h"
#include "platform/ui/ScreenDevice.h"

namespace solitaire::rt {
class FrameLoop;
}

namespace solitaire::screens {

using ui::ScreenOrientation;

// Watches the device screen and tells the layout code when the orientation or the usable width
// changes; answers whether the device is a large screen and whether it is in portrait.
// One per process (Instance()): a component placed in the scene, under the interface root whose
// width it watches. It can also run on its own (tests) through StartWatching().
class ScreenManager : public rt::Component {
public:
    // Raised, without arguments, from the watch loop on the main thread.
    static Event<> OrientationChanged;
    static Event<> ResolutionChanged;

    // The manager created last, or nullptr.
    static ScreenManager* Instance();

    // canvasWidth: the width of the interface root that is watched; when not given, the width of
    // the canvas above the component, or the screen's pixel width.
    explicit ScreenManager(std::function<float()> canvasWidth = {}, ui::IScreenDevice* device = nullptr);
    ~ScreenManager() override;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    bool ignorePlatformScreenOrientation = false;
    float minWidescreenDiagonalInInches = 1000;
    float previousWidth = 0;
    ScreenOrientation previousOrientation = ScreenOrientation::Portrait;
    float safeAreaMinY = 0;
    float safeAreaMaxY = 0;

    // Seconds between two looks at the screen.
    static constexpr double WatchInterval = 0.3;

    // (width² + height²) / dpi² >= threshold². A screen that reports no density counts as a phone.
    bool IsWideScreen() const;
    bool IsPortraitOrientation() const;
    void EnableAutoRotation();
    // Reads the platform's safe area into the cache unless the platform gives an empty one.
    void RefreshSafeArea();

    // Raises both events once, starts the watch loop and, one frame later, turns on automatic
    // rotation on a large screen. The component does this on its first frame.
    void StartWatching(rt::Scheduler& scheduler = rt::Scheduler::Instance());
    // Looks at the screen again whenever the loop comes back from the background.
    void FollowPause(rt::FrameLoop& loop);
    // One look at the screen (also run when the application returns from pause or regains focus).
    void UpdateScreen();
    void OnApplicationPause(bool paused);
    void OnApplicationFocus(bool focused);

    ui::IScreenDevice& Device() const;

    static bool Approximately(float a, float b);

protected:
    void Awake() override;
    void Start() override { StartWatching(); }
    void OnDestroy() override;

private:
    rt::Task<void> WatchLoop();
    rt::Task<void> EnableAutoRotationNextFrame();
    float CanvasWidth() const;

    std::function<float()> canvasWidth_;
    ui::IScreenDevice* device_;
    rt::TaskScope tasks_;
    Subscription<bool> pause_;
    bool attached_ = false;  // placed on a scene object (Awake has run)
};

}  // namespace solitaire::screens
