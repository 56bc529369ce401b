#pragma once
#include <functional>

#include "platform/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace solitaire::screens {

// Shifts or grows one element by `padding` while the screen has an unsafe strip at the top (or
// the bottom), and takes it back when the strip goes away; follows OrientationChanged.
class IPhoneXCheck : public rt::Component {
public:
    enum class Mode {
        Position = 0,
        PreferredHeight = 1,
        TopPadding = 2,
        BottomPadding = 3,
        LayoutGroupTopPadding = 4,
        LayoutGroupBottomPadding = 5,
        Height = 6,
        MinHeight = 7
    };
    enum class SafeArea { Unset = 0, Top = 1, Bottom = 2 };

    Mode mode = Mode::Position;
    SafeArea safeArea = SafeArea::Top;
    float padding = 0;
    bool adjustmentEnabled = false;

    // Applies or takes back the adjustment to match the screen now.
    void Check();
    // Whether the watched strip exists (refreshes the screen manager's safe-area cache first).
    bool NeedsAdjustment() const;

protected:
    void Awake() override;
    void OnDestroy() override { subscription_.Reset(); }

private:
    void Adjust(float amount);
    Subscription<> subscription_;
};

// Keeps one edge of an element away from the advertising banner by the banner's height, given in
// density-independent pixels and converted to interface units; follows both screen events.
class UIPaddingInPixels : public rt::Component {
public:
    enum class Mode { TopPadding = 1, LeftPadding = 2, BottomPadding = 3, RightPadding = 4, Height = 5 };

    float smallBannerPadding = 0;
    float bigBannerPadding = 0;
    Mode mode = Mode::BottomPadding;
    rt::Vec2 previousUiOffset{};
    // Whether the banner is the big one; the application connects it to the ad scheduler.
    static std::function<bool()> IsBigBanner;

    // Takes back the previous inset and applies the current one.
    void Apply();
    // The inset for the current screen and banner, in interface units.
    rt::Vec2 CurrentInset() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Shift(rt::Vec2 inset);
    Subscription<> resolution_, orientation_;
};

// Scales an element once, when it starts, by the screen's aspect ratio between two authored
// (aspect, scale) points.
class UIAspectScaler : public rt::Component {
public:
    rt::Vec2 ratioScaleMin{1.3333334f, 1};
    rt::Vec2 ratioScaleMax{1.7777778f, 1};

    float ScaleFor(float width, float height) const;

protected:
    void Start() override;
};

}  // namespace solitaire::screens
