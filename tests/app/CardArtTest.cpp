// The code-drawn cards: every face at every size the table may show puts its corner index (rank
// above suit, and the suit again beside the rank) inside the strips a fan leaves visible, large
// and distinct; and the atlas keeps its
// card images at the size the table shows cards at.
#include "app/CardArt.h"
#include "app/CardAtlas.h"
#include "platform/sdl/Atlas.h"
#include "table/TableMetrics.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace solitaire {

namespace {

// Card widths in pixels from a landscape window's smallest cards to a large phone's.
constexpr int Widths[] = {24, 31, 47, 60, 94, 136, 200};

uint32_t Pixel(const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
}

// Printed on: clearly darker or more coloured than the paper.
bool Inked(const SDL_Surface* s, int x, int y) {
    const uint32_t p = Pixel(s, x, y);
    const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
    return std::abs(r - 252) > 60 || std::abs(g - 251) > 60 || std::abs(b - 246) > 60;
}

// The rows of a column range that carry ink, away from the card's outline.
std::vector<bool> InkedRows(const SDL_Surface* s, int x0, int x1, int rows) {
    const int rim = 3;
    std::vector<bool> inked(rows, false);
    for (int y = rim; y < rows; ++y)
        for (int x = std::max(rim, x0); x < x1; ++x)
            if (Inked(s, x, y)) inked[y] = true;
    return inked;
}

class CardArtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!TTF_WasInit()) {
            ASSERT_EQ(TTF_Init(), 0);
        }
    }
    CardArt::Fonts fonts;
};

TEST_F(CardArtTest, EveryCornerIndexIsRankAboveSuitInsideTheVisibleStrip) {
    for (int w : Widths) {
        const int indexRight = static_cast<int>(TableMetrics::CornerIndexRight * w);
        const int indexBottom = static_cast<int>(std::ceil(TableMetrics::CornerIndexBottom * w));
        const int strip = static_cast<int>(TableMetrics::CornerStripBottom * w);
        for (int s = 0; s < 4; ++s)
            for (int d = 2; d <= 14; ++d) {
                const Card card(static_cast<Suit>(s), static_cast<Denomination>(d));
                SCOPED_TRACE(card.ToString() + " at " + std::to_string(w) + " pixels");
                SurfacePtr face = CardArt::DrawFace(card, w, fonts);
                ASSERT_EQ(face->w, w);
                ASSERT_EQ(face->h, CardArt::CardHeightFor(w));
                // The suit again at the top right, inside the strip the tightest fan leaves: ink
                // there above the strip's bottom, none right under it.
                std::vector<bool> corner = InkedRows(face.get(), static_cast<int>(0.5f * w), w - 3, strip + w / 20 + 1);
                int cornerRows = 0;
                for (int y = 0; y < strip; ++y) cornerRows += corner[y];
                EXPECT_GE(cornerRows, 0.18f * w) << "no suit at the top right";
                for (int y = strip; y < static_cast<int>(corner.size()); ++y) EXPECT_FALSE(corner[y]) << "ink under the strip at row " << y;
                // Nothing between the index and the body.
                std::vector<bool> rows = InkedRows(face.get(), 0, indexRight, indexBottom);
                std::vector<bool> gap = InkedRows(face.get(), indexRight, static_cast<int>(0.45f * w), indexBottom);
                for (int y = 0; y < indexBottom; ++y) EXPECT_FALSE(gap[y]) << "ink right of the index at row " << y;
                // Two bands: the rank, at least a third of the card's width high, then the suit.
                // (A blank row inside a glyph, where a thin stroke is too faint to count, is no gap.)
                std::vector<std::pair<int, int>> bands;
                for (int y = 0; y < indexBottom; ++y) {
                    if (!rows[y]) continue;
                    if (bands.empty() || y - bands.back().second > 2)
                        bands.push_back({y, y});
                    else
                        bands.back().second = y;
                }
                if (w < 40) continue;  // a pixel's rounding may join the bands of the smallest cards
                ASSERT_EQ(bands.size(), 2u);
                EXPECT_GE(bands[0].second - bands[0].first + 1, w / 3.0f - 1);
                EXPECT_GE(bands[1].second - bands[1].first + 1, 0.18f * w);
            }
    }
}

TEST_F(CardArtTest, CourtRanksDifferAtAGlanceEvenOnTheSmallestCards) {
    // The rank's part of the index compared pixel by pixel: J, Q and K each differ from one
    // another and from every other rank in a good share of it ("Q" must not pass for "O").
    const int w = Widths[1];
    const int right = static_cast<int>(TableMetrics::CornerIndexRight * w), bottom = static_cast<int>(0.4f * w);
    std::vector<SurfacePtr> faces;
    for (int d = 2; d <= 14; ++d) faces.push_back(CardArt::DrawFace(Card(Suit::Spades, static_cast<Denomination>(d)), w, fonts));
    for (size_t a = 9; a < 12; ++a)  // J, Q, K
        for (size_t b = 0; b < faces.size(); ++b) {
            if (a == b) continue;
            int differ = 0, inked = 0;
            for (int y = 0; y < bottom; ++y)
                for (int x = 0; x < right; ++x) {
                    const bool ia = Inked(faces[a].get(), x, y), ib = Inked(faces[b].get(), x, y);
                    differ += ia != ib;
                    inked += ia || ib;
                }
            EXPECT_GT(differ, inked / 4) << "ranks " << a + 2 << " and " << b + 2;
        }
}

