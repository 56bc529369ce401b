/*
 * Collects a frame's quads, sorts them from far to near and sends them to SDL as batched triangles
 * or, on request, as rectangle copies. The other Add methods all end in AddQuad, so quads_ is the
 * one record that drawing, the comparison with an earlier frame and the coverage test read.
 * Textures are borrowed and must live until Submit has run. Submit rebuilds its sorted pointers,
 * vertices and indices each time; they are members so that their memory is reused.
 */
#include "platform/sdl/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace solitaire {

namespace {
constexpr float DegreesToRadians = 3.14159265358979f / 180.0f;
}

void DrawList::AddQuad(SDL_Texture* texture, const Corners& corners, const std::array<SDL_FPoint, 4>& uvs,
                       SDL_Color tint, float depth, SDL_Rect opaque) {
    Quad quad{texture, {}, depth, uint32_t(quads_.size()), opaque};
    for (int i = 0; i < 4; ++i) quad.vertices[i] = SDL_Vertex{corners[i], tint, uvs[i]};
    quads_.push_back(quad);
}

void DrawList::AddSprite(SDL_Texture* atlas, const AtlasSprite& s, const Corners& corners, SDL_Color tint, float depth,
                         bool mirrored) {
    std::array<SDL_FPoint, 4> uvs = {SDL_FPoint{s.u0, s.v0}, {s.u1, s.v0}, {s.u1, s.v1}, {s.u0, s.v1}};
    if (mirrored) uvs = {SDL_FPoint{s.u1, s.v0}, {s.u0, s.v0}, {s.u0, s.v1}, {s.u1, s.v1}};
    AddQuad(atlas, corners, uvs, tint, depth);
}

// Strictly between 90 and 270 degrees the cosine is negative and the face shows; at 0 it is 1 and
// the back shows.
bool DrawList::FaceVisible(float rotationY) { return std::cos(rotationY * DegreesToRadians) < 0.0f; }

void DrawList::AddCard(SDL_Texture* atlas, const AtlasSprite& face, const AtlasSprite& back, SDL_FPoint center,
                       SDL_FPoint halfSize, float rotationZ, float rotationY, SDL_Color tint, float depth) {
    // At 60 degrees the cosine is 0.5, so a half width of 40 pixels becomes 20. The height stays,
    // and the rotation in the plane comes after the narrowing, so the card always shrinks along
    // its own width.
    float squeeze = std::fabs(std::cos(rotationY * DegreesToRadians));
    // Edge-on the card is a line: nothing to draw.
    if (squeeze * halfSize.x < 0.05f) return;
    // The face is drawn as seen after the half turn, so it reads the right way round.
    const AtlasSprite& shown = FaceVisible(rotationY) ? face : back;
    AddSprite(atlas, shown, RotatedCorners(center, {halfSize.x * squeeze, halfSize.y}, rotationZ), tint, depth);
}

void DrawList::AddSolid(const Corners& corners, SDL_Color color, float depth) {
    AddQuad(nullptr, corners, {SDL_FPoint{0, 0}, {1, 0}, {1, 1}, {0, 1}}, color, depth);
}

void DrawList::AddTexture(SDL_Texture* texture, SDL_FRect dest, SDL_Color tint, float depth) {
    AddQuad(texture, RectCorners(dest), {SDL_FPoint{0, 0}, {1, 0}, {1, 1}, {0, 1}}, tint, depth);
}

// Vertices are compared as bytes: no padding may hide between their members.
static_assert(sizeof(SDL_Vertex) == 2 * sizeof(SDL_FPoint) + sizeof(SDL_Color));

namespace {
// A template because Quad is private to DrawList: a free function may not name the type but can
// deduce it. Textures are compared by address, so equality says nothing about pixels redrawn in
// place.
template <typename Quad>
bool SameQuad(const Quad& a, const Quad& b) {
    return a.texture == b.texture && a.order == b.order && std::memcmp(&a.depth, &b.depth, sizeof a.depth) == 0 &&
           std::memcmp(a.vertices.data(), b.vertices.data(), sizeof a.vertices) == 0;
}

}  // namespace

