/*
 * Collects named surfaces, places them on shelves in one picture and uploads that picture as a
 * texture. Before Build the images wait in pending_ and the sprite table is empty; after a
 * successful Build the table and texture are filled and pending_ is empty. Unpack goes back to the
 * first state by cutting the packed picture apart, so that Add is accepted again and another Build
 * can follow.
 */
#include "platform/sdl/Atlas.h"

#include <algorithm>
#include <stdexcept>

namespace solitaire {

namespace {
constexpr int Gap = 2;

// Smallest power of two not below the value: 300 gives 512, 256 stays 256, and zero or less gives
// 1.
int NextPowerOfTwo(int value) {
    int result = 1;
    while (result < value) result <<= 1;
    return result;
}
}  // namespace

Atlas::Atlas(int maxWidth) : maxWidth_(maxWidth) {
    SurfacePtr white = CreateRgbaSurface(4, 4);
    SDL_FillRect(white.get(), nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
    pending_.emplace_back(WhiteSprite, std::move(white));
}

void Atlas::Add(const std::string& name, SurfacePtr surface) {
    if (IsBuilt()) throw std::logic_error("atlas image \"" + name + "\" added after the atlas was built");
    if (!surface) throw std::invalid_argument("atlas image \"" + name + "\" has no surface");
    // A replaced image keeps its slot, so names stay unique in pending_ and Build places each one
    // once.
    auto same = std::find_if(pending_.begin(), pending_.end(), [&](const auto& entry) { return entry.first == name; });
    if (same != pending_.end()) {
        same->second = std::move(surface);
    } else {
        pending_.emplace_back(name, std::move(surface));
    }
}

void Atlas::Build(SDL_Renderer* renderer) {
    if (IsBuilt()) return;
    // Tallest first keeps the shelves tight; the name breaks ties so the layout never depends on
    // the order of Add calls.
    std::vector<size_t> order(pending_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (pending_[a].second->h != pending_[b].second->h) return pending_[a].second->h > pending_[b].second->h;
        return pending_[a].first < pending_[b].first;
    });

    int x = Gap, y = Gap, shelfHeight = 0, usedWidth = 0;
    std::unordered_map<std::string, SDL_Rect> placed;
    for (size_t index : order) {
        const auto& [name, surface] = pending_[index];
        // The gap is needed on both sides, so at the default width of 2048 an image may be at most
        // 2044 wide. This also guarantees that the first image on a new shelf fits.
        if (surface->w + 2 * Gap > maxWidth_)
            throw std::runtime_error("atlas image \"" + name + "\" is wider than the atlas");
        if (x + surface->w + Gap > maxWidth_) {
            x = Gap;
            y += shelfHeight + Gap;
            shelfHeight = 0;
        }
        placed[name] = SDL_Rect{x, y, surface->w, surface->h};
        x += surface->w + Gap;
        // x already counts the gap after the image, so usedWidth includes the right margin.
        usedWidth = std::max(usedWidth, x);
        shelfHeight = std::max(shelfHeight, surface->h);
    }
    width_ = NextPowerOfTwo(usedWidth);
    height_ = NextPowerOfTwo(y + shelfHeight + Gap);

    packed_ = CreateRgbaSurface(width_, height_);
    for (const auto& [name, surface] : pending_) {
        // The blit writes the clipped rectangle back into dest, so it gets a copy.
        SDL_Rect dest = placed[name];
        // Copies alpha unchanged; blending would mix translucent pixels with what lies beneath.
        SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_NONE);
        if (SDL_BlitSurface(surface.get(), nullptr, packed_.get(), &dest) != 0)
            throw std::runtime_error("cannot pack atlas image \"" + name + "\": " + SDL_GetError());
        const SDL_Rect& r = placed[name];
        sprites_[name] = AtlasSprite{r, float(r.x) / width_, float(r.y) / height_, float(r.x + r.w) / width_,
                                     float(r.y + r.h) / height_};
    }
    texture_.reset(SDL_CreateTextureFromSurface(renderer, packed_.get()));
    if (!texture_) throw std::runtime_error(std::string("cannot create the atlas texture: ") + SDL_GetError());
    SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_BLEND);
    static uint64_t builds = 0;
    // The counter is shared by all atlases and starts at 1, so 0 means never built.
    generation_ = ++builds;
    pending_.clear();
}

void Atlas::Unpack() {
    if (!IsBuilt()) return;
    SDL_SetSurfaceBlendMode(packed_.get(), SDL_BLENDMODE_NONE);
    // The white image comes back too. The map's order does not matter, because Build sorts again.
    for (auto& [name, sprite] : sprites_) {
        SurfacePtr part = CreateRgbaSurface(sprite.rect.w, sprite.rect.h);
        SDL_Rect from = sprite.rect;
        if (SDL_BlitSurface(packed_.get(), &from, part.get(), nullptr) != 0)
            throw std::runtime_error("cannot unpack atlas image \"" + name + "\": " + SDL_GetError());
        pending_.emplace_back(name, std::move(part));
    }
    sprites_.clear();
    packed_.reset();
    texture_.reset();
    width_ = height_ = 0;
}

std::optional<AtlasSprite> Atlas::Find(const std::string& name) const {
    auto found = sprites_.find(name);
    if (found == sprites_.end()) return std::nullopt;
    return found->second;
}

// The reference points into sprites_, so it must not be kept across Unpack.
const AtlasSprite& Atlas::Get(const std::string& name) const {
    auto found = sprites_.find(name);
    if (found == sprites_.end()) throw std::out_of_range("no atlas sprite named \"" + name + "\"");
    return found->second;
}

std::vector<std::string> Atlas::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, sprite] : sprites_) names.push_back(name);
    for (const auto& [name, surface] : pending_) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace solitaire
