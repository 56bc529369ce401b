/*
 * Keeps one process-wide pointer to the measurer in use, and sizes text for a fixed-width measurer
 * by counting characters and lines.
 */
#include "platform/runtime/TextMeasurer.h"

#include <algorithm>
#include <stdexcept>

namespace solitaire::rt {

namespace {
const ITextMeasurer* installed = nullptr;
}

// Only the pointer is kept, so the measurer must outlive its use; null uninstalls it.
void TextMeasure::Install(const ITextMeasurer* measurer) { installed = measurer; }

const ITextMeasurer& TextMeasure::Get() {
    if (!installed) throw std::logic_error("no text measurer installed");
    return *installed;
}

bool TextMeasure::Installed() { return installed != nullptr; }

// With advance 0.5, line height 1.2 and size 10, "ab\nc" gives 10 by 24. Empty text is still one
// line high.
Vec2 MonospaceTextMeasurer::Measure(const std::string& text, float fontSize) const {
    size_t longest = 0, current = 0, lines = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch == '\n') {
            longest = std::max(longest, current);
            current = 0;
            ++lines;
        } else if ((ch & 0xC0) != 0x80) {  // count code points, not bytes
            ++current;
        }
    }
    longest = std::max(longest, current);
    return {float(longest) * advance_ * fontSize, float(lines) * lineHeight_ * fontSize};
}

}  // namespace solitaire::rt
