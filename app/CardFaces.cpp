// The card faces, drawn at the pixel size the table shows them at. A fanned column shows only
// the top strip of a covered card, so everything a player must read there sits in the corner
// index at the top left: a large bold rank above its suit, with the suit again at the top right
// beside the rank for the tightest fans. The body right of and below the index carries the pips,
// the court figures and the ace's big suit.
#include "app/CardArt.h"
#include "app/CardArtPalette.h"
#include "table/TableMetrics.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace solitaire::CardArt {
namespace {

std::string RankText(Denomination d) {
    switch (d) {
        case Denomination::Ace: return "A";
        case Denomination::Jack: return "J";
        case Denomination::Queen: return "Q";
        case Denomination::King: return "K";
        default: return std::to_string(static_cast<int>(d));
    }
}

int Round(float v) { return static_cast<int>(std::lround(v)); }

// The corner index, in card widths: a column from IndexLeft, IndexWidth wide; the rank's capitals
// from IndexTop, the suit under them. It ends above TableMetrics::CornerIndexBottom and left of
// TableMetrics::CornerIndexRight, which the table's fans leave visible.
constexpr float IndexLeft = 0.05f;
constexpr float IndexWidth = TableMetrics::CornerIndexRight - 0.01f - IndexLeft;
constexpr float IndexTop = 0.055f;
constexpr float RankSize = 0.46f;  // font size of the rank: capitals a third of the width high
constexpr float SuitSize = 0.29f;
constexpr float IndexGap = 0.045f;
constexpr float TopSuitSize = 0.36f;  // the suit at the top right, as high as the rank's capitals

void DrawIndex(Canvas& c, Fonts& fonts, const Card& card, SDL_Color ink, float w) {
    const float centre = (IndexLeft + IndexWidth / 2) * w;
    const int baseSize = std::max(5, Round(RankSize * w));
    const int capHeight = Canvas::InkOf(fonts.bold.Get(baseSize), "K").height;
    const float top = std::round(IndexTop * w);

    // Every rank fits the index's column and the capitals' height (with a hair for the tails
    // of J and Q, which are drawn a little smaller); "10" is narrowed instead of shrunk.
    const std::string rank = RankText(card.Denomination);
    int size = baseSize;
    Canvas::Ink box = Canvas::InkOf(fonts.bold.Get(size), rank);
    float squeeze = 1.0f;
    if (rank.size() > 1) {
        squeeze = std::min(1.0f, IndexWidth * w / std::max(1, box.width));
    } else {
        const float tallest = capHeight + 0.02f * w;
        while (size > 5 && (box.height > tallest || box.width > IndexWidth * w)) box = Canvas::InkOf(fonts.bold.Get(--size), rank);
    }
    c.InkText(fonts.bold.Get(size), rank, ink, centre, top, squeeze);

    TTF_Font* suitFont = fonts.regular.Get(std::max(4, Round(SuitSize * w)));
    const float suitTop = top + capHeight + std::max(1.0f, std::round(IndexGap * w));
    c.InkText(suitFont, SuitSymbol(card.Suit), ink, centre, suitTop);
    // The suit again at the top right, level with the rank: the strip a tight fan leaves of a
    // covered card shows both.
    TTF_Font* cornerFont = fonts.regular.Get(std::max(4, Round(TopSuitSize * w)));
    const Canvas::Ink suitBox = Canvas::InkOf(cornerFont, SuitSymbol(card.Suit));
    const float cornerCentre = w * (1 - IndexLeft) - suitBox.width / 2.0f;
    c.InkText(cornerFont, SuitSymbol(card.Suit), ink, cornerCentre, top);
}

// The body: right of the index column, from near the top to near the bottom.
struct Field {
    float left, top, right, bottom;
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
};
Field BodyField(float w, float h) { return {0.45f * w, (TableMetrics::CornerStripBottom + 0.08f) * w, 0.95f * w, h - 0.09f * w}; }

// Pip places of the number cards in the body: x 0 (left column) .. 1 (right), y 0 (top row) ..
// 1 (bottom row). Pips below the middle are drawn upside down.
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

void DrawPips(Canvas& c, Fonts& fonts, const Card& card, SDL_Color ink, float w, float h) {
    const Field f = BodyField(w, h);
    TTF_Font* pip = fonts.regular.Get(std::max(4, Round(0.22f * w)));
    const Canvas::Ink box = Canvas::InkOf(pip, SuitSymbol(card.Suit));
    const float halfW = box.width / 2.0f, halfH = box.height / 2.0f;
    const float left = f.left + halfW, right = f.right - halfW, top = f.top + halfH, bottom = f.bottom - halfH;
    for (auto [px, py] : PipPlaces(card.Rank())) {
        const float x = left + (right - left) * px, y = top + (bottom - top) * py;
        c.InkText(pip, SuitSymbol(card.Suit), ink, x, std::round(y - halfH), 1.0f, py > 0.5f);
    }
}

void DrawAce(Canvas& c, Fonts& fonts, const Card& card, SDL_Color ink, float w, float h) {
    // Below the index, across the whole card.
    TTF_Font* big = fonts.regular.Get(std::max(6, Round((card.Suit == Suit::Spades ? 0.86f : 0.76f) * w)));
    const Canvas::Ink box = Canvas::InkOf(big, SuitSymbol(card.Suit));
    const float middle = (TableMetrics::CornerIndexBottom * w + h) / 2;
    c.InkText(big, SuitSymbol(card.Suit), ink, w / 2, std::round(middle - box.height / 2.0f));
}

// A court figure in a frame: a king with a crown and beard on gold, a queen with a tiara and
// long hair on rose, a jack with a feathered cap on blue, so the three differ at a glance.
void DrawCourt(Canvas& c, Fonts& fonts, const Card& card, SDL_Color ink, float w, float h) {
    const Field f = BodyField(w, h);
    const Denomination d = card.Denomination;
    const SDL_Color tint = d == Denomination::King    ? SDL_Color{252, 232, 168, 255}
                           : d == Denomination::Queen ? SDL_Color{250, 214, 228, 255}
                                                      : SDL_Color{204, 228, 246, 255};
    const float line = std::max(1.0f, 0.018f * w);
    c.FillRoundedRectGradient(f.left, f.top, f.Width(), f.Height(), 0.05f * w, tint, Mix(tint, Gold, 0.3f));
    c.StrokeRoundedRect(f.left, f.top, f.Width(), f.Height(), 0.05f * w, line, ink);

    const float cx = (f.left + f.right) / 2, u = f.Width();  // the figure in frame widths
    const float headY = f.top + 0.30f * f.Height(), head = 0.19f * u;
    const SDL_Color robe = card.IsRed() ? Red : SDL_Color{40, 60, 120, 255};
    // Shoulders and robe, with a gold trim down the middle.
    c.FillRoundedRect(cx - 0.40f * u, headY + 0.9f * head, 0.80f * u, f.bottom - headY - 0.9f * head - 0.05f * u,
                      0.25f * u, robe);
    c.Line(cx, headY + 1.1f * head, cx, f.bottom - 0.12f * u, std::max(1.0f, 0.07f * u), Gold);
    if (d == Denomination::Queen) c.FillCircle(cx, headY + 0.15f * head, head * 1.35f, SDL_Color{120, 70, 40, 255});
    c.FillCircle(cx, headY, head, Skin);
    c.StrokeCircle(cx, headY, head, std::max(1.0f, 0.03f * u), ink);
    const float crown = headY - head;
    if (d == Denomination::King) {
        c.FillCircle(cx, headY + 0.75f * head, head * 0.62f, SDL_Color{150, 150, 160, 255});  // beard
        c.Line(cx - 0.9f * head, crown, cx + 0.9f * head, crown, std::max(1.0f, 0.09f * u), Gold);
        for (int k = -1; k <= 1; ++k)
            c.Line(cx + k * 0.8f * head, crown, cx + k * 0.9f * head, crown - 0.9f * head, std::max(1.0f, 0.07f * u), Gold);
    } else if (d == Denomination::Queen) {
        c.Line(cx - 0.8f * head, crown + 0.15f * head, cx + 0.8f * head, crown + 0.15f * head, std::max(1.0f, 0.06f * u),
               Gold);
        c.FillCircle(cx, crown - 0.2f * head, 0.32f * head, Gold);
        c.FillCircle(cx, crown - 0.2f * head, 0.16f * head, Red);
    } else {
        c.Line(cx - 1.1f * head, crown + 0.2f * head, cx + 1.0f * head, crown - 0.25f * head, std::max(1.0f, 0.16f * u),
               robe);
        c.Line(cx + 0.6f * head, crown - 0.2f * head, cx + 1.5f * head, crown - 1.0f * head, std::max(1.0f, 0.05f * u),
               SDL_Color{60, 150, 80, 255});  // feather
    }
    // The suit on the robe.
    TTF_Font* suit = fonts.regular.Get(std::max(4, Round(0.34f * u)));
    const Canvas::Ink box = Canvas::InkOf(suit, SuitSymbol(card.Suit));
    c.FillCircle(cx, f.top + 0.74f * f.Height(), 0.27f * u, Paper);
    c.InkText(suit, SuitSymbol(card.Suit), ink, cx, std::round(f.top + 0.74f * f.Height() - box.height / 2.0f));
}

}  // namespace

SurfacePtr DrawFace(const Card& card, int width, Fonts& fonts) {
    const int height = CardHeightFor(width);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    Canvas c(width, height);
    const SDL_Color ink = card.IsRed() ? Red : Black;
    const float radius = std::max(2.0f, CornerRadius * w);
    c.FillRoundedRect(0.5f, 0.5f, w - 1, h - 1, radius, Paper);
    c.StrokeRoundedRect(0.5f, 0.5f, w - 1, h - 1, radius, EdgeWidth(w), Edge);
    DrawIndex(c, fonts, card, ink, w);
    if (card.Denomination == Denomination::Ace)
        DrawAce(c, fonts, card, ink, w, h);
    else if (card.Rank() <= 10)
        DrawPips(c, fonts, card, ink, w, h);
    else
        DrawCourt(c, fonts, card, ink, w, h);
    return c.Release();
}

}  // namespace solitaire::CardArt
