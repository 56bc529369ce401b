/*
 * Packs named images into one picture and one texture, and fills in lazy images when they are
 * first drawn. Images wait in `pending_` until Build() lays them out, copies their pixels into
 * `packed_` and moves the bookkeeping to `sprites_` and `unpainted_`; Unpack() runs the same path
 * backwards. Whether the texture exists decides which half of this state is in use, so adding is
 * refused while it does. Use() paints into both the packed picture and the texture, which keeps
 * the two alike and lets Unpack() recover the pixels without reading the texture.
 */
#include "platform/sdl/Atlas.h"

#include "platform/Log.h"

#include <algorithm>
#include <stdexcept>

namespace solitaire {

namespace {
constexpr int Gap = 2;

// Gives the smallest power of two that is not below `value`: 1000 becomes 1024, 1024 stays as it
// is, and anything up to 1 gives 1.
int NextPowerOfTwo(int value) {
    int result = 1;
    while (result < value) result <<= 1;
    return result;
}
}  // namespace

// The white image goes through Add like any other, so it is packed by Build() and carried over by
// Unpack() without special treatment.
Atlas::Atlas(int maxWidth) : maxWidth_(maxWidth) {
    SurfacePtr white = CreateRgbaSurface(4, 4);
    SDL_FillRect(white.get(), nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
    Add(WhiteSprite, std::move(white));
}

void Atlas::AddPending(Pending pending) {
    if (IsBuilt()) throw std::logic_error("atlas image \"" + pending.name + "\" added after the atlas was built");
    // A repeated name replaces the whole entry, so a lazy image can take the place of a finished
    // one and the other way round. Names must stay unique here because `placed` and `sprites_` are
    // keyed by them.
    auto same = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.name == pending.name; });
    if (same != pending_.end()) {
        *same = std::move(pending);
    } else {
        pending_.push_back(std::move(pending));
    }
}

void Atlas::Add(const std::string& name, SurfacePtr surface) {
    if (!surface) throw std::invalid_argument("atlas image \"" + name + "\" has no surface");
    // The size is read before the surface is moved into the entry; afterwards `surface` is null.
    const int width = surface->w, height = surface->h;
    AddPending(Pending{name, std::move(surface), width, height, nullptr});
}

void Atlas::AddLazy(const std::string& name, int width, int height, Painter paint) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("atlas image \"" + name + "\" needs a positive size");
    if (!paint) throw std::invalid_argument("atlas image \"" + name + "\" has no painter");
    AddPending(Pending{name, nullptr, width, height, std::move(paint)});
}

