/*
 * Turns float font sizes and wrap widths into whole-pixel cache styles, and measures text through
 * the cache with them.
 */
#include "platform/sdl/SdlTextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace solitaire {

TextCache::Style TextStyleFor(float fontSize, bool bold, float wrapWidth) {
    // Non-finite sizes become 1, as rounding them gives no usable integer; 0.3 rounds to 0 and is
    // raised to 1.
    int size = std::isfinite(fontSize) ? std::clamp(int(std::lround(fontSize)), 1, 512) : 1;
    int wrap = std::isfinite(wrapWidth) && wrapWidth > 0 ? int(std::lround(wrapWidth)) : 0;
    return TextCache::Style{size, bold, wrap};
}

rt::Vec2 SdlTextMeasurer::Measure(const std::string& text, float fontSize) const {
    return Measure(text, fontSize, false, 0);
}

rt::Vec2 SdlTextMeasurer::Measure(const std::string& text, float fontSize, bool bold, float wrapWidth) const {
    SDL_Point size = cache_->Measure(text, TextStyleFor(fontSize, bold, wrapWidth));
    return {float(size.x), float(size.y)};
}

}  // namespace solitaire
