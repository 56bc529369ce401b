#pragma once
#include "platform/sdl/Atlas.h"
#include "platform/sdl/ScaledCopyCache.h"

#include <array>
#include <vector>

namespace solitaire {

// One frame's textured quads for one destination. Quads are sorted by depth before drawing
// (larger depth is farther away and drawn first, equal depths keep the order they were added)
// and consecutive quads of the same texture go to the renderer in one SDL_RenderGeometry call.
class DrawList {
public:
    using Corners = std::array<SDL_FPoint, 4>;  // top left, top right, bottom right, bottom left

    void Clear() { quads_.clear(); }
    size_t Size() const { return quads_.size(); }
    bool Empty() const { return quads_.empty(); }

    // The general form: four corners in screen pixels, explicit texture coordinates per corner.
    // `opaque`, in texture pixels, is a part of the picture without transparency: where the quad
    // is copied one to one, that part is copied without blending.
    void AddQuad(SDL_Texture* texture, const Corners& corners, const std::array<SDL_FPoint, 4>& uvs, SDL_Color tint,
                 float depth, SDL_Rect opaque = {});

    // An atlas image stretched over four corners, optionally mirrored left to right.
    void AddSprite(SDL_Texture* atlas, const AtlasSprite& sprite, const Corners& corners, SDL_Color tint, float depth,
                   bool mirrored = false);
    void AddSprite(SDL_Texture* atlas, const AtlasSprite& sprite, SDL_FRect dest, SDL_Color tint, float depth) {
        AddSprite(atlas, sprite, RectCorners(dest), tint, depth);
    }

    // A card turned by rotationY degrees about its vertical axis: 0 shows the back, 180 the face;
    // the width shrinks by |cos| through the turn. Centre, half size and the in-plane rotation
    // (degrees, clockwise on screen) are in screen pixels.
    void AddCard(SDL_Texture* atlas, const AtlasSprite& face, const AtlasSprite& back, SDL_FPoint center,
                 SDL_FPoint halfSize, float rotationZ, float rotationY, SDL_Color tint, float depth);

    // A solid colour over four corners (no texture).
    void AddSolid(const Corners& corners, SDL_Color color, float depth);
    void AddSolid(SDL_FRect rect, SDL_Color color, float depth) { AddSolid(RectCorners(rect), color, depth); }

    // A whole texture (a render target or a text image) over a rectangle.
    void AddTexture(SDL_Texture* texture, SDL_FRect dest, SDL_Color tint, float depth);

    // Sorts and draws into the renderer's current target. Returns the number of draw calls.
    // With `copyRectangles` (the software renderer) upright rectangles are drawn as scaled
    // copies, which that renderer does many times faster than triangles; the rest, and every
    // quad on an accelerated renderer, go out as batched geometry. A cache, when given, supplies
    // ready-stretched pictures for the rectangles that are scaled copies of its texture.
    // With `only`, quads wholly outside that rectangle are left out (a frame drawn in part).
    int Submit(SDL_Renderer* renderer, bool copyRectangles = false, ScaledCopyCache* cache = nullptr,
               const SDL_Rect* only = nullptr);
    // Whether the last Submit stretched a copy while the renderer clipped: the software renderer
    // then samples the picture a little off, so the clipped part differs from a whole frame's.
    bool StretchedUnderClip() const { return stretchedUnderClip_; }

    // Whether a quad, copied as the software renderer copies rectangles, paints every pixel of
    // `area` with opaque colour: what was there before cannot show.
    bool CoversOpaquely(const SDL_Rect& area) const;

    // The same quads, textures, corners, colours and depths, in the same order: drawing either
    // gives the same picture.
    bool SameAs(const DrawList& other) const;
    // A rectangle grown to hold points; empty until the first one.
    struct Area {
        bool empty = true;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        void Add(SDL_FPoint p);
        void Add(const Area& other);
        float Size() const { return empty ? 0 : (x1 - x0) * (y1 - y0); }
    };
    // Where a frame differs from the last: a few rectangles, kept apart while they lie apart (a
    // dragged card and the clock's text far above it), merged where they touch. Beyond MaxRects
    // the two whose union grows least are merged.
    struct Damage {
        static constexpr size_t MaxRects = 4;
        static constexpr float Touching = 8;  // pixels apart that still count as touching
        std::vector<Area> rects;
        void Add(Area area);
        bool Empty() const { return rects.empty(); }
    };
    // Where drawing this list instead of `before` can change the picture: the corners of every
    // quad that differs, old and new, go into `damage`. False when the lists differ in length
    // (anything may have moved in front of anything).
    bool AddChangedArea(const DrawList& before, Damage& damage) const;

    static Corners RectCorners(SDL_FRect rect);
    // Corners of a rectangle of the given half size around a centre, turned by degrees.
    static Corners RotatedCorners(SDL_FPoint center, SDL_FPoint halfSize, float degrees);
    // Whether the face of a card turned by rotationY degrees about its vertical axis faces the viewer.
    static bool FaceVisible(float rotationY);

private:
    struct Quad;
    // Draws an upright, unrotated quad as a copy; false when it is not one.
    static bool TryCopy(SDL_Renderer* renderer, const Quad& quad, ScaledCopyCache* cache, bool& stretchedUnderClip);

    struct Quad {
        SDL_Texture* texture;
        std::array<SDL_Vertex, 4> vertices;
        float depth;
        uint32_t order;
        SDL_Rect opaque;
    };
    // A one-to-one copy of `source` at `dest`, its opaque part without blending.
    static void CopyOpaquePartPlainly(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& source,
                                      const SDL_Rect& dest, const SDL_Rect& opaque);
    std::vector<Quad> quads_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<const Quad*> sorted_;
    bool stretchedUnderClip_ = false;
};

}  // namespace solitaire