void DrawList::Area::Add(SDL_FPoint p) {
    // The first point sets both corners; growing from the initial zeros would stretch the area to
    // the origin.
    if (empty) {
        empty = false;
        x0 = x1 = p.x;
        y0 = y1 = p.y;
        return;
    }
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
}

void DrawList::Area::Add(const Area& other) {
    if (other.empty) return;
    Add(SDL_FPoint{other.x0, other.y0});
    Add(SDL_FPoint{other.x1, other.y1});
}

// Keeps two rules: at most MaxRects rectangles, and no two of them touching. Each pass that stays
// in the loop removes one rectangle, so the loop ends.
void DrawList::Damage::Add(Area area) {
    if (area.empty) return;
    // A gap of exactly Touching still merges: spans 0 to 10 and 18 to 30 become one, while 19 to
    // 30 stays apart.
    auto touch = [](const Area& a, const Area& b) {
        return a.x0 <= b.x1 + Touching && b.x0 <= a.x1 + Touching && a.y0 <= b.y1 + Touching && b.y0 <= a.y1 + Touching;
    };
    for (;;) {
        // A merged rectangle may reach others: merge until it touches none.
        auto near = std::find_if(rects.begin(), rects.end(), [&](const Area& r) { return touch(r, area); });
        if (near == rects.end() && rects.size() < MaxRects) break;
        if (near == rects.end()) {
            // The growth decides, not the final size: a 100 by 100 rectangle stretched to 130 by
            // 100 grows by 3000 and is chosen over a 10 by 10 one stretched to 100 by 50, which
            // grows by 4900.
            near = std::min_element(rects.begin(), rects.end(), [&](const Area& a, const Area& b) {
                Area withA = a, withB = b;
                withA.Add(area);
                withB.Add(area);
                return withA.Size() - a.Size() < withB.Size() - b.Size();
            });
        }
        // Taken in before the erase, which invalidates near.
        area.Add(*near);
        rects.erase(near);
    }
    rects.push_back(area);
}

bool DrawList::SameAs(const DrawList& other) const {
    if (quads_.size() != other.quads_.size()) return false;
    for (size_t i = 0; i < quads_.size(); ++i)
        if (!SameQuad(quads_[i], other.quads_[i])) return false;
    return true;
}

bool DrawList::AddChangedArea(const DrawList& before, Damage& damage) const {
    if (quads_.size() != before.quads_.size()) return false;
    for (size_t i = 0; i < quads_.size(); ++i) {
        if (SameQuad(quads_[i], before.quads_[i])) continue;
        // The old place counts too, since whatever lay behind the quad shows again there: a card
        // moved from x 100..200 to x 300..400 adds the whole span 100..400.
        Area area;
        for (const SDL_Vertex& v : quads_[i].vertices) area.Add(v.position);
        for (const SDL_Vertex& v : before.quads_[i].vertices) area.Add(v.position);
        damage.Add(area);
    }
    return true;
}

