#include "platform/sdl/DrawList.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float DegreesToRadians = 3.14159265358979f / 180.0f;
}

void DrawList::AddQuad(SDL_Texture* texture, const Corners& corners, const std::array<SDL_FPoint, 4>& uvs,
                       SDL_Color tint, float depth) {
    Quad quad{texture, {}, depth, uint32_t(quads_.size())};
    for (int i = 0; i < 4; ++i) quad.vertices[i] = SDL_Vertex{corners[i], tint, uvs[i]};
    quads_.push_back(quad);
}

void DrawList::AddSprite(SDL_Texture* atlas, const AtlasSprite& s, const Corners& corners, SDL_Color tint, float depth,
                         bool mirrored) {
    std::array<SDL_FPoint, 4> uvs = {SDL_FPoint{s.u0, s.v0}, {s.u1, s.v0}, {s.u1, s.v1}, {s.u0, s.v1}};
    if (mirrored) uvs = {SDL_FPoint{s.u1, s.v0}, {s.u0, s.v0}, {s.u0, s.v1}, {s.u1, s.v1}};
    AddQuad(atlas, corners, uvs, tint, depth);
}

bool DrawList::FaceVisible(float rotationY) { return std::cos(rotationY * DegreesToRadians) < 0.0f; }

void DrawList::AddCard(SDL_Texture* atlas, const AtlasSprite& face, const AtlasSprite& back, SDL_FPoint center,
                       SDL_FPoint halfSize, float rotationZ, float rotationY, SDL_Color tint, float depth) {
    float squeeze = std::fabs(std::cos(rotationY * DegreesToRadians));
    // Edge-on the card is a line: nothing to draw.
    if (squeeze * halfSize.x < 0.05f) return;
    // The face is drawn as seen after the half turn, so it reads the right way round.
    const AtlasSprite& shown = FaceVisible(rotationY) ? face : back;
    AddSprite(atlas, shown, RotatedCorners(center, {halfSize.x * squeeze, halfSize.y}, rotationZ), tint, depth);
}

void DrawList::AddTexture(SDL_Texture* texture, SDL_FRect dest, SDL_Color tint, float depth) {
    AddQuad(texture, RectCorners(dest), {SDL_FPoint{0, 0}, {1, 0}, {1, 1}, {0, 1}}, tint, depth);
}

DrawList::Corners DrawList::RectCorners(SDL_FRect r) {
    return {SDL_FPoint{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
}

DrawList::Corners DrawList::RotatedCorners(SDL_FPoint c, SDL_FPoint h, float degrees) {
    if (degrees == 0.0f) return RectCorners({c.x - h.x, c.y - h.y, 2 * h.x, 2 * h.y});
    float cs = std::cos(degrees * DegreesToRadians), sn = std::sin(degrees * DegreesToRadians);
    auto at = [&](float x, float y) { return SDL_FPoint{c.x + x * cs - y * sn, c.y + x * sn + y * cs}; };
    return {at(-h.x, -h.y), at(h.x, -h.y), at(h.x, h.y), at(-h.x, h.y)};
}

int DrawList::Submit(SDL_Renderer* renderer) {
    sorted_.clear();
    sorted_.reserve(quads_.size());
    for (const Quad& quad : quads_) sorted_.push_back(&quad);
    std::stable_sort(sorted_.begin(), sorted_.end(), [](const Quad* a, const Quad* b) { return a->depth > b->depth; });

    int calls = 0;
    size_t i = 0;
    while (i < sorted_.size()) {
        SDL_Texture* texture = sorted_[i]->texture;
        vertices_.clear();
        indices_.clear();
        for (; i < sorted_.size() && sorted_[i]->texture == texture; ++i) {
            int base = int(vertices_.size());
            vertices_.insert(vertices_.end(), sorted_[i]->vertices.begin(), sorted_[i]->vertices.end());
            for (int index : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + index);
        }
        SDL_RenderGeometry(renderer, texture, vertices_.data(), int(vertices_.size()), indices_.data(),
                           int(indices_.size()));
        ++calls;
    }
    return calls;
}
