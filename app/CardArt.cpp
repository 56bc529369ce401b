/*
 * Paints the card backs, table designs and table marks, and lists every card-sized image with the
 * function that draws it. Measures for backs and marks are written for a card 128 pixels wide and
 * multiplied by k, with minimums that keep thin lines visible on small cards. The drawing
 * functions paint on a local Canvas and hand its surface to the caller. CardAtlas walks the list
 * from CardSizedImages to fill the atlas at the current card width, while AddTables registers the
 * table designs, whose size is fixed.
 */
#include "app/CardArt.h"

#include "app/CardArtPalette.h"
#include "platform/sdl/Atlas.h"
#include "table/TableMetrics.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace solitaire {

using CanvasMath::Length;

namespace CardArt {
namespace {

// A fixed, platform-independent noise value in [0, 1) for the felt's grain.
float Noise(int x, int y, int salt) {
    // Unsigned arithmetic wraps by definition, so the same position and salt give the same value
    // everywhere.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Only the low 16 bits are used, so the largest result is 65535 / 65536, just under 1.
    return (h & 0xffff) / 65536.0f;
}

// Moves the surface out of the canvas, so this must be the last use of it.
SurfacePtr Finish(Canvas& c) { return c.Release(); }

}  // namespace

SDL_Color TableColour(int index) {
    static constexpr std::array<SDL_Color, TableDesignCount> colours{
        SDL_Color{18, 92, 48, 255}, SDL_Color{22, 60, 120, 255}, SDL_Color{118, 28, 36, 255},
        SDL_Color{92, 58, 30, 255}, SDL_Color{38, 44, 54, 255}};
    // An unknown index falls back to the first design, as it does in DrawTable and, for backs, in
    // DrawBack.
    if (index < 0 || index >= TableDesignCount) index = 0;
    return colours[index];
}

int CardHeightFor(int width) { return TableMetrics::CardPixelHeight(static_cast<float>(width)); }

SurfacePtr DrawBack(int index, int width) {
    if (index < 0 || index >= CardBackCount) index = 0;
    static constexpr std::array<std::pair<SDL_Color, SDL_Color>, CardBackCount> palette{
        std::pair{SDL_Color{28, 70, 160, 255}, SDL_Color{120, 170, 240, 255}},
        std::pair{SDL_Color{160, 24, 36, 255}, SDL_Color{250, 150, 150, 255}},
        std::pair{SDL_Color{20, 110, 60, 255}, SDL_Color{150, 220, 160, 255}},
        std::pair{SDL_Color{84, 40, 130, 255}, SDL_Color{200, 160, 240, 255}},
        std::pair{SDL_Color{16, 100, 110, 255}, SDL_Color{240, 220, 120, 255}},
        std::pair{SDL_Color{30, 30, 36, 255}, SDL_Color{236, 140, 40, 255}}};
    auto [base, line] = palette[index];
    const int height = CardHeightFor(width);
    // The patterns are laid out for a card 128 pixels wide and scaled by k.
    const float W = static_cast<float>(width), H = static_cast<float>(height), k = W / 128.0f;
    // At width 64, k is 0.5 and the scaled line would be 0.75 pixels; the minimum keeps it at 1.
    const float cx = W / 2, cy = H / 2, thin = std::max(1.0f, 1.5f * k);
    Canvas c(width, height);
    const float radius = std::max(2.0f, CornerRadius * W);
    c.FillRoundedRect(0.5f, 0.5f, W - 1, H - 1, radius, Paper);
    c.StrokeRoundedRect(0.5f, 0.5f, W - 1, H - 1, radius, EdgeWidth(W), Edge);
    // The margin is the paper border around the patterned panel: on a card 128 wide it is 8,
    // leaving a panel 112 wide.
    const float m = std::max(2.0f, 8 * k), w = W - 2 * m, h = H - 2 * m;
    c.FillRoundedRectGradient(m, m, w, h, 6 * k, Mix(base, SDL_Color{255, 255, 255, 255}, 0.12f),
                              Mix(base, SDL_Color{0, 0, 0, 255}, 0.2f));
    // The pattern is drawn partly transparent so that the panel's gradient shows through; the
    // frame and medallion later use the full line colour.
    SDL_Color faint = line;
    faint.a = 150;
    switch (index) {
        case 0:  // lattice of diagonals
            // Each line moves sideways by h over the height h, so it runs at 45 degrees. Starting
            // at -h brings in the lines that begin left of the panel and still cross its lower
            // part.
            for (float d = -h; d < w + h; d += 14 * k) {
                c.Line(m + d, m, m + d + h, m + h, thin, faint);
                c.Line(m + d, m + h, m + d + h, m, thin, faint);
            }
            break;
        case 1:  // rows of diamonds
            // Odd rows shift by half the spacing of 20, so diamonds sit between those above. With
            // k = 1 and m = 8, row 0 starts at x = 18 and row 1 at x = 28.
            for (int row = 0; m + (12 + 20 * row) * k < m + h - 6 * k; ++row)
                for (float x = m + (10 + (row % 2) * 10) * k; x < m + w - 6 * k; x += 20 * k)
                    c.FillDiamond(x, m + (12 + 20 * row) * k, 6 * k, 9 * k, faint);
            break;
        case 2:  // rings from the centre
            // The radii run 8, 18 and so on to 118, times k. The larger ones pass the sides of the
            // card and are clipped by the canvas; the smallest disappears under the medallion.
            for (float rad = 8 * k; rad < 120 * k; rad += 10 * k) c.StrokeCircle(cx, cy, rad, std::max(1.0f, 2 * k), faint);
            break;
        case 3:  // diagonal stripes
            // Stripes 16 apart along the top are about 11.3 apart measured across them, so a
            // stripe 5 thick leaves a slightly wider gap.
            for (float d = -h; d < w + h; d += 16 * k) c.Line(m + d, m + h, m + d + h, m, 5 * k, faint);
            break;
        case 4:  // a grid of dots
            for (int row = 0; m + (8 + 12 * row) * k < m + h - 4 * k; ++row)
                for (float x = m + (8 + (row % 2) * 6) * k; x < m + w - 4 * k; x += 12 * k)
                    c.FillCircle(x, m + (8 + 12 * row) * k, 2.6f * k, faint);
            break;
        default:  // sunburst
            for (int ray = 0; ray < 36; ++ray) {
                // The rays are 10 degrees apart. As y grows downwards, ray 9, at 90 degrees,
                // points to the bottom of the card.
                float a = ray * 3.14159265f * 2 / 36;
                c.Line(cx, cy, cx + std::cos(a) * 120 * k, cy + std::sin(a) * 120 * k, std::max(1.0f, 2.5f * k), faint);
            }
            break;
    }
    // Repaint the paper border that the patterns ran over, then a centre medallion.
    c.StrokeRoundedRect(m - 6 * k, m - 6 * k, w + 12 * k, h + 12 * k, 8 * k, 6 * k, Paper);
    c.StrokeRoundedRect(m, m, w, h, 6 * k, std::max(1.0f, 2 * k), line);
    // The medallion comes after the pattern so that it covers the middle, where the rays of the
    // sunburst all meet.
    c.FillCircle(cx, cy, 18 * k, base);
    c.StrokeCircle(cx, cy, 18 * k, std::max(1.0f, 2.5f * k), line);
    c.FillDiamond(cx, cy, 8 * k, 12 * k, line);
    return Finish(c);
}

SurfacePtr DrawTable(int index) {
    if (index < 0 || index >= TableDesignCount) index = 0;
    const SDL_Color base = TableColour(index);
    const SDL_Color light = Mix(base, SDL_Color{255, 255, 255, 255}, 0.18f);
    const SDL_Color dark = Mix(base, SDL_Color{0, 0, 0, 255}, 0.35f);
    Canvas c(TableWidth, TableHeight);
    const float cx = TableWidth / 2.0f, cy = TableHeight * 0.42f;
    // The light sits above the middle, at 42% of the height, so the bottom corners are farthest
    // from it: about 309 pixels for a 270 x 480 image.
    const float maxDist = Length(cx, TableHeight - cy);
    SDL_Surface* surface = c.Surface();
    // The felt is worked out on 2 x 2 blocks: the grain stays fine and start-up stays short.
    for (int y = 0; y < TableHeight; y += 2) {
        // Pixels are written straight into the surface without Blend, as the felt is opaque and
        // covers everything.
        auto* row0 = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        auto* row1 = y + 1 < TableHeight ? reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(row0) + surface->pitch)
                                         : nullptr;
        // The phase of the wood grain for this row; the bands repeat about every 30 rows.
        const float wood = 0.21f * y;
        for (int x = 0; x < TableWidth; x += 2) {
            // The factor 1.1 reaches the full dark colour at about 281 pixels, a little before the
            // farthest corners.
            float t = std::min(1.0f, Length(x - cx, y - cy) / maxDist * 1.1f);  // light in the middle
            // The table index is the salt, so each design has its own grain, here between -0.5 and
            // 0.5.
            float grain = Noise(x / 2, y / 2, index) - 0.5f;
            if (index == 3) grain = 0.6f * std::sin(wood + 3 * std::sin(x * 0.03f)) + 0.4f * grain;  // wood
            // Whole-number division makes a checkerboard of 6-pixel squares. Six is a multiple of
            // the 2-pixel step, so tile edges fall on block edges.
            if (index == 4) grain = ((x / 6 + y / 6) % 2 ? 0.15f : -0.15f) + 0.3f * grain;          // slate tiles
            // Grain changes the brightness by at most 4% either way for plain felt and about 6.4%
            // for wood.
            const float k = 1.0f + grain * 0.08f;
            // Goes from light to dark by t, then applies the grain: 200 and 100 at t = 0.5 give
            // 150 before k. The clamp keeps a bright channel from spilling into its neighbour when
            // packed.
            auto channel = [t, k](Uint8 l, Uint8 d) {
                return static_cast<uint32_t>(std::clamp((l + (d - l) * t) * k, 0.0f, 255.0f));
            };
            const uint32_t pixel = 0xff000000u | (channel(light.r, dark.r) << 16) | (channel(light.g, dark.g) << 8) |
                                   channel(light.b, dark.b);
            row0[x] = pixel;
            // The checks on the second column and row matter only if the table size is ever made
            // odd.
            if (x + 1 < TableWidth) row0[x + 1] = pixel;
            if (row1) {
                row1[x] = pixel;
                if (x + 1 < TableWidth) row1[x + 1] = pixel;
            }
        }
    }
    return Finish(c);
}