DrawList::Corners DrawList::RectCorners(SDL_FRect r) {
    return {SDL_FPoint{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
}

DrawList::Corners DrawList::RotatedCorners(SDL_FPoint c, SDL_FPoint h, float degrees) {
    // TryCopy and CoversOpaquely compare corners with ==, so an upright rectangle needs exactly
    // equal coordinates. A turn of 360 degrees goes through sine and cosine instead, where
    // rounding can leave the corners slightly off and send the quad out as triangles.
    if (degrees == 0.0f) return RectCorners({c.x - h.x, c.y - h.y, 2 * h.x, 2 * h.y});
    float cs = std::cos(degrees * DegreesToRadians), sn = std::sin(degrees * DegreesToRadians);
    auto at = [&](float x, float y) { return SDL_FPoint{c.x + x * cs - y * sn, c.y + x * sn + y * cs}; };
    return {at(-h.x, -h.y), at(h.x, -h.y), at(h.x, h.y), at(-h.x, h.y)};
}

// One quad has to cover the area alone; two halves side by side give false. Its depth does not
// matter, because quads in front of it blend over its colour and not over the old picture.
bool DrawList::CoversOpaquely(const SDL_Rect& area) const {
    for (const Quad& quad : quads_) {
        const auto& v = quad.vertices;
        if (v[0].position.y != v[1].position.y || v[2].position.y != v[3].position.y ||
            v[0].position.x != v[3].position.x || v[1].position.x != v[2].position.x)
            continue;
        if (v[0].color.a != 255 || v[1].color.a != 255 || v[2].color.a != 255 || v[3].color.a != 255) continue;
        // The pixels a copy reaches: the software renderer truncates its destination.
        const float left = std::min(v[0].position.x, v[1].position.x), top = std::min(v[0].position.y, v[3].position.y);
        const float width = std::fabs(v[1].position.x - v[0].position.x), height = std::fabs(v[3].position.y - v[0].position.y);
        // Position and size are cut separately: a left edge of 10.7 with a width of 99.6 reaches
        // from 10 to 109, although the right corner lies at 110.3.
        const int x0 = int(left), y0 = int(top), x1 = x0 + int(width), y1 = y0 + int(height);
        if (x0 > area.x || y0 > area.y || x1 < area.x + area.w || y1 < area.y + area.h) continue;
        if (!quad.texture) return true;  // a solid fill
        // A picture is opaque where its whole source lies inside its opaque part.
        int textureWidth = 0, textureHeight = 0;
        SDL_QueryTexture(quad.texture, nullptr, nullptr, &textureWidth, &textureHeight);
        const float u0 = std::min(v[0].tex_coord.x, v[1].tex_coord.x), u1 = std::max(v[0].tex_coord.x, v[1].tex_coord.x);
        const float t0 = std::min(v[0].tex_coord.y, v[3].tex_coord.y), t1 = std::max(v[0].tex_coord.y, v[3].tex_coord.y);
        // Rounding undoes the float error of a texture coordinate: 299.99997 has to give pixel
        // 300, not 299.
        const long sx0 = std::lround(u0 * textureWidth), sy0 = std::lround(t0 * textureHeight);
        const long sx1 = std::lround(u1 * textureWidth), sy1 = std::lround(t1 * textureHeight);
        const SDL_Rect& o = quad.opaque;
        if (o.w > 0 && o.x <= sx0 && o.y <= sy0 && o.x + o.w >= sx1 && o.y + o.h >= sy1) return true;
    }
    return false;
}

// True means the quad is dealt with, even when it is too small to draw. False is returned before
// anything is drawn or set on the renderer, so Submit can still send the quad as triangles. The
// clip flag is only raised here; Submit lowers it.
bool DrawList::TryCopy(SDL_Renderer* renderer, const Quad& quad, ScaledCopyCache* cache, bool& stretchedUnderClip) {
    const auto& v = quad.vertices;
    // Corners top left, top right, bottom right, bottom left with matching texture corners.
    if (v[0].position.y != v[1].position.y || v[2].position.y != v[3].position.y || v[0].position.x != v[3].position.x ||
        v[1].position.x != v[2].position.x)
        return false;
    // A source rectangle with flips cannot express a picture turned on its side, so the texture
    // corners must be upright as well.
    if (v[0].tex_coord.y != v[1].tex_coord.y || v[2].tex_coord.y != v[3].tex_coord.y ||
        v[0].tex_coord.x != v[3].tex_coord.x || v[1].tex_coord.x != v[2].tex_coord.x)
        return false;
    for (int i = 1; i < 4; ++i)
        if (std::memcmp(&v[i].color, &v[0].color, sizeof(SDL_Color)) != 0) return false;
    float left = v[0].position.x, right = v[1].position.x, top = v[0].position.y, bottom = v[3].position.y;
    float u0 = v[0].tex_coord.x, u1 = v[1].tex_coord.x, t0 = v[0].tex_coord.y, t1 = v[3].tex_coord.y;
    int flip = SDL_FLIP_NONE;
    // Mirrored on screen or in the texture: the same copy, flipped.
    if ((right < left) != (u1 < u0)) flip |= SDL_FLIP_HORIZONTAL;
    if ((bottom < top) != (t1 < t0)) flip |= SDL_FLIP_VERTICAL;
    // The flips are settled first, because these swaps wipe out the directions they are read from.
    // A quad running from x 200 to 100 with u rising is flipped; with u falling too, the two
    // cancel out.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (u1 < u0) std::swap(u0, u1);
    if (t1 < t0) std::swap(t0, t1);
    if (right - left < 0.5f || bottom - top < 0.5f) return true;  // nothing to see

    const SDL_Color& c = v[0].color;
    SDL_FRect dest{left, top, right - left, bottom - top};
    if (!quad.texture) {
        // An opaque fill needs no blending, which is a plain memory fill in software.
        if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer, &dest);
        // A translucent fill does not set its own blending, so the mode must be back before the
        // next one.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        return true;
    }
    int width = 0, height = 0;
    SDL_QueryTexture(quad.texture, nullptr, nullptr, &width, &height);
    SDL_Rect source{int(std::lround(u0 * width)), int(std::lround(t0 * height)), int(std::lround((u1 - u0) * width)),
                    int(std::lround((t1 - t0) * height))};
    if (source.w <= 0 || source.h <= 0) return true;
    if (cache && flip == SDL_FLIP_NONE && cache->IsSource(quad.texture)) {
        // The software renderer truncates the destination to whole pixels; a picture of that
        // size copies one to one onto the very pixels the stretch would cover. Rectangles that
        // cross the target's edge are stretched directly, as clipping changes their sampling.
        int width = int(dest.w), height = int(dest.h), targetWidth = 0, targetHeight = 0;
        SDL_GetRendererOutputSize(renderer, &targetWidth, &targetHeight);
        if ((width != source.w || height != source.h) && dest.x >= 0 && dest.y >= 0 &&
            int(dest.x) + width <= targetWidth && int(dest.y) + height <= targetHeight) {
            // Under a clip the picture is needed at once: a clipped stretch samples elsewhere.
            // Making it draws into a target of its own, which makes SDL forget the clip.
            const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
            SDL_Rect clip{};
            SDL_RenderGetClipRect(renderer, &clip);
            ScaledCopyCache::Picture picture = cache->Find(renderer, source, width, height, clipped);
            if (clipped) SDL_RenderSetClipRect(renderer, &clip);
            if (picture.texture) {
                // At alpha 255 an opaque picture hides what is beneath it and needs no blending;
                // at alpha 128 it does. The tint does not matter, as it leaves alpha alone.
                bool plain = picture.opaque && c.a == 255;
                if (plain) SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_NONE);
                SDL_SetTextureColorMod(picture.texture, c.r, c.g, c.b);
                SDL_SetTextureAlphaMod(picture.texture, c.a);
                SDL_RenderCopyF(renderer, picture.texture, nullptr, &dest);
                SDL_SetTextureColorMod(picture.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(picture.texture, 255);
                if (plain) SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
                return true;
            }
        }
    }
    if ((int(dest.w) != source.w || int(dest.h) != source.h) && SDL_RenderIsClipEnabled(renderer))
        stretchedUnderClip = true;
    SDL_Rect inner{};
    const bool wholePixels = dest.x == std::floor(dest.x) && dest.y == std::floor(dest.y);
    // The helper applies no tint, alpha or flip and works in whole pixels, so only a plain
    // one-to-one copy may use it. The opaque part is cut to the source because it may extend over
    // more of the texture.
    if (flip == SDL_FLIP_NONE && c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255 && wholePixels &&
        int(dest.w) == source.w && int(dest.h) == source.h && SDL_IntersectRect(&quad.opaque, &source, &inner)) {
        CopyOpaquePartPlainly(renderer, quad.texture, source, SDL_Rect{int(dest.x), int(dest.y), source.w, source.h}, inner);
        return true;
    }
    SDL_SetTextureColorMod(quad.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(quad.texture, c.a);
    SDL_RenderCopyExF(renderer, quad.texture, &source, &dest, 0.0, nullptr, SDL_RendererFlip(flip));
    // Modulation stays with the texture, and CopyOpaquePartPlainly relies on finding it neutral.
    SDL_SetTextureColorMod(quad.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(quad.texture, 255);
    return true;
}

// Needs an opaque part that lies inside the source, as TryCopy's intersection ensures.
void DrawList::CopyOpaquePartPlainly(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& source,
                                     const SDL_Rect& dest, const SDL_Rect& opaque) {
    // Blending an opaque pixel gives the pixel: copying it is the same picture for less work.
    auto copy = [&](int x, int y, int w, int h) {
        if (w <= 0 || h <= 0) return;
        const SDL_Rect from{x, y, w, h}, to{dest.x + x - source.x, dest.y + y - source.y, w, h};
        SDL_RenderCopy(renderer, texture, &from, &to);
    };
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    copy(opaque.x, opaque.y, opaque.w, opaque.h);
    // The strips around the opaque part may hold transparent pixels, so blending must be back
    // before they are copied.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const int right = opaque.x + opaque.w, bottom = opaque.y + opaque.h;
    // The side strips are only as tall as the opaque part, so no pixel is blended twice. For a 100
    // by 140 source with an 80 by 120 opaque part at (10, 10), the strips above and below are 100
    // by 10 and those at the sides 10 by 120.
    copy(source.x, source.y, source.w, opaque.y - source.y);                              // above
    copy(source.x, bottom, source.w, source.y + source.h - bottom);                       // below
    copy(source.x, opaque.y, opaque.x - source.x, opaque.h);                              // left
    copy(right, opaque.y, source.x + source.w - right, opaque.h);                         // right
}

// The rectangle in only merely selects quads: no clip is set for it here, so a selected quad is
// drawn to its full extent unless the caller has clipped the renderer. In the result, a quad taken
// by TryCopy counts as one call, whatever it sent to SDL.
int DrawList::Submit(SDL_Renderer* renderer, bool copyRectangles, ScaledCopyCache* cache, const SDL_Rect* only) {
    sorted_.clear();
    sorted_.reserve(quads_.size());
    // Tests the box around the corners. With only starting at x 100, a quad ending at 99 is kept
    // and one ending at 98.5 is left out.
    auto reaches = [only](const Quad& quad) {
        if (!only) return true;
        float x0 = quad.vertices[0].position.x, x1 = x0, y0 = quad.vertices[0].position.y, y1 = y0;
        for (const SDL_Vertex& v : quad.vertices) {
            x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
        }
        // A pixel of slack: a quad's edge may touch the pixel next to its corners.
        return x1 + 1 >= float(only->x) && x0 - 1 <= float(only->x + only->w) && y1 + 1 >= float(only->y) &&
               y0 - 1 <= float(only->y + only->h);
    };
    for (const Quad& quad : quads_)
        if (reaches(quad)) sorted_.push_back(&quad);
    std::stable_sort(sorted_.begin(), sorted_.end(), [](const Quad* a, const Quad* b) { return a->depth > b->depth; });

    int calls = 0;
    size_t i = 0;
    stretchedUnderClip_ = false;
    while (i < sorted_.size()) {
        if (copyRectangles && TryCopy(renderer, *sorted_[i], cache, stretchedUnderClip_)) {
            ++i;
            ++calls;
            continue;
        }
        // Only neighbours in the sorted order share a call, since gathering quads from farther on
        // would break the order of depth: textures A, A, B, A take three calls.
        SDL_Texture* texture = sorted_[i]->texture;
        vertices_.clear();
        indices_.clear();
        for (; i < sorted_.size() && sorted_[i]->texture == texture; ++i) {
            if (copyRectangles && !vertices_.empty()) break;  // the next one may be a rectangle
            int base = int(vertices_.size());
            vertices_.insert(vertices_.end(), sorted_[i]->vertices.begin(), sorted_[i]->vertices.end());
            // Two triangles share the diagonal from top left to bottom right; the second quad of a
            // batch gets 4, 5, 6 and 4, 6, 7.
            for (int index : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + index);
        }
        SDL_RenderGeometry(renderer, texture, vertices_.data(), int(vertices_.size()), indices_.data(),
                           int(indices_.size()));
        ++calls;
    }
    return calls;
}

}  // namespace solitaire