void Atlas::Build(SDL_Renderer* renderer) {
    if (IsBuilt()) return;
    // Tallest first keeps the shelves tight; the name breaks ties so the layout never depends on
    // the order of Add calls.
    std::vector<size_t> order(pending_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (pending_[a].height != pending_[b].height) return pending_[a].height > pending_[b].height;
        return pending_[a].name < pending_[b].name;
    });

    // Shelf packing: x runs along the current shelf, and a new shelf starts below the tallest
    // image of the last one. With a maximum width of 256 and three images of 100 x 150, the first
    // two land at x 2 and 104, leaving x at 206. The third would need 206 + 100 + 2 = 308, so it
    // goes to x 2, y 154. The used area of 206 x 306 is then rounded up to 256 x 512.
    int x = Gap, y = Gap, shelfHeight = 0, usedWidth = 0;
    std::unordered_map<std::string, SDL_Rect> placed;
    for (size_t index : order) {
        const Pending& image = pending_[index];
        // Tested before wrapping, since an image too wide for an empty shelf would not fit on the
        // next one either. The two gaps are the margins at the left and right edges.
        if (image.width + 2 * Gap > maxWidth_)
            throw std::runtime_error("atlas image \"" + image.name + "\" is wider than the atlas");
        if (x + image.width + Gap > maxWidth_) {
            x = Gap;
            y += shelfHeight + Gap;
            shelfHeight = 0;
        }
        placed[image.name] = SDL_Rect{x, y, image.width, image.height};
        x += image.width + Gap;
        usedWidth = std::max(usedWidth, x);
        shelfHeight = std::max(shelfHeight, image.height);
    }
    width_ = NextPowerOfTwo(usedWidth);
    height_ = NextPowerOfTwo(y + shelfHeight + Gap);

    packed_ = CreateRgbaSurface(width_, height_);
    unpainted_.clear();
    for (Pending& image : pending_) {
        // A copy, because SDL_BlitSurface writes the clipped rectangle back into the one it is
        // given.
        SDL_Rect dest = placed[image.name];
        sprites_[image.name] = AtlasSprite{dest, float(dest.x) / width_, float(dest.y) / height_,
                                           float(dest.x + dest.w) / width_, float(dest.y + dest.h) / height_};
        // A lazy image gets its place and coordinates now, but no pixels. Its `opaque` rectangle
        // stays empty, so nobody copies it without blending before it is painted.
        if (!image.surface) {
            unpainted_[image.name] = std::move(image.paint);
            continue;
        }
        // Without blending the blit copies colour and alpha as they are; blending would mix soft
        // edges with the empty picture below and change them.
        SDL_SetSurfaceBlendMode(image.surface.get(), SDL_BLENDMODE_NONE);
        if (SDL_BlitSurface(image.surface.get(), nullptr, packed_.get(), &dest) != 0)
            throw std::runtime_error("cannot pack atlas image \"" + image.name + "\": " + SDL_GetError());
        sprites_[image.name].opaque = OpaqueInterior(sprites_[image.name].rect);
    }
    texture_.reset(SDL_CreateTextureFromSurface(renderer, packed_.get()));
    if (!texture_) throw std::runtime_error(std::string("cannot create the atlas texture: ") + SDL_GetError());
    SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_BLEND);
    // The counter is shared by all atlases, so two of them never report the same generation after
    // being built. An atlas that was never built reports 0.
    static uint64_t builds = 0;
    generation_ = ++builds;
    pending_.clear();
}

SDL_Rect Atlas::OpaqueInterior(const SDL_Rect& r) const {
    if (r.w <= 0 || r.h <= 0) return {};
    auto opaque = [&](int x, int y) {
        // A packed pixel is 32 bits with alpha in the top byte. The pitch is in bytes, hence the
        // division by 4 to step in pixels.
        return (static_cast<const Uint32*>(packed_->pixels)[size_t(y) * size_t(packed_->pitch / 4) + size_t(x)] >> 24) == 0xff;
    };
    auto allOpaque = [&](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (!opaque(x, y)) return false;
        return true;
    };
    // As wide and as high as the opaque run through the middle row and column, then cut down
    // from above and below until no corner's transparency is left inside.
    const int midX = r.x + r.w / 2, midY = r.y + r.h / 2;
    // Take a 100 x 150 card whose corners are transparent within the first and last 8 rows. The
    // middle row and column are opaque from end to end, so the start is the full 100 x 150; the
    // last loop then drops one row from each end until 100 x 134 remains. Holes inside the picture
    // are caught by that loop too, as it tests every pixel left.
    int left = r.x, right = r.x + r.w, top = r.y, bottom = r.y + r.h;
    while (left < right && !opaque(left, midY)) ++left;
    while (right > left && !opaque(right - 1, midY)) --right;
    while (top < bottom && !opaque(midX, top)) ++top;
    while (bottom > top && !opaque(midX, bottom - 1)) --bottom;
    while (top < bottom && !allOpaque(left, top, right, bottom)) ++top, --bottom;
    // Dropping two rows at a time can carry `top` past `bottom` when the height is odd, so the
    // test is not for equality alone.
    if (left >= right || top >= bottom) return {};
    return SDL_Rect{left, top, right - left, bottom - top};
}

// Throws like Get() for an unknown name. The returned reference points into `sprites_` and lasts
// until Unpack() clears it.
const AtlasSprite& Atlas::Use(const std::string& name) {
    const AtlasSprite& found = Get(name);
    auto lazy = unpainted_.find(name);
    if (lazy == unpainted_.end()) return found;
    // Taken out first: a painter that fails is not tried again every frame.
    Painter paint = std::move(lazy->second);
    unpainted_.erase(lazy);
    AtlasSprite& sprite = sprites_.at(name);
    Paint(name, sprite, paint);
    return sprite;
}

