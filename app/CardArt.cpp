#include "app/CardArt.h"

#include "app/Canvas.h"
#include "platform/sdl/Atlas.h"

#include <array>
#include <cmath>
#include <fmt/format.h>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {
// Faster than std::hypot and std::lround, which dominate the start-up drawing otherwise.
inline float Length(float x, float y) { return std::sqrt(x * x + y * y); }
inline long RoundToInt(float v) { return static_cast<long>(v < 0 ? v - 0.5f : v + 0.5f); }
}  // namespace

namespace CardArt {
namespace {

constexpr SDL_Color Red{200, 24, 38, 255};
constexpr SDL_Color Black{28, 28, 34, 255};
constexpr SDL_Color Paper{252, 251, 246, 255};
constexpr SDL_Color Edge{150, 150, 150, 255};
constexpr float Radius = 10.0f;

const char* SuitSymbol(Suit suit) {
    switch (suit) {
        case Suit::Spades: return "\u2660";
        case Suit::Hearts: return "\u2665";
        case Suit::Diamonds: return "\u2666";
        case Suit::Clubs: return "\u2663";
    }
    return "?";
}

std::string RankText(Denomination d) {
    switch (d) {
        case Denomination::Ace: return "A";
        case Denomination::Jack: return "J";
        case Denomination::Queen: return "Q";
        case Denomination::King: return "K";
        default: return std::to_string(static_cast<int>(d));
    }
}

// Pip places of the number cards in card-relative units: x 0 (left column) .. 1 (right),
// y 0 (top row) .. 1 (bottom row). Pips below the middle are drawn upside down.
std::vector<std::pair<float, float>> PipPlaces(int rank) {
    const float L = 0, C = 0.5f, R = 1;
    switch (rank) {
        case 2: return {{C, 0}, {C, 1}};
        case 3: return {{C, 0}, {C, 0.5f}, {C, 1}};
        case 4: return {{L, 0}, {R, 0}, {L, 1}, {R, 1}};
        case 5: return {{L, 0}, {R, 0}, {C, 0.5f}, {L, 1}, {R, 1}};
        case 6: return {{L, 0}, {R, 0}, {L, 0.5f}, {R, 0.5f}, {L, 1}, {R, 1}};
        case 7: return {{L, 0}, {R, 0}, {C, 0.25f}, {L, 0.5f}, {R, 0.5f}, {L, 1}, {R, 1}};
        case 8: return {{L, 0}, {R, 0}, {C, 0.25f}, {L, 0.5f}, {R, 0.5f}, {C, 0.75f}, {L, 1}, {R, 1}};
        case 9:
            return {{L, 0}, {R, 0}, {L, 1 / 3.0f}, {R, 1 / 3.0f}, {C, 0.5f},
                    {L, 2 / 3.0f}, {R, 2 / 3.0f}, {L, 1}, {R, 1}};
        case 10:
            return {{L, 0}, {R, 0}, {C, 1 / 6.0f}, {L, 1 / 3.0f}, {R, 1 / 3.0f},
                    {L, 2 / 3.0f}, {R, 2 / 3.0f}, {C, 5 / 6.0f}, {L, 1}, {R, 1}};
        default: return {};
    }
}

SDL_Color Mix(SDL_Color a, SDL_Color b, float t) {
    auto m = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(RoundToInt(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// A fixed, platform-independent noise value in [0, 1) for the felt's grain.
float Noise(int x, int y, int salt) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffff) / 65536.0f;
}

void CourtPicture(Canvas& c, FontCache& fonts, const Card& card, SDL_Color ink) {
    const float fx = 26, fy = 34, fw = CardWidth - 52, fh = CardHeight - 68;
    SDL_Color tint = card.IsRed() ? SDL_Color{252, 226, 222, 255} : SDL_Color{224, 230, 244, 255};
    SDL_Color gold{214, 170, 48, 255};
    c.FillRoundedRectGradient(fx, fy, fw, fh, 6, tint, Mix(tint, gold, 0.35f));
    c.StrokeRoundedRect(fx, fy, fw, fh, 6, 2.0f, ink);
    c.StrokeRoundedRect(fx + 4, fy + 4, fw - 8, fh - 8, 4, 1.0f, gold);
    // A figure's head and shoulders under its headwear, mirrored in the lower half.
    float cx = CardWidth / 2.0f;
    for (int half = 0; half < 2; ++half) {
        float dir = half == 0 ? 1.0f : -1.0f;
        float headY = CardHeight / 2.0f - dir * 30;
        c.FillCircle(cx, headY, 10, SDL_Color{246, 214, 180, 255});
        c.StrokeCircle(cx, headY, 10, 1.5f, ink);
        float crownY = headY - dir * 12;
        if (card.Denomination == Denomination::King) {
            for (int k = -1; k <= 1; ++k) c.Line(cx + k * 7, crownY, cx + k * 9, crownY - dir * 9, 3, gold);
            c.Line(cx - 10, crownY, cx + 10, crownY, 4, gold);
        } else if (card.Denomination == Denomination::Queen) {
            c.FillCircle(cx, crownY - dir * 2, 6, gold);
            c.FillCircle(cx, crownY - dir * 8, 2.5f, Red);
        } else {
            c.Line(cx - 11, crownY, cx + 11, crownY - dir * 4, 5, ink);
            c.FillCircle(cx + 11, crownY - dir * 5, 3, gold);
        }
        c.Line(cx - 18, headY + dir * 24, cx + 18, headY + dir * 24, 10, card.IsRed() ? Red : ink);
    }
    c.Text(fonts.Get(30), SuitSymbol(card.Suit), ink, CardWidth / 2.0f, CardHeight / 2.0f);
}

SurfacePtr Finish(Canvas& c) { return c.Release(); }

}  // namespace

std::string FaceSpriteName(const Card& card) {
    return fmt::format("face_{}_{}", static_cast<int>(card.Denomination), static_cast<int>(card.Suit));
}

std::string BackSpriteName(int index) {
    if (index < 0 || index >= CardBackCount) index = 0;
    return fmt::format("back_{}", index);
}

std::string TableSpriteName(int index) {
    if (index < 0 || index >= TableDesignCount) index = 0;
    return fmt::format("table_{}", index);
}

SDL_Color TableColour(int index) {
    static constexpr std::array<SDL_Color, TableDesignCount> colours{
        SDL_Color{18, 92, 48, 255}, SDL_Color{22, 60, 120, 255}, SDL_Color{118, 28, 36, 255},
        SDL_Color{92, 58, 30, 255}, SDL_Color{38, 44, 54, 255}};
    if (index < 0 || index >= TableDesignCount) index = 0;
    return colours[index];
}

SurfacePtr DrawFace(const Card& card, const std::string& fontPath) {
    FontCache fonts(fontPath);
    return DrawFaceWith(card, fonts);
}

SurfacePtr DrawFaceWith(const Card& card, FontCache& fonts) {
    Canvas c(CardWidth, CardHeight);
    SDL_Color ink = card.IsRed() ? Red : Black;
    c.FillRoundedRect(0.5f, 0.5f, CardWidth - 1, CardHeight - 1, Radius, Paper);
    c.StrokeRoundedRect(0.5f, 0.5f, CardWidth - 1, CardHeight - 1, Radius, 1.5f, Edge);

    // Corners: rank over suit, large enough to read on a fanned column.
    const std::string rank = RankText(card.Denomination);
    TTF_Font* rankFont = fonts.Get(rank.size() > 1 ? 26 : 30);
    TTF_Font* cornerSuit = fonts.Get(24);
    c.Text(rankFont, rank, ink, 19, 20);
    c.Text(cornerSuit, SuitSymbol(card.Suit), ink, 19, 46);
    c.Text(rankFont, rank, ink, CardWidth - 19, CardHeight - 20, true);
    c.Text(cornerSuit, SuitSymbol(card.Suit), ink, CardWidth - 19, CardHeight - 46, true);

    int r = card.Rank();
    if (card.Denomination == Denomination::Ace) {
        c.Text(fonts.Get(card.Suit == Suit::Spades ? 84 : 70), SuitSymbol(card.Suit), ink, CardWidth / 2.0f,
               CardHeight / 2.0f + 2);
    } else if (r >= 2 && r <= 10) {
        TTF_Font* pip = fonts.Get(30);
        const float left = 44, right = CardWidth - 44, top = 36, bottom = CardHeight - 36;
        for (auto [px, py] : PipPlaces(r)) {
            float x = left + (right - left) * px, y = top + (bottom - top) * py;
            c.Text(pip, SuitSymbol(card.Suit), ink, x, y, py > 0.5f);
        }
    } else {
        CourtPicture(c, fonts, card, ink);
    }
    return Finish(c);
}

SurfacePtr DrawBack(int index) {
    if (index < 0 || index >= CardBackCount) index = 0;
    static constexpr std::array<std::pair<SDL_Color, SDL_Color>, CardBackCount> palette{
        std::pair{SDL_Color{28, 70, 160, 255}, SDL_Color{120, 170, 240, 255}},
        std::pair{SDL_Color{160, 24, 36, 255}, SDL_Color{250, 150, 150, 255}},
        std::pair{SDL_Color{20, 110, 60, 255}, SDL_Color{150, 220, 160, 255}},
        std::pair{SDL_Color{84, 40, 130, 255}, SDL_Color{200, 160, 240, 255}},
        std::pair{SDL_Color{16, 100, 110, 255}, SDL_Color{240, 220, 120, 255}},
        std::pair{SDL_Color{30, 30, 36, 255}, SDL_Color{236, 140, 40, 255}}};
    auto [base, line] = palette[index];
    Canvas c(CardWidth, CardHeight);
    c.FillRoundedRect(0.5f, 0.5f, CardWidth - 1, CardHeight - 1, Radius, Paper);
    c.StrokeRoundedRect(0.5f, 0.5f, CardWidth - 1, CardHeight - 1, Radius, 1.5f, Edge);
    const float m = 8, w = CardWidth - 2 * m, h = CardHeight - 2 * m;
    c.FillRoundedRectGradient(m, m, w, h, 6, Mix(base, SDL_Color{255, 255, 255, 255}, 0.12f),
                              Mix(base, SDL_Color{0, 0, 0, 255}, 0.2f));
    SDL_Color faint = line;
    faint.a = 150;
    switch (index) {
        case 0:  // lattice of diagonals
            for (float k = -h; k < w + h; k += 14) {
                c.Line(m + k, m, m + k + h, m + h, 1.5f, faint);
                c.Line(m + k, m + h, m + k + h, m, 1.5f, faint);
            }
            break;
        case 1:  // rows of diamonds
            for (float y = m + 12; y < m + h - 6; y += 20)
                for (float x = m + 10 + (static_cast<int>((y - m) / 20) % 2) * 10; x < m + w - 6; x += 20)
                    c.FillDiamond(x, y, 6, 9, faint);
            break;
        case 2:  // rings from the centre
            for (float rad = 8; rad < 120; rad += 10)
                c.StrokeCircle(CardWidth / 2.0f, CardHeight / 2.0f, rad, 2, faint);
            break;
        case 3:  // diagonal stripes
            for (float k = -h; k < w + h; k += 16) c.Line(m + k, m + h, m + k + h, m, 5, faint);
            break;
        case 4:  // a grid of dots
            for (float y = m + 8; y < m + h - 4; y += 12)
                for (float x = m + 8 + (static_cast<int>((y - m) / 12) % 2) * 6; x < m + w - 4; x += 12)
                    c.FillCircle(x, y, 2.6f, faint);
            break;
        default:  // sunburst
            for (int k = 0; k < 36; ++k) {
                float a = k * 3.14159265f * 2 / 36;
                c.Line(CardWidth / 2.0f, CardHeight / 2.0f, CardWidth / 2.0f + std::cos(a) * 120,
                       CardHeight / 2.0f + std::sin(a) * 120, 2.5f, faint);
            }
            break;
    }
    // Repaint the paper border that the patterns ran over, then a centre medallion.
    c.StrokeRoundedRect(m - 6, m - 6, w + 12, h + 12, 8, 6, Paper);
    c.StrokeRoundedRect(m, m, w, h, 6, 2, line);
    c.FillCircle(CardWidth / 2.0f, CardHeight / 2.0f, 18, base);
    c.StrokeCircle(CardWidth / 2.0f, CardHeight / 2.0f, 18, 2.5f, line);
    c.FillDiamond(CardWidth / 2.0f, CardHeight / 2.0f, 8, 12, line);
    return Finish(c);
}

SurfacePtr DrawTable(int index) {
    if (index < 0 || index >= TableDesignCount) index = 0;
    const SDL_Color base = TableColour(index);
    const SDL_Color light = Mix(base, SDL_Color{255, 255, 255, 255}, 0.18f);
    const SDL_Color dark = Mix(base, SDL_Color{0, 0, 0, 255}, 0.35f);
    Canvas c(TableWidth, TableHeight);
    const float cx = TableWidth / 2.0f, cy = TableHeight * 0.42f;
    const float maxDist = Length(cx, TableHeight - cy);
    SDL_Surface* surface = c.Surface();
    // The felt is worked out on 2 x 2 blocks: the grain stays fine and start-up stays short.
    for (int y = 0; y < TableHeight; y += 2) {
        auto* row0 = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        auto* row1 = y + 1 < TableHeight ? reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(row0) + surface->pitch)
                                         : nullptr;
        const float wood = 0.21f * y;
        for (int x = 0; x < TableWidth; x += 2) {
            float t = std::min(1.0f, Length(x - cx, y - cy) / maxDist * 1.1f);  // light in the middle
            float grain = Noise(x / 2, y / 2, index) - 0.5f;
            if (index == 3) grain = 0.6f * std::sin(wood + 3 * std::sin(x * 0.03f)) + 0.4f * grain;  // wood
            if (index == 4) grain = ((x / 6 + y / 6) % 2 ? 0.15f : -0.15f) + 0.3f * grain;          // slate tiles
            const float k = 1.0f + grain * 0.08f;
            auto channel = [t, k](Uint8 l, Uint8 d) {
                return static_cast<uint32_t>(std::clamp((l + (d - l) * t) * k, 0.0f, 255.0f));
            };
            const uint32_t pixel = 0xff000000u | (channel(light.r, dark.r) << 16) | (channel(light.g, dark.g) << 8) |
                                   channel(light.b, dark.b);
            row0[x] = pixel;
            if (x + 1 < TableWidth) row0[x + 1] = pixel;
            if (row1) {
                row1[x] = pixel;
                if (x + 1 < TableWidth) row1[x + 1] = pixel;
            }
        }
    }
    return Finish(c);
}

SurfacePtr DrawMark(const std::string& name) {
    SDL_Color white{255, 255, 255, 110};
    if (name == GlowSprite) {
        const int pad = 12;
        Canvas c(CardWidth + 2 * pad, CardHeight + 2 * pad);
        for (int k = 0; k < pad; ++k) {
            SDL_Color glow{255, 226, 90, static_cast<Uint8>(20 + 16 * k)};
            c.StrokeRoundedRect(pad - k + 0.5f, pad - k + 0.5f, CardWidth + 2 * k - 1, CardHeight + 2 * k - 1,
                                Radius + k, 1.5f, glow);
        }
        return Finish(c);
    }
    Canvas c(CardWidth, CardHeight);
    c.FillRoundedRect(1, 1, CardWidth - 2, CardHeight - 2, Radius, SDL_Color{0, 0, 0, 40});
    c.StrokeRoundedRect(1, 1, CardWidth - 2, CardHeight - 2, Radius, 3, white);
    if (name == RecycleSprite) {
        c.StrokeCircle(CardWidth / 2.0f, CardHeight / 2.0f, 30, 7, white);
        c.Line(CardWidth / 2.0f + 30, CardHeight / 2.0f - 4, CardWidth / 2.0f + 18, CardHeight / 2.0f - 18, 7, white);
        c.Line(CardWidth / 2.0f + 30, CardHeight / 2.0f - 4, CardWidth / 2.0f + 42, CardHeight / 2.0f - 18, 7, white);
    } else if (name == BlockedSprite) {
        c.StrokeCircle(CardWidth / 2.0f, CardHeight / 2.0f, 30, 7, white);
        c.Line(CardWidth / 2.0f - 20, CardHeight / 2.0f + 20, CardWidth / 2.0f + 20, CardHeight / 2.0f - 20, 7, white);
    } else if (name != SlotSprite) {
        throw std::invalid_argument("unknown table mark: " + name);
    }
    return Finish(c);
}

void AddAll(Atlas& atlas, const std::string& fontPath) {
    if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
    FontCache fonts(fontPath);
    for (int s = 0; s < 4; ++s)
        for (int d = 2; d <= 14; ++d) {
            Card card(static_cast<Suit>(s), static_cast<Denomination>(d));
            atlas.Add(FaceSpriteName(card), DrawFaceWith(card, fonts));
        }
    for (int i = 0; i < CardBackCount; ++i) atlas.Add(BackSpriteName(i), DrawBack(i));
    for (int i = 0; i < TableDesignCount; ++i) atlas.Add(TableSpriteName(i), DrawTable(i));
    for (const char* mark : {SlotSprite, RecycleSprite, BlockedSprite, GlowSprite})
        atlas.Add(mark, DrawMark(mark));
}

}  // namespace CardArt
