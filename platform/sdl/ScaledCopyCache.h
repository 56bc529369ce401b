#pragma once
#include "platform/sdl/SdlHandles.h"

#include <cstdint>
#include <map>
#include <tuple>

namespace solitaire {

// Parts of one unchanging texture (the atlas) already stretched to the sizes they are drawn at.
// The software renderer stretches a picture several times slower than it copies one pixel for
// pixel, and a table draws the same few images (its background, card faces and backs) at the same
// sizes every frame: the stretched picture is made once, the second time a part is drawn at a
// size, and copied one to one after that. Pictures not drawn for a while are let go.
class ScaledCopyCache {
public:
    struct Picture {
        SDL_Texture* texture = nullptr;
        bool opaque = false;  // every pixel fully opaque: it can be copied without blending
    };

    // The texture whose parts may be kept. A different texture or generation (the atlas was
    // built again) forgets every picture.
    void SetSource(SDL_Texture* texture, uint64_t generation);
    bool IsSource(const SDL_Texture* texture) const { return texture && texture == source_; }

    // The part of the source stretched to width x height, made on its second use (or at once);
    // null before that (draw it directly) or when SDL cannot make it. Leaves the renderer's
    // target as it was.
    Picture Find(SDL_Renderer* renderer, const SDL_Rect& part, int width, int height, bool atOnce = false);

    // Ends a frame: forgets the pictures that were not drawn in the last few seconds of frames.
    void EndFrame();

    size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        TexturePtr texture;
        bool opaque = false;
        int uses = 0;
        uint64_t lastFrame = 0;
    };
    using Key = std::tuple<int, int, int, int, int, int>;  // part x, y, w, h, drawn width, height

    bool Make(SDL_Renderer* renderer, const SDL_Rect& part, int width, int height, Entry& entry);

    SDL_Texture* source_ = nullptr;
    uint64_t generation_ = 0;
    uint64_t frame_ = 0;
    std::map<Key, Entry> entries_;
};

}  // namespace solitaire