// Failures end here as a log entry, so drawing goes on. `opaque` is set as the last step and
// therefore stays empty when any earlier step throws.
void Atlas::Paint(const std::string& name, AtlasSprite& sprite, const Painter& paint) {
    try {
        SurfacePtr image = paint();
        if (!image || image->w != sprite.rect.w || image->h != sprite.rect.h)
            throw std::runtime_error("painted at another size than it was added with");
        SDL_Rect dest = sprite.rect;
        SDL_SetSurfaceBlendMode(image.get(), SDL_BLENDMODE_NONE);
        if (SDL_BlitSurface(image.get(), nullptr, packed_.get(), &dest) != 0) throw std::runtime_error(SDL_GetError());
        // The texture takes the packed picture's part, in the texture's own pixel format.
        Uint32 format = 0;
        SDL_QueryTexture(texture_.get(), &format, nullptr, nullptr, nullptr);
        // Address of the sprite's first pixel inside the packed picture. Reading on from there
        // needs the pitch of the whole picture, not the sprite's own width, to reach the next row.
        const auto* from = static_cast<const Uint8*>(packed_->pixels) + sprite.rect.y * packed_->pitch + sprite.rect.x * 4;
        int result = 0;
        if (format == packed_->format->format) {
            result = SDL_UpdateTexture(texture_.get(), &sprite.rect, from, packed_->pitch);
        } else {
            // The converted copy holds just the sprite, with rows tightly packed, so its pitch is
            // the sprite's width times 4.
            std::vector<Uint8> converted(size_t(sprite.rect.w) * size_t(sprite.rect.h) * 4);
            result = SDL_ConvertPixels(sprite.rect.w, sprite.rect.h, packed_->format->format, from, packed_->pitch,
                                       format, converted.data(), sprite.rect.w * 4);
            if (result == 0) result = SDL_UpdateTexture(texture_.get(), &sprite.rect, converted.data(), sprite.rect.w * 4);
        }
        if (result != 0) throw std::runtime_error(SDL_GetError());
        sprite.opaque = OpaqueInterior(sprite.rect);
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::System, "Atlas image \"" + name + "\" cannot be painted: " + e.what());
    }
}

// Entries go straight into `pending_` because AddPending() refuses them while the texture exists.
// The list is empty at this point, since Build() cleared it, and names in `sprites_` are unique.
// The hash map's order does no harm, as Build() sorts again.
void Atlas::Unpack() {
    if (!IsBuilt()) return;
    SDL_SetSurfaceBlendMode(packed_.get(), SDL_BLENDMODE_NONE);
    for (auto& [name, sprite] : sprites_) {
        // An image not used yet goes back with its painter, so a rebuild does not force it to be
        // painted.
        if (auto lazy = unpainted_.find(name); lazy != unpainted_.end()) {
            pending_.push_back(Pending{name, nullptr, sprite.rect.w, sprite.rect.h, std::move(lazy->second)});
            continue;
        }
        SurfacePtr part = CreateRgbaSurface(sprite.rect.w, sprite.rect.h);
        SDL_Rect from = sprite.rect;
        if (SDL_BlitSurface(packed_.get(), &from, part.get(), nullptr) != 0)
            throw std::runtime_error("cannot unpack atlas image \"" + name + "\": " + SDL_GetError());
        pending_.push_back(Pending{name, std::move(part), sprite.rect.w, sprite.rect.h, nullptr});
    }
    sprites_.clear();
    unpainted_.clear();
    packed_.reset();
    // Dropping the texture is what makes IsBuilt() false and opens the atlas for Add() and Build()
    // again.
    texture_.reset();
    width_ = height_ = 0;
}

std::optional<AtlasSprite> Atlas::Find(const std::string& name) const {
    auto found = sprites_.find(name);
    if (found == sprites_.end()) return std::nullopt;
    return found->second;
}

const AtlasSprite& Atlas::Get(const std::string& name) const {
    auto found = sprites_.find(name);
    if (found == sprites_.end()) throw std::out_of_range("no atlas sprite named \"" + name + "\"");
    return found->second;
}

// A built atlas has its names in `sprites_`, one waiting for Build() has them in `pending_`.
// Sorting hides the hash map's order from callers.
std::vector<std::string> Atlas::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, sprite] : sprites_) names.push_back(name);
    for (const Pending& image : pending_) names.push_back(image.name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace solitaire
