/*
 * Checks how a list of quads becomes a picture: depth order, batching, card turns, tints, and the
 * shortcuts that copy rectangles instead of blending triangles. Tests fill a DrawList with sprites
 * from a built atlas, submit it through the renderer, clear it, and read pixels back from the
 * headless screen. The shortcuts are judged by drawing the same list both ways and comparing the
 * results. Coverage and damage areas are worked out from coordinates alone, so those tests draw
 * nothing, and render targets are tested by drawing into them and then showing them on the screen.
 */
#include "platform/sdl/DrawList.h"

#include "tests/sdl/SdlFixture.h"
#include "tests/support/Pixels.h"

namespace solitaire {

namespace {

constexpr SDL_Color Red{255, 0, 0, 255}, Blue{0, 0, 255, 255}, Green{0, 255, 0, 255}, Black{0, 0, 0, 255};

// Offers a red face, a blue back and a list shared by the steps of a test. The list must be empty
// before each new frame, or the old quads are drawn again.
class DrawListTest : public HeadlessSdl {
protected:
    // The base class goes first because Build needs its renderer.
    void SetUp() override {
        HeadlessSdl::SetUp();
        atlas.Add("face", SolidSurface(8, 8, Red));
        atlas.Add("back", SolidSurface(8, 8, Blue));
        atlas.Build(renderer->Get());
    }
    // Clears the screen to black, draws the list and empties it, so a test can add the next
    // frame's quads straight away and still read this frame with PixelAt.
    void DrawFrame() {
        renderer->BeginFrame(Black);
        renderer->Draw(list);
        list.Clear();
    }
    // Tinting multiplies, so the white sprite comes out in exactly the given colour while still
    // using the atlas texture.
    void AddSolid(SDL_FRect rect, SDL_Color color, float depth) {
        list.AddSprite(atlas.Texture(), atlas.Get(Atlas::WhiteSprite), rect, color, depth);
    }
    Atlas atlas;
    DrawList list;
};

TEST_F(DrawListTest, NearerDepthIsDrawnOverFartherWhateverTheOrderAdded) {
    AddSolid({0, 0, 32, 48}, Blue, -10);  // nearer, added first
    AddSolid({0, 0, 64, 48}, Red, 5);
    AddSolid({16, 0, 48, 48}, Green, 5);  // same depth as red, added later: over red
    DrawFrame();
    // Of the three pixels read, x = 10 lies in blue and red, x = 40 in red and green, and x = 20
    // in all three.
    EXPECT_TRUE(SameColor(PixelAt(10, 10), Blue));
    EXPECT_TRUE(SameColor(PixelAt(40, 10), Green));
    EXPECT_TRUE(SameColor(PixelAt(20, 10), Blue));
}

TEST_F(DrawListTest, QuadsOfOneTextureGoOutInOneCall) {
    // The quads overlap and differ in depth, yet they share a texture, so sorting leaves nothing
    // that would split the batch.
    for (int i = 0; i < 10; ++i) AddSolid({float(i), 0, 4, 4}, Red, float(i));
    EXPECT_EQ(list.Submit(renderer->Get(), false), 1);
}

// The visible half width is 16 times the absolute cosine of the angle, and the face shows once the
// cosine is negative. At 120 degrees that gives a red card reaching 8 pixels to each side of x =
// 32, so the pixel at x = 20 stays black.
TEST_F(DrawListTest, CardHalfTurnShowsBackThenFaceAndNarrows) {
    struct Case {
        float rotationY;
        SDL_Color center;
        SDL_Color at12;  // 12 px left of the centre: inside only while the card is wide
    };
    // Half width 16: at 60 degrees it is 8 wide on each side, at 90 edge-on.
    const Case cases[] = {{0, Blue, Blue}, {60, Blue, Black}, {90, Black, Black}, {120, Red, Black}, {180, Red, Red},
                          {-180, Red, Red}, {360, Blue, Blue}};
    for (const Case& c : cases) {
        list.AddCard(atlas.Texture(), atlas.Get("face"), atlas.Get("back"), {32, 24}, {16, 20}, 0, c.rotationY,
                     {255, 255, 255, 255}, 0);
        DrawFrame();
        EXPECT_TRUE(SameColor(PixelAt(32, 24), c.center)) << "rotation " << c.rotationY;
        EXPECT_TRUE(SameColor(PixelAt(20, 24), c.at12)) << "rotation " << c.rotationY;
    }
}

TEST_F(DrawListTest, CopiedRectanglesLookLikeTheirGeometry) {
    // The software renderer copies upright rectangles instead of drawing triangles: mirrored,
    // tinted, solid and half-transparent ones must come out as the triangles would.
    SDL_Texture* t = atlas.Texture();
    const AtlasSprite& face = atlas.Get("face");
    // Draws the same four shapes either as copies or as triangles and returns one pixel from
    // inside each. The list is cleared so that the second call starts afresh.
    auto draw = [&](bool copy) {
        renderer->BeginFrame(Black);
        list.AddSprite(t, face, DrawList::RectCorners({0, 0, 20, 20}), {255, 255, 255, 255}, 0, true);
        list.AddSprite(t, atlas.Get("back"), SDL_FRect{20, 0, 20, 20}, {255, 128, 255, 255}, 0);
        list.AddSolid(SDL_FRect{40, 0, 20, 20}, {0, 200, 0, 255}, 0);
        list.AddSolid(SDL_FRect{0, 24, 64, 20}, {255, 255, 255, 128}, 0);
        list.Submit(renderer->Get(), copy);
        list.Clear();
        return std::vector<SDL_Color>{PixelAt(10, 10), PixelAt(30, 10), PixelAt(50, 10), PixelAt(10, 30)};
    };
    std::vector<SDL_Color> copied = draw(true), drawn = draw(false);
    for (size_t i = 0; i < copied.size(); ++i) {
        // The two paths round differently, so each channel may be off by one.
        EXPECT_NEAR(copied[i].r, drawn[i].r, 1) << i;
        EXPECT_NEAR(copied[i].g, drawn[i].g, 1) << i;
        EXPECT_NEAR(copied[i].b, drawn[i].b, 1) << i;
    }
    EXPECT_TRUE(SameColor(copied[0], Red));
    // White at alpha 128 over black gives 255 * 128 / 255 = 128.
    EXPECT_NEAR(copied[3].r, 128, 2);
}

// A card-like picture: opaque but for its two top corners and a half-transparent bottom row.
SurfacePtr CardLike() {
    SurfacePtr s = SolidSurface(10, 12, {250, 250, 240, 255});
    // SDL_FillRect overwrites pixels instead of blending, so a colour with alpha 0 really clears
    // the corners.
    for (SDL_Rect clear : {SDL_Rect{0, 0, 2, 2}, SDL_Rect{8, 0, 2, 2}})
        SDL_FillRect(s.get(), &clear, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    SDL_Rect soft{0, 11, 10, 1};
    SDL_FillRect(s.get(), &soft, SDL_MapRGBA(s->format, 200, 0, 0, 100));
    // A dark block inside the opaque part makes the picture uneven, so an interior copied to the
    // wrong place would show.
    SDL_Rect ink{3, 4, 4, 4};
    SDL_FillRect(s.get(), &ink, SDL_MapRGBA(s->format, 20, 20, 20, 255));
    return s;
}

TEST_F(DrawListTest, AnOpaqueInteriorIsCopiedWithoutBlendingToTheSamePicture) {
    Atlas cards;
    cards.Add("card", CardLike());
    cards.Add("clear", SolidSurface(6, 6, {0, 0, 0, 0}));
    cards.Build(renderer->Get());
    const AtlasSprite& card = cards.Get("card");
    // Below the transparent corners, cut as much from the bottom: blending changes nothing there.
    EXPECT_EQ(card.opaque.x - card.rect.x, 0);
    EXPECT_EQ(card.opaque.y - card.rect.y, 2);
    EXPECT_EQ(card.opaque.w, 10);
    EXPECT_EQ(card.opaque.h, 7);
    // A width of 0 stands for no opaque part.
    EXPECT_EQ(cards.Get("clear").opaque.w, 0);

    SurfacePtr pictures[2];
    // The first pass hands over an empty rectangle, so the whole card is blended; the second gives
    // the opaque interior, which may be copied.
    for (int split = 0; split < 2; ++split) {
        renderer->BeginFrame({30, 90, 160, 255});
        // Cards at x = 3 and x = 9 are 10 wide and overlap from 9 to 13. Half of x as the y
        // position puts them at 1.5 and 4.5, so the split has to round fractional edges as the
        // whole card does.
        for (float x : {3.0f, 9.0f, 30.0f}) {  // overlapping, as a fanned column's cards are
            list.AddQuad(cards.Texture(), DrawList::RectCorners({x, x / 2, 10, 12}),
                         {SDL_FPoint{card.u0, card.v0}, {card.u1, card.v0}, {card.u1, card.v1}, {card.u0, card.v1}},
                         {255, 255, 255, 255}, 0, split ? card.opaque : SDL_Rect{});
        }
        list.Submit(renderer->Get(), true);
        list.Clear();
        pictures[split] = renderer->ReadPixels();
    }
    EXPECT_EQ(testsupport::DifferentPixels(pictures[0].get(), pictures[1].get()), 0);
    EXPECT_TRUE(SameColor(PixelAt(3, 1), {30, 90, 160, 255})) << "a transparent corner shows what lies under it";
}

TEST_F(DrawListTest, APartIsCoveredOnlyByAnOpaqueRectangleOverAllOfIt) {
    Atlas pictures;
    pictures.Add("felt", SolidSurface(16, 16, {20, 120, 40, 255}));
    pictures.Add("card", CardLike());
    pictures.Build(renderer->Get());
    // Builds a list with a single sprite stretched over the given area. The tint's alpha counts
    // too: the opaque felt no longer covers anything at alpha 128.
    auto sprite = [&](const char* name, SDL_FRect where, Uint8 alpha) {
        DrawList one;
        const AtlasSprite& s = pictures.Get(name);
        one.AddQuad(pictures.Texture(), DrawList::RectCorners(where),
                    {SDL_FPoint{s.u0, s.v0}, {s.u1, s.v0}, {s.u1, s.v1}, {s.u0, s.v1}}, {255, 255, 255, alpha}, 0, s.opaque);
        return one;
    };
    // Spans 10 to 30 both ways, so a picture that starts at x = 11 misses its first column.
    const SDL_Rect part{10, 10, 20, 20};
    struct Case {
        const char* what;
        DrawList list;
        bool covers;
    };
    DrawList solid, turned;
    solid.AddSolid(SDL_FRect{0, 0, 64, 48}, {0, 0, 0, 255}, 0);
    // The second argument is half the size, so this is a 60x60 square. Turned by 10 degrees it
    // still contains the whole part, but a turned shape is not counted as covering.
    turned.AddSolid(DrawList::RotatedCorners({32, 24}, {30, 30}, 10), {0, 0, 0, 255}, 0);
    // The stretched card is refused although its opaque rows 2 to 8 would span y 8 to 36 and so
    // contain the part: the picture has to be opaque as a whole. The two fills are moved in, so
    // solid and turned must not be used afterwards.
    Case cases[] = {
        {"an opaque picture stretched over the screen", sprite("felt", {0, 0, 64, 48}, 255), true},
        {"the same, a pixel short", sprite("felt", {11, 0, 53, 48}, 255), false},
        {"the same, half transparent", sprite("felt", {0, 0, 64, 48}, 128), false},
        {"a picture with transparent corners", sprite("card", {0, 0, 64, 48}, 255), false},
        {"an opaque fill", std::move(solid), true},
        {"a turned fill", std::move(turned), false},
    };
    // A false answer costs only extra drawing, while a wrong true would leave out something
    // visible.
    for (const Case& c : cases) EXPECT_EQ(c.list.CoversOpaquely(part), c.covers) << c.what;
}

TEST_F(DrawListTest, ChangesFarApartStayApartAndTouchingOnesMerge) {
    auto area = [](float x0, float y0, float x1, float y1) { return DrawList::Area{false, x0, y0, x1, y1}; };
    DrawList::Damage damage;
    damage.Add(area(400, 200, 480, 310));  // a dragged card
    damage.Add(area(20, 10, 80, 30));      // the clock's text
    ASSERT_EQ(damage.rects.size(), 2u);
    // Overlaps the first rectangle, which grows to (400, 200)-(485, 315) and keeps its index.
    damage.Add(area(405, 205, 485, 315));  // the card's next place
    // Starts at x = 85 while the clock's text ends at 80, so a small gap is enough to merge;
    // touching is not required.
    damage.Add(area(85, 10, 140, 30));     // the move counter beside the clock
    ASSERT_EQ(damage.rects.size(), 2u);
    EXPECT_FLOAT_EQ(damage.rects[0].x1, 485);
    EXPECT_FLOAT_EQ(damage.rects[1].x0, 20);
    EXPECT_FLOAT_EQ(damage.rects[1].x1, 140);
    // A rectangle that reaches both joins them into one.
    damage.Add(area(100, 25, 420, 220));
    ASSERT_EQ(damage.rects.size(), 1u);
    EXPECT_FLOAT_EQ(damage.rects[0].x0, 20);
    EXPECT_FLOAT_EQ(damage.rects[0].y1, 315);

    // Too many apart: the two whose union is smallest go together.
    DrawList::Damage spread;
    // Neighbours in the row have a union of 110x10 = 1100 pixels, but the fifth rectangle and the
    // first make only 10x40 = 400, so these two are joined. The result is found at the end of the
    // list.
    for (float x : {0.f, 100.f, 200.f, 300.f}) spread.Add(area(x, 0, x + 10, 10));
    spread.Add(area(0, 30, 10, 40));
    ASSERT_EQ(spread.rects.size(), DrawList::Damage::MaxRects);
    EXPECT_FLOAT_EQ(spread.rects.back().y0, 0);
    EXPECT_FLOAT_EQ(spread.rects.back().y1, 40);
    EXPECT_FLOAT_EQ(spread.rects.back().x1, 10);
}

TEST_F(DrawListTest, TintMultipliesTheImage) {
    AddSolid({0, 0, 64, 48}, {128, 255, 0, 255}, 0);
    DrawFrame();
    SDL_Color c = PixelAt(5, 5);
    EXPECT_NEAR(c.r, 128, 1);
    EXPECT_EQ(c.g, 255);
    EXPECT_EQ(c.b, 0);
}

TEST_F(DrawListTest, RotatedCornersTurnClockwiseOnScreen) {
    // The y axis points down, so a clockwise quarter turn maps (x, y) to (-y, x). The tolerance is
    // there because the cosine of 90 degrees is not exactly 0 in floating point.
    auto corners = DrawList::RotatedCorners({0, 0}, {2, 1}, 90);
    EXPECT_NEAR(corners[0].x, 1, 1e-5);  // top left (-2,-1) goes to (1,-2)
    EXPECT_NEAR(corners[0].y, -2, 1e-5);
}

// The last constructor argument decides whether a target keeps its picture from one Draw to the
// next.
TEST_F(DrawListTest, KeepingTargetAccumulatesFramesAndOrdinaryTargetDoesNot) {
    RenderTarget keep(renderer->Get(), 64, 48, true);
    RenderTarget plain(renderer->Get(), 64, 48, false);
    // The first pass draws a square at x = 0, the second one at x = 40. The list is cleared after
    // each target so that no square is drawn twice.
    for (float x : {0.0f, 40.0f}) {
        for (RenderTarget* target : {&keep, &plain}) {
            AddSolid({x, 0, 8, 8}, Red, 0);
            renderer->Draw(list, target);
            list.Clear();
        }
    }
    for (RenderTarget* target : {&keep, &plain}) {
        renderer->BeginFrame(Black);
        // The target has the size of the area it is shown in, so its pixels keep their places: (4,
        // 4) lies in the first square and (44, 4) in the second.
        list.AddTexture(target->Texture(), {0, 0, 64, 48}, {255, 255, 255, 255}, 0);
        renderer->Draw(list);
        list.Clear();
        EXPECT_TRUE(SameColor(PixelAt(44, 4), Red));
        // The later square is in both targets, but the earlier one remains only in the keeping
        // target.
        EXPECT_EQ(SameColor(PixelAt(4, 4), Red), target == &keep);
    }
    keep.Resize(32, 32);  // a new size starts empty
    renderer->BeginFrame(Black);
    // The 32x32 target is stretched over 64x48, so screen pixel (4, 4) shows about (2, 2.7) of it,
    // where the first square used to be.
    list.AddTexture(keep.Texture(), {0, 0, 64, 48}, {255, 255, 255, 255}, 0);
    renderer->Draw(list);
    list.Clear();
    EXPECT_TRUE(SameColor(PixelAt(4, 4), Black));
}

}  // namespace

}  // namespace solitaire
