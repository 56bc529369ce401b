#pragma once
#include "platform/sdl/SdlHandles.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace solitaire {

// Where one image lies in the atlas: its pixel rectangle and its texture coordinates.
struct AtlasSprite {
    SDL_Rect rect{};
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // left, top, right, bottom in [0, 1]
    // A rectangle of the atlas inside `rect` where every pixel is opaque (a card without its
    // rounded corners and soft edge), which can be copied without blending; empty when none.
    SDL_Rect opaque{};
    int Width() const { return rect.w; }
    int Height() const { return rect.h; }
};

// The one texture every card face, card back, table design and solid shape is drawn from, so a
// whole table draws in a single batch. Images drawn by code are added by name, then Build() packs
// them into one texture. An image may also be added by its size and a painter: its place is kept
// and it is painted only when first used (most card faces are not on the table at start, and only
// one table design is). The atlas always holds a small white image, "white", used for solid and
// tinted rectangles.
class Atlas {
public:
    static constexpr const char* WhiteSprite = "white";

    explicit Atlas(int maxWidth = 2048);

    // Takes ownership of the surface. Adding a name twice replaces the earlier image.
    // Throws std::logic_error after Build() and std::invalid_argument for a null surface.
    void Add(const std::string& name, SurfacePtr surface);
    void Add(const std::string& name, SDL_Surface* surface) { Add(name, SurfacePtr(surface)); }
    // Draws an image of the size it was added with.
    using Painter = std::function<SurfacePtr()>;
    // An image painted by Use() when first used; transparent until then. Same rules as Add, and
    // std::invalid_argument for a size that is not positive.
    void AddLazy(const std::string& name, int width, int height, Painter paint);

    // Packs every image into one texture (shelves, tallest first, 2 pixels apart so filtering
    // never bleeds between neighbours). Throws std::runtime_error when SDL fails or an image is
    // wider than the atlas.
    void Build(SDL_Renderer* renderer);

    // Takes every image back out of the built texture, so that images can be replaced or added
    // and Build() packs them all again (the card images are redrawn when cards change size).
    // The texture goes; nothing may draw from the atlas until it is built again.
    void Unpack();

    bool IsBuilt() const { return texture_ != nullptr; }
    SDL_Texture* Texture() const { return texture_.get(); }
    // Different for every Build() in the process, so caches of the texture's pixels know them stale.
    uint64_t Generation() const { return generation_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    std::optional<AtlasSprite> Find(const std::string& name) const;
    // Throws std::out_of_range naming the sprite when it is missing.
    const AtlasSprite& Get(const std::string& name) const;
    // Get for drawing: a lazy image is painted first, into the texture too. A painter that fails
    // or paints another size is logged once and its image stays transparent.
    const AtlasSprite& Use(const std::string& name);
    // Whether the image's pixels are in the atlas (false for a lazy one not used yet).
    bool IsPainted(const std::string& name) const { return Contains(name) && unpainted_.count(name) == 0; }
    bool Contains(const std::string& name) const { return sprites_.count(name) != 0; }
    std::vector<std::string> Names() const;

    // The packed picture, kept for tests and for rebuilding the texture after a device reset.
    const SDL_Surface* PackedSurface() const { return packed_.get(); }

private:
    int maxWidth_;
    int width_ = 0;
    int height_ = 0;
    struct Pending {
        std::string name;
        SurfacePtr surface;  // null for a lazy image
        int width = 0, height = 0;
        Painter paint;
    };
    void AddPending(Pending pending);
    void Paint(const std::string& name, AtlasSprite& sprite, const Painter& paint);
    // The opaque rectangle of a sprite's pixels in the packed picture.
    SDL_Rect OpaqueInterior(const SDL_Rect& rect) const;

    std::vector<Pending> pending_;
    std::unordered_map<std::string, AtlasSprite> sprites_;
    std::unordered_map<std::string, Painter> unpainted_;  // lazy images of the built atlas
    SurfacePtr packed_;
    TexturePtr texture_;
    uint64_t generation_ = 0;
};

}  // namespace solitaire