TEST_F(CardArtTest, BacksAndMarksAreDrawnAtTheCardSize) {
    for (int w : {31, 60, 136}) {
        for (int i = 0; i < CardArt::CardBackCount; ++i) {
            SurfacePtr back = CardArt::DrawBack(i, w);
            EXPECT_EQ(back->w, w);
            EXPECT_EQ(back->h, CardArt::CardHeightFor(w));
        }
        for (const char* mark : {SpriteNames::Slot, SpriteNames::Recycle, SpriteNames::Blocked}) {
            SurfacePtr image = CardArt::DrawMark(mark, w);
            EXPECT_EQ(image->w, w);
            EXPECT_EQ(image->h, CardArt::CardHeightFor(w));
        }
        SurfacePtr glow = CardArt::DrawMark(SpriteNames::Glow, w);
        EXPECT_GT(glow->w, w);
        EXPECT_EQ(glow->h - CardArt::CardHeightFor(w), glow->w - w);  // the same rim all round
    }
    EXPECT_THROW(CardArt::DrawMark("no such mark", 60), std::invalid_argument);
}

// The atlas on a software renderer of its own.
class CardAtlasTest : public CardArtTest {
protected:
    void SetUp() override {
        target.reset(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888));
        renderer.reset(SDL_CreateSoftwareRenderer(target.get()));
        ASSERT_TRUE(renderer);
        CardArt::AddTables(atlas);
        atlas.Build(renderer.get());
    }
    int FaceWidth() { return atlas.Get(SpriteNames::Face(Card(Suit::Hearts, Denomination::Queen))).Width(); }

    SurfacePtr target;
    RendererPtr renderer;
    Atlas atlas;
    CardAtlas cards{CardArt::DefaultFontPath, CardArt::DefaultBoldFontPath};
};

TEST_F(CardAtlasTest, TheFirstSizeIsDrawnAtOnceALaterOneOverAFewFramesThenSwappedInWhole) {
    cards.Request(60);
    cards.Step(atlas, renderer.get());
    EXPECT_EQ(cards.ShownWidth(), 60);
    EXPECT_EQ(FaceWidth(), 60);
    EXPECT_EQ(atlas.Get(SpriteNames::Glow).Width(), CardArt::DrawMark(SpriteNames::Glow, 60)->w);
    // The first set is painted as the table shows it, with the very pixels drawn at once.
    const Card queen(Suit::Hearts, Denomination::Queen);
    EXPECT_FALSE(atlas.IsPainted(SpriteNames::Face(queen)));
    const AtlasSprite face = atlas.Use(SpriteNames::Face(queen));
    SurfacePtr drawn = CardArt::DrawFace(queen, 60, fonts);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{7, 9}, std::pair{30, 40}, std::pair{59, 80}})
        EXPECT_EQ(Pixel(atlas.PackedSurface(), face.rect.x + x, face.rect.y + y), Pixel(drawn.get(), x, y));
    EXPECT_TRUE(atlas.Contains(SpriteNames::Table(0)));  // the table designs stay
    EXPECT_EQ(atlas.Get(SpriteNames::Back(3)).Height(), CardArt::CardHeightFor(60));

    const size_t images = CardArt::CardSizedImages().size();
    const size_t frames = (images + CardAtlas::ImagesPerFrame - 1) / CardAtlas::ImagesPerFrame;
    cards.Request(31);
    for (size_t frame = 1; frame < frames; ++frame) {
        cards.Step(atlas, renderer.get());
        EXPECT_EQ(FaceWidth(), 60) << "frame " << frame;  // the old set until the new one is whole
    }
    // A size left half-way gives way to the newest one.
    cards.Request(47);
    for (size_t frame = 0; frame < frames; ++frame) cards.Step(atlas, renderer.get());
    EXPECT_EQ(cards.ShownWidth(), 47);
    EXPECT_EQ(FaceWidth(), 47);
    EXPECT_EQ(atlas.Get(SpriteNames::Slot).Width(), 47);
    EXPECT_FALSE(cards.Pending());
}

TEST_F(CardAtlasTest, WithoutItsFontsTheFirstSetRefusesToStart) {
    CardAtlas broken{"/no/such/font.ttf", CardArt::DefaultBoldFontPath};
    broken.Request(60);
    try {
        broken.Step(atlas, renderer.get());
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/no/such/font.ttf"), std::string::npos) << e.what();
    }
}

}  // namespace

}  // namespace solitaire
