#pragma once
#include "platform/sdl/SdlHandles.h"

#include <map>
#include <string>
#include <tuple>

namespace solitaire {

// Text drawn with SDL_ttf (DejaVu Sans by default). Each distinct (text, size, bold, wrap width)
// is rendered once in white to a texture; drawing tints it through the vertex colour, so a
// colour change costs nothing. Textures unused for a while are released at the end of a frame.
class TextCache {
public:
    static constexpr const char* DefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* DefaultBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    struct Style {
        int pixelSize = 24;
        bool bold = false;
        int wrapWidth = 0;  // pixels; 0 = one line per "\n"
        int align = 0;      // lines of a several-line text: 0 left, 1 centred, 2 right
        bool operator<(const Style& o) const {
            return std::tie(pixelSize, bold, wrapWidth, align) < std::tie(o.pixelSize, o.bold, o.wrapWidth, o.align);
        }
    };
    struct Image {
        SDL_Texture* texture = nullptr;  // null for empty text
        int width = 0;
        int height = 0;
    };

    // Throws std::runtime_error naming the file when a font cannot be opened. TTF must be
    // initialised (SdlSystem).
    explicit TextCache(SDL_Renderer* renderer, std::string regularFont = DefaultFont,
                       std::string boldFont = DefaultBoldFont);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture of a text (rendered on first use). Valid until EndFrame evicts it.
    Image Get(const std::string& text, const Style& style);
    // Size of a text in pixels without rendering it (for layout).
    SDL_Point Measure(const std::string& text, const Style& style);
    int LineHeight(int pixelSize, bool bold = false);

    // Releases textures not used in the last `keepFrames` frames.
    void EndFrame(int keepFrames = 120);
    size_t CachedCount() const { return images_.size(); }

private:
    TTF_Font* Font(int pixelSize, bool bold);

    struct Entry {
        TexturePtr texture;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    SDL_Renderer* renderer_;
    std::string regularPath_, boldPath_;
    std::map<std::pair<int, bool>, FontPtr> fonts_;
    std::map<std::pair<std::string, Style>, Entry> images_;
    uint64_t frame_ = 0;
};

}  // namespace solitaire
