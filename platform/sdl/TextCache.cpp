/*
 * Turns text into white textures, kept in a map by text and style, using fonts kept open in a
 * second map by size and weight. Get renders on a miss and stamps the entry with the current frame
 * number; EndFrame advances that number and drops entries whose stamp is too old. Measure shares
 * both maps but works from font metrics where it can.
 */
#include "platform/sdl/TextCache.h"

#include <algorithm>
#include <stdexcept>

namespace solitaire {

// Only the regular font is opened here; a missing bold file shows up at the first bold text.
TextCache::TextCache(SDL_Renderer* renderer, std::string regularFont, std::string boldFont)
    : renderer_(renderer), regularPath_(std::move(regularFont)), boldPath_(std::move(boldFont)) {
    Font(24, false);  // fail at start-up, not in the middle of a frame, when the font is missing
}

TextCache::~TextCache() {
    images_.clear();
    fonts_.clear();
}

TTF_Font* TextCache::Font(int pixelSize, bool bold) {
    // Clamped before the key is built, so sizes 512 and 600 share one open font.
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_pair(pixelSize, bold);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second.get();
    const std::string& path = bold ? boldPath_ : regularPath_;
    FontPtr font(TTF_OpenFont(path.c_str(), pixelSize));
    if (!font) throw std::runtime_error("cannot open the font " + path + ": " + TTF_GetError());
    // Taken before the move empties `font`. Fonts stay in the map until the destructor, so the
    // pointer holds for the life of the cache.
    TTF_Font* raw = font.get();
    fonts_.emplace(key, std::move(font));
    return raw;
}

TextCache::Image TextCache::Get(const std::string& text, const Style& style) {
    if (text.empty()) return {};
    auto key = std::make_pair(text, style);
    auto found = images_.find(key);
    if (found == images_.end()) {
        TTF_Font* font = Font(style.pixelSize, style.bold);
        const SDL_Color white{255, 255, 255, 255};
        // The alignment is state of the shared font, and a text of another style may have changed
        // it, so it is set before each render.
        TTF_SetFontWrappedAlign(font, style.align == 1   ? TTF_WRAPPED_ALIGN_CENTER
                                      : style.align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                         : TTF_WRAPPED_ALIGN_LEFT);
        // The wrapped form also honours "\n"; a zero wrap width means "only at line breaks".
        SurfacePtr surface(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, Uint32(std::max(0, style.wrapWidth))));
        if (!surface) throw std::runtime_error("cannot draw the text \"" + text + "\": " + TTF_GetError());
        Entry entry;
        entry.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
        if (!entry.texture) throw std::runtime_error(std::string("cannot create a text texture: ") + SDL_GetError());
        SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
        entry.width = surface->w;
        entry.height = surface->h;
        // Stored only once the texture exists: a failed render leaves no entry and is tried again
        // on the next call.
        found = images_.emplace(std::move(key), std::move(entry)).first;
    }
    found->second.lastUsed = frame_;
    return {found->second.texture.get(), found->second.width, found->second.height};
}

// A cached size is returned without renewing lastUsed, so measuring alone does not keep an
// existing image from eviction.
SDL_Point TextCache::Measure(const std::string& text, const Style& style) {
    if (text.empty()) return {0, LineHeight(style.pixelSize, style.bold)};
    auto cached = images_.find(std::make_pair(text, style));
    if (cached != images_.end()) return {cached->second.width, cached->second.height};
    TTF_Font* font = Font(style.pixelSize, style.bold);
    int lineHeight = TTF_FontLineSkip(font);
    if (style.wrapWidth <= 0) {
        // Lines split at "\n": the widest line and one line height each.
        int width = 0, lines = 0;
        // "ab\n" counts as two lines, "ab" and an empty one, which adds height but no width.
        size_t start = 0;
        while (true) {
            size_t end = text.find('\n', start);
            std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            int w = 0, h = 0;
            if (!line.empty()) TTF_SizeUTF8(font, line.c_str(), &w, &h);
            width = std::max(width, w);
            ++lines;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return {width, lines * lineHeight};
    }
    // Wrapped text: measuring means laying it out, so render it once and keep the image.
    Image image = Get(text, style);
    return {image.width, image.height};
}

int TextCache::LineHeight(int pixelSize, bool bold) { return TTF_FontLineSkip(Font(pixelSize, bold)); }

void TextCache::EndFrame(int keepFrames) {
    ++frame_;
    for (auto it = images_.begin(); it != images_.end();) {
        // With keepFrames 120, an image last used in frame 10 survives while frame_ is 130 and
        // goes at 131. With 0 or less, even images used in the frame just ended are released.
        if (frame_ - it->second.lastUsed > uint64_t(std::max(0, keepFrames))) {
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace solitaire
