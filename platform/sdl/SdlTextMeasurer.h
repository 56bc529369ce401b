#pragma once
#include "platform/runtime/TextMeasurer.h"
#include "platform/sdl/TextCache.h"

namespace solitaire {

// Measures text with the same fonts and cache the drawer uses, so layouts match what is drawn.
class SdlTextMeasurer : public rt::ITextMeasurer {
public:
    explicit SdlTextMeasurer(TextCache& cache) : cache_(&cache) {}
    rt::Vec2 Measure(const std::string& text, float fontSize) const override;
    rt::Vec2 Measure(const std::string& text, float fontSize, bool bold, float wrapWidth) const;

private:
    TextCache* cache_;
};

// The text cache's style for a font size in pixels (rounded, at least 1).
TextCache::Style TextStyleFor(float fontSize, bool bold, float wrapWidth);

}  // namespace solitaire
