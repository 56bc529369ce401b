#pragma once
#include <string>

namespace solitaire::ui {

// The platform's orientation values; the numbers are the platform's own.
enum class ScreenOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

// A rectangle in screen pixels with its origin at the bottom left and y growing upwards, the
// way the platform reports the safe area (so "height - (y + height)" is the strip at the top).
struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
    float MinY() const { return y; }
    float MaxY() const { return y + height; }
    float MinX() const { return x; }
    float MaxX() const { return x + width; }
};

// What the game may ask of and tell the device screen: size, density, orientation, safe area
// and which orientations automatic rotation may pick.
class IScreenDevice {
public:
    virtual ~IScreenDevice() = default;
    virtual int Width() const = 0;   // pixels
    virtual int Height() const = 0;  // pixels
    virtual float Dpi() const = 0;   // as the platform reports it
    virtual std::string DeviceModel() const = 0;
    virtual ScreenOrientation Orientation() const = 0;
    virtual PixelRect SafeArea() const = 0;

    virtual void SetOrientation(ScreenOrientation orientation) = 0;
    // Which orientations AutoRotation may choose.
    virtual void SetAutorotate(ScreenOrientation orientation, bool allowed) = 0;
    virtual bool AutorotateAllowed(ScreenOrientation orientation) const = 0;
};

// A screen whose every value is set by its owner: the window backend copies the window's
// values into it, tests and the headless mode set them directly.
class ManualScreenDevice : public IScreenDevice {
public:
    int width = 540;
    int height = 960;
    float dpi = 160;
    std::string deviceModel = "Desktop";
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    PixelRect safeArea{0, 0, 540, 960};
    ScreenOrientation requestedOrientation = ScreenOrientation::Portrait;
    bool autorotate[6] = {false, true, false, false, false, false};

    // Sets size and a full safe area, and the orientation that follows from the shape.
    void Resize(int w, int h) {
        width = w;
        height = h;
        safeArea = PixelRect{0, 0, float(w), float(h)};
        orientation = w > h ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
    }

    int Width() const override { return width; }
    int Height() const override { return height; }
    float Dpi() const override { return dpi; }
    std::string DeviceModel() const override { return deviceModel; }
    ScreenOrientation Orientation() const override { return orientation; }
    PixelRect SafeArea() const override { return safeArea; }
    void SetOrientation(ScreenOrientation o) override { requestedOrientation = o; }
    void SetAutorotate(ScreenOrientation o, bool allowed) override {
        if (int(o) >= 0 && int(o) < 6) autorotate[int(o)] = allowed;
    }
    bool AutorotateAllowed(ScreenOrientation o) const override { return int(o) >= 0 && int(o) < 6 && autorotate[int(o)]; }
};

// The process's screen. Starts as a ManualScreenDevice; a backend installs its own.
class Screen {
public:
    static IScreenDevice& Device();
    static void Install(IScreenDevice* device);  // nullptr: back to the built-in manual screen
    static ManualScreenDevice& BuiltIn();
};

}  // namespace solitaire::ui
