#include "platform/sdl/ScaledCopyCache.h"

#include <algorithm>
#include <vector>

namespace solitaire {

namespace {
constexpr uint64_t ForgetAfterFrames = 180;
// Past this many pictures (an animation drawing at ever new sizes) the oldest unused go first.
constexpr size_t MaxPictures = 256;
}  // namespace

void ScaledCopyCache::SetSource(SDL_Texture* texture, uint64_t generation) {
    if (texture == source_ && generation == generation_) return;
    entries_.clear();
    source_ = texture;
    generation_ = generation;
}

ScaledCopyCache::Picture ScaledCopyCache::Find(SDL_Renderer* renderer, const SDL_Rect& part, int width, int height,
                                               bool atOnce) {
    if (!source_ || width <= 0 || height <= 0) return {};
    Entry& entry = entries_[Key{part.x, part.y, part.w, part.h, width, height}];
    entry.lastFrame = frame_;
    if (!entry.texture) {
        // Once is not a pattern: a card growing through an animation is drawn at a new size each frame.
        if ((++entry.uses < 2 && !atOnce) || !Make(renderer, part, width, height, entry)) return {};
    }
    return {entry.texture.get(), entry.opaque};
}

bool ScaledCopyCache::Make(SDL_Renderer* renderer, const SDL_Rect& part, int width, int height, Entry& entry) {
    TexturePtr texture(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
    if (!texture) return false;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(source_, &blend);
    SDL_GetTextureColorMod(source_, &r, &g, &b);
    SDL_GetTextureAlphaMod(source_, &a);

    // The source's pixels, alpha included, stretched exactly as a direct draw would sample them.
    bool made = SDL_SetRenderTarget(renderer, texture.get()) == 0;
    SDL_SetTextureBlendMode(source_, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source_, 255, 255, 255);
    SDL_SetTextureAlphaMod(source_, 255);
    SDL_Rect whole{0, 0, width, height};
    made = made && SDL_RenderCopy(renderer, source_, &part, &whole) == 0;
#ifdef __EMSCRIPTEN__
    // Reading pixels back stalls the browser's GPU: the copy is drawn blended, as if it had
    // transparent pixels (an opaque picture blends to the same colours).
    const bool opaque = false;
#else
    std::vector<Uint32> pixels(size_t(width) * size_t(height));
    made = made && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0;
    const bool opaque = made && std::all_of(pixels.begin(), pixels.end(), [](Uint32 p) { return (p >> 24) == 0xFF; });
#endif

    SDL_SetTextureBlendMode(source_, blend);
    SDL_SetTextureColorMod(source_, r, g, b);
    SDL_SetTextureAlphaMod(source_, a);
    SDL_SetRenderTarget(renderer, previous);
    if (!made) return false;

    entry.opaque = opaque;
    SDL_SetTextureBlendMode(texture.get(), blend);
    entry.texture = std::move(texture);
    return true;
}

void ScaledCopyCache::EndFrame() {
    ++frame_;
    // A picture last used in frame 20 survives when frame_ reaches 200 (20 < 20 is false) and goes
    // at 201.
    uint64_t keepAfter = frame_ > ForgetAfterFrames ? frame_ - ForgetAfterFrames : 0;
    // Only entries used in the frame just ended or the one before survive, so the map can stay
    // above the limit.
    if (entries_.size() > MaxPictures) keepAfter = frame_ > 2 ? frame_ - 2 : 0;
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.lastFrame < keepAfter ? entries_.erase(it) : std::next(it);
}

}  // namespace solitaire