// Scales with the card: 12 pixels at width 128, 6 at 64, and never fewer than 2. CardSizedImage
// uses the same function for its size, so the size announced to the atlas matches the image
// DrawMark makes.
int GlowRim(int width) { return std::max(2, static_cast<int>(std::lround(12 * (width / 128.0f)))); }

SurfacePtr DrawMark(const std::string& name, int width) {
    const SDL_Color white{255, 255, 255, 110};
    const int height = CardHeightFor(width);
    const float W = static_cast<float>(width), H = static_cast<float>(height), k = W / 128.0f;
    const float radius = std::max(2.0f, CornerRadius * W);
    if (name == SpriteNames::Glow) {
        const int pad = GlowRim(width);
        // The glow needs a larger canvas because its rings start at the card's edge and step
        // outwards, one pixel each. They are 1.5 thick, so neighbours overlap without gaps.
        Canvas c(width + 2 * pad, height + 2 * pad);
        for (int ring = 0; ring < pad; ++ring) {
            SDL_Color glow{255, 226, 90, static_cast<Uint8>(20 + 190 * ring / pad)};
            c.StrokeRoundedRect(pad - ring + 0.5f, pad - ring + 0.5f, W + 2 * ring - 1, H + 2 * ring - 1, radius + ring, 1.5f,
                                glow);
        }
        return Finish(c);
    }
    const float cx = W / 2, cy = H / 2, stroke = std::max(2.0f, 7 * k);
    Canvas c(width, height);
    // All the remaining marks share this translucent panel and outline; the slot consists of
    // nothing else.
    c.FillRoundedRect(1, 1, W - 2, H - 2, radius, SDL_Color{0, 0, 0, 40});
    c.StrokeRoundedRect(1, 1, W - 2, H - 2, radius, std::max(1.0f, 3 * k), white);
    if (name == SpriteNames::Recycle) {
        c.StrokeCircle(cx, cy, 30 * k, stroke, white);
        // Two strokes meeting on the right side of the ring form an arrowhead that points down.
        c.Line(cx + 30 * k, cy - 4 * k, cx + 18 * k, cy - 18 * k, stroke, white);
        c.Line(cx + 30 * k, cy - 4 * k, cx + 42 * k, cy - 18 * k, stroke, white);
    } else if (name == SpriteNames::Blocked) {
        c.StrokeCircle(cx, cy, 30 * k, stroke, white);
        // The bar's ends are about 28.3k from the centre, so they meet the ring drawn at 30k.
        c.Line(cx - 20 * k, cy + 20 * k, cx + 20 * k, cy - 20 * k, stroke, white);
    } else if (name != SpriteNames::Slot) {
        throw std::invalid_argument("unknown table mark: " + name);
    }
    return Finish(c);
}

