#pragma once
// ITextMeasurer: the size a text takes at a font size, so layout can measure without drawing.
// The SDL backend installs its font-based measurer at start-up; headless code and tests can
// install their own. Sizes are in the same units as the font size (pixels for the UI layer).
#include <string>

#include "platform/runtime/Math.h"

namespace solitaire::rt {

class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    // Width and height of `text` (UTF-8, "\n" separates lines) at `fontSize`.
    virtual Vec2 Measure(const std::string& text, float fontSize) const = 0;
};

// Process-wide measurer. Get() throws std::logic_error when none is installed, so a missing
// backend shows up at once instead of as silently wrong layouts.
class TextMeasure {
public:
    static void Install(const ITextMeasurer* measurer);
    static const ITextMeasurer& Get();
    static bool Installed();
};

// Every character is `advance` × font size wide, every line `lineHeight` × font size high.
// Deterministic stand-in for tests of layout code that runs without fonts.
class MonospaceTextMeasurer : public ITextMeasurer {
public:
    explicit MonospaceTextMeasurer(float advance = 0.5f, float lineHeight = 1.2f)
        : advance_(advance), lineHeight_(lineHeight) {}
    Vec2 Measure(const std::string& text, float fontSize) const override;

private:
    float advance_, lineHeight_;
};

}  // namespace solitaire::rt
