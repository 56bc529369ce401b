#include "app/ButtonIcons.h"

#include "app/Canvas.h"
#include "platform/sdl/Atlas.h"
#include "sprites/SpriteNames.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace solitaire::ButtonIcons {
namespace {

constexpr float Pi = 3.14159265f;

struct Point {
    float x, y;
};

float Cross(Point a, Point b, Point p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// A filled triangle, its edges smoothed by counting which of 4 x 4 samples in a pixel it covers.
void FillTriangle(Canvas& c, Point a, Point b, Point d, SDL_Color colour) {
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, d.x}))));
    const int x1 = std::min(c.Width(), static_cast<int>(std::ceil(std::max({a.x, b.x, d.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, d.y}))));
    const int y1 = std::min(c.Height(), static_cast<int>(std::ceil(std::max({a.y, b.y, d.y}))));
    const float turn = Cross(a, b, d) < 0 ? -1.0f : 1.0f;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const Point p{x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4};
                    inside += turn * Cross(a, b, p) >= 0 && turn * Cross(b, d, p) >= 0 && turn * Cross(d, a, p) >= 0;
                }
            if (inside) c.Blend(x, y, colour, inside / 16.0f);
        }
}

// A turn-back arrow: an arc over the top from the right, its head at the left pointing down.
void DrawTurnBack(Canvas& c, SDL_Color colour) {
    const float cx = Size * 0.54f, cy = Size * 0.56f, radius = Size * 0.27f, stroke = Size * 0.11f;
    const float from = -50 * Pi / 180, to = 195 * Pi / 180;
    const int segments = 40;
    auto at = [&](float angle) { return Point{cx + radius * std::cos(angle), cy - radius * std::sin(angle)}; };
    for (int i = 0; i < segments; ++i) {
        const Point p = at(from + (to - from) * i / segments), q = at(from + (to - from) * (i + 1) / segments);
        c.Line(p.x, p.y, q.x, q.y, stroke, colour);
    }
    // The head lies along the arc's direction at its end.
    const Point end = at(to);
    const Point along{std::sin(to), std::cos(to)};  // the way the arc runs at `to`, screen y down
    const Point across{-along.y, along.x};
    const float length = Size * 0.24f, half = Size * 0.17f;
    const Point tip{end.x + along.x * length * 0.75f, end.y + along.y * length * 0.75f};
    const Point base{end.x - along.x * length * 0.25f, end.y - along.y * length * 0.25f};
    FillTriangle(c, tip, Point{base.x + across.x * half, base.y + across.y * half},
                 Point{base.x - across.x * half, base.y - across.y * half}, colour);
}

}  // namespace

SurfacePtr Draw(const std::string& name) {
    Canvas c(Size, Size);
    if (name == SpriteNames::UndoIcon) {
        DrawTurnBack(c, SDL_Color{255, 255, 255, 255});
    } else if (name == SpriteNames::UndoOffIcon) {
        // Undo switched off: the arrow faded and struck through.
        DrawTurnBack(c, SDL_Color{255, 255, 255, 115});
        c.Line(Size * 0.16f, Size * 0.84f, Size * 0.84f, Size * 0.16f, Size * 0.08f, SDL_Color{255, 255, 255, 255});
    } else {
        throw std::invalid_argument("unknown button icon: " + name);
    }
    return c.Release();
}

void Add(Atlas& atlas) {
    for (const char* name : {SpriteNames::UndoIcon, SpriteNames::UndoOffIcon})
        atlas.AddLazy(name, Size, Size, [icon = std::string(name)] { return Draw(icon); });
}

}  // namespace solitaire::ButtonIcons