const std::vector<CardSizedImage>& CardSizedImages() {
    // Built on the first call and kept unchanged for the rest of the program. CardAtlas::Step
    // relies on this, as it holds an index into the list from one frame to the next.
    static const std::vector<CardSizedImage> images = [] {
        std::vector<CardSizedImage> list;
        // Four suits by ranks 2 to 14 make 52 faces.
        for (int s = 0; s < 4; ++s)
            for (int d = 2; d <= 14; ++d) {
                Card card(static_cast<Suit>(s), static_cast<Denomination>(d));
                // Each draw function captures its card by value, because it runs long after this
                // loop has ended; the backs and marks below do the same.
                list.push_back({SpriteNames::Face(card), [card](int width, Fonts& fonts) { return DrawFace(card, width, fonts); }});
            }
        for (int i = 0; i < CardBackCount; ++i)
            list.push_back({SpriteNames::Back(i), [i](int width, Fonts&) { return DrawBack(i, width); }});
        for (const char* mark : {SpriteNames::Slot, SpriteNames::Recycle, SpriteNames::Blocked, SpriteNames::Glow})
            list.push_back({mark, [name = std::string(mark)](int width, Fonts&) { return DrawMark(name, width); },
                            std::string(mark) == SpriteNames::Glow});
        return list;
    }();
    return images;
}

void AddTables(Atlas& atlas) {
    // The size given here must equal the canvas DrawTable creates. The index is captured by value
    // since painting happens later.
    for (int i = 0; i < TableDesignCount; ++i)
        atlas.AddLazy(SpriteNames::Table(i), TableWidth, TableHeight, [i] { return DrawTable(i); });
}


}  // namespace CardArt

}  // namespace solitaire
