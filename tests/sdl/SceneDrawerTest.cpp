/*
 * Draws small scenes through SceneDrawer into the headless 64 x 48 screen and checks single
 * pixels, quad counts or whole frames against what the scene should show. The fixture builds the
 * atlas, text cache and drawer on the base class's renderer, and the tests place cards and labels
 * in its scene, draw, then read the pixels back. The first tests force every frame with DrawFrame;
 * the later ones use DrawFrameIfChanged, which compares the scene with the last drawn frame and
 * may repaint only parts of it.
 */
#include "platform/sdl/SceneDrawer.h"

#include "tests/sdl/SdlFixture.h"
#include "tests/support/Pixels.h"

#include <functional>

namespace solitaire {

namespace {

// Grey has to match the table camera's clear colour set in SetUp, because tests use it to mean
// that nothing was drawn at a point.
constexpr SDL_Color Red{255, 0, 0, 255}, Blue{0, 0, 255, 255}, Black{0, 0, 0, 255}, Grey{40, 40, 40, 255};

// Eight columns, red and blue in turn.
SurfacePtr Stripes() {
    SurfacePtr s = SolidSurface(8, 8, Red);
    // Only odd columns are painted over, so columns 0, 2, 4 and 6 stay red; the whole-pixel test
    // relies on this parity.
    for (int x = 1; x < 8; x += 2) {
        SDL_Rect column{x, 0, 1, 8};
        SDL_FillRect(s.get(), &column, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    }
    return s;
}

// A 64 x 48 screen; the table layer's camera shows world units as pixels with y up, origin at
// the screen's centre.
class SceneDrawerTest : public HeadlessSdl {
protected:
    void SetUp() override {
        // The base class creates the renderer, which the atlas, text cache and drawer below all
        // need, so it runs first.
        HeadlessSdl::SetUp();
        atlas.Add("face", SolidSurface(8, 8, Red));
        atlas.Add("back", SolidSurface(8, 8, Blue));
        atlas.Add("stripes", Stripes());
        atlas.Build(renderer->Get());
        text = std::make_unique<TextCache>(renderer->Get());
        drawer = std::make_unique<SceneDrawer>(*renderer, atlas, *text);
        scene.SetScreenSize({64, 48});
        rt::Camera& table = scene.CameraFor(rt::Layers::Table);
        table.clearColor = rt::Color::Rgba8(40, 40, 40);
    }
    void TearDown() override {
        // Teardown goes from user to used: the drawer, the text cache, then the atlas, emptied by
        // assignment. The atlas is a plain member that would otherwise outlive the renderer its
        // textures belong to.
        drawer.reset();
        text.reset();
        atlas = Atlas();
        HeadlessSdl::TearDown();
    }
    // Screen pixel of a table-world point.
    SDL_Color TableAt(float x, float y) {
        rt::Vec2 s = scene.WorldToScreen(rt::Layers::Table, {x, y});
        return PixelAt(int(s.x), int(s.y));
    }
    // An unturned card shows its blue back, a card turned by 180 its red face. Tests pick a side
    // by the order of adding: GetAll index 0 is the back, 1 the face. The card covers 8 units
    // either side of x and 10 either side of y.
    rt::SceneObject& Card(float x, float z) {
        rt::SceneObject& card = scene.CreateObject("Card");
        card.SetLocalPosition({x, 0, z});
        auto& back = card.Add<rt::SpriteRenderer>();
        back.sprite = "back";
        back.size = {16, 20};
        back.side = rt::VisibleSide::Obverse;
        auto& face = card.Add<rt::SpriteRenderer>();
        face.sprite = "face";
        face.size = {16, 20};
        face.side = rt::VisibleSide::Reverse;
        return card;
    }

    rt::Scene scene;
    Atlas atlas;
    // Held by pointer because both need the renderer, which exists only once SetUp has run.
    std::unique_ptr<TextCache> text;
    std::unique_ptr<SceneDrawer> drawer;
};

TEST_F(SceneDrawerTest, ClearsWithTheCameraColourAndDrawsNearerObjectsOnTop) {
    Card(0, 0);
    // This card spans x from -2 to 14, so the sample at -4 meets only the rear card and the one at
    // 4 meets both.
    rt::SceneObject& front = Card(6, -1);  // nearer, overlaps the right half
    front.SetLocalYaw(180);
    drawer->DrawFrame(scene);
    EXPECT_TRUE(SameColor(TableAt(-25, 20), Grey));
    EXPECT_TRUE(SameColor(TableAt(-4, 0), Blue));
    EXPECT_TRUE(SameColor(TableAt(4, 0), Red));
    EXPECT_EQ(drawer->LastFrame().quads, 2u);  // one side of each card
}

TEST_F(SceneDrawerTest, AHalfTurnNarrowsTheCardAndSwapsItsSides) {
    rt::SceneObject& card = Card(0, 0);
    struct Case {
        float yaw;
        SDL_Color center, at6;  // 6 units right of the centre: inside while the card is wide
    };
    // With the width shrinking by the cosine, the half width at 70 and 110 degrees is about 8 *
    // 0.34 = 2.7 units, so the point at 6 falls outside. At 90 degrees the card is edge-on and
    // even its centre shows the background.
    for (const Case& c : {Case{0, Blue, Blue}, Case{70, Blue, Grey}, Case{90, Grey, Grey}, Case{110, Red, Grey},
                          Case{180, Red, Red}}) {
        card.SetLocalYaw(c.yaw);
        drawer->DrawFrame(scene);
        EXPECT_TRUE(SameColor(TableAt(0, 0), c.center)) << "yaw " << c.yaw;
        EXPECT_TRUE(SameColor(TableAt(6, 0), c.at6)) << "yaw " << c.yaw;
    }
}

TEST_F(SceneDrawerTest, InactiveObjectsAndDisabledDrawablesAreNotDrawn) {
    rt::SceneObject& card = Card(0, 0);
    card.SetActive(false);
    drawer->DrawFrame(scene);
    EXPECT_TRUE(SameColor(TableAt(0, 0), Grey));
    // Made active again so that the second check depends on the disabled sprites alone.
    card.SetActive(true);
    for (auto* sprite : card.GetAll<rt::SpriteRenderer>()) sprite->SetEnabled(false);
    drawer->DrawFrame(scene);
    EXPECT_TRUE(SameColor(TableAt(0, 0), Grey));
}

TEST_F(SceneDrawerTest, UiTextIsDrawnInPixelsOverTheTable) {
    Card(0, 0);
    rt::SceneObject& label = scene.CreateObject("Label", nullptr, rt::Layers::UI);
    label.SetLocalPosition({32, 24, 0});
    auto& t = label.Add<rt::TextRenderer>();
    t.text = "\u2588\u2588";  // full blocks: solid ink at the centre
    t.fontSize = 20;
    t.color = rt::Color::White();
    drawer->DrawFrame(scene);
    SDL_Color c = PixelAt(32, 24);
    // The card beneath is pure blue here, so a high red value can only come from the text.
    EXPECT_GT(c.r, 200);
    EXPECT_GT(c.b, 200);
    EXPECT_EQ(drawer->LastFrame().quads, 2u);  // one side of the card, then the text
}

TEST_F(SceneDrawerTest, ACameraThatKeepsItsTargetLeavesTrails) {
    rt::Camera& table = scene.CameraFor(rt::Layers::Table);
    // The table now draws into a named target instead of the screen, and the UI quad below shows
    // that target over the full 64 x 48 pixels, so TableAt still finds the same places.
    table.renderTarget = "trails";
    table.clear = false;
    scene.CameraFor(rt::Layers::UI).clearColor = rt::Color::Black();
    rt::SceneObject& picture = scene.CreateObject("Picture", nullptr, rt::Layers::UI);
    auto& quad = picture.Add<rt::QuadRenderer>();
    quad.texture = "trails";
    quad.corners = {rt::Vec2{0, 0}, rt::Vec2{0, 48}, rt::Vec2{64, 48}, rt::Vec2{64, 0}};
    quad.uv = {rt::Vec2{0, 0}, rt::Vec2{0, 1}, rt::Vec2{1, 1}, rt::Vec2{1, 0}};

    rt::SceneObject& card = Card(-20, 0);
    drawer->DrawFrame(scene);
    card.SetLocalPosition({20, 0, 0});
    drawer->DrawFrame(scene);
    // The cards cover x from -28 to -12 and then from 12 to 28. The middle is never painted and
    // lets the UI camera's black show.
    EXPECT_TRUE(SameColor(TableAt(-20, 0), Blue));  // the earlier frame stays
    EXPECT_TRUE(SameColor(TableAt(20, 0), Blue));
    EXPECT_TRUE(SameColor(TableAt(0, 0), Black));

    table.clear = true;  // back to an ordinary camera: only the current frame
    table.clearColor = rt::Color::Clear();
    drawer->DrawFrame(scene);
    EXPECT_TRUE(SameColor(TableAt(-20, 0), Black));
    EXPECT_TRUE(SameColor(TableAt(20, 0), Blue));
}

TEST_F(SceneDrawerTest, AnImageShownAtItsOwnSizeIsCopiedOnWholePixels) {
    // Three pixels a unit: the sprite's size in units is not exact in floating point, and its
    // places fall between pixels.
    scene.CameraFor(rt::Layers::Table).pixelsPerUnit = 3;
    rt::SceneObject& object = scene.CreateObject("Striped");
    auto& sprite = object.Add<rt::SpriteRenderer>();
    sprite.sprite = "stripes";
    sprite.size = {8 / 3.0f, 8 / 3.0f};
    for (float x : {0.0f, 0.1f, 0.37f, 0.5f, 0.77f, -1.23f, 2.9f}) {
        SCOPED_TRACE(x);
        object.SetLocalPosition({x, 0.21f, 0});
        drawer->DrawFrame(scene);
        // Half the sprite is 4/3 units, and y points up, so the top left corner is at minus x and
        // plus y. For x = 0.1 the corner lands at 32 + 3 * (0.1 - 1.333) = 28.3, so the image must
        // start at pixel 28.
        rt::Vec2 corner = scene.WorldToScreen(rt::Layers::Table, {x - 4 / 3.0f, 0.21f + 4 / 3.0f});
        const int left = static_cast<int>(std::lround(corner.x)), top = static_cast<int>(std::lround(corner.y));
        // Each column must have its exact colour: any filtering between pixels would mix red with
        // blue. The grey checks on both sides then prove the image is exactly 8 pixels wide.
        for (int column = 0; column < 8; ++column)
            EXPECT_TRUE(SameColor(PixelAt(left + column, top + 4), column % 2 ? Blue : Red)) << "column " << column;
        EXPECT_TRUE(SameColor(PixelAt(left - 1, top + 4), Grey));
        EXPECT_TRUE(SameColor(PixelAt(left + 8, top + 4), Grey));
    }
}

TEST_F(SceneDrawerTest, AMissingSpriteNamesItself) {
    rt::SceneObject& o = scene.CreateObject("Broken");
    o.Add<rt::SpriteRenderer>().sprite = "no_such_sprite";
    try {
        drawer->DrawFrame(scene);
        // Reached only if drawing did not throw; an exception of another type also fails the test,
        // since it is not caught here.
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("no_such_sprite"), std::string::npos);
    }
}

}  // namespace

namespace {

// A frame is drawn only when its picture would differ from the last drawn one: each change a
// scene can make, alone, is drawn; a frame after it with nothing changed is not.
TEST_F(SceneDrawerTest, OnlyAChangedPictureIsDrawnAgain) {
    rt::SceneObject& card = Card(-10, 0);
    rt::SceneObject& behind = Card(20, 1);
    rt::SceneObject& label = scene.CreateObject("Label", nullptr, rt::Layers::UI);
    label.SetLocalPosition({32, 40, 0});
    auto& words = label.Add<rt::TextRenderer>();
    words.text = "00:01";
    words.fontSize = 10;
    EXPECT_TRUE(drawer->DrawFrameIfChanged(scene));  // the first frame
    EXPECT_FALSE(drawer->DrawFrameIfChanged(scene));

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The changes build on each other, so their order matters. The half turn brings the face
    // (index 1) to the front, which makes the tint and the sprite change visible, and the text
    // changes before its label is hidden. The reordered cards do not overlap, yet a new drawing
    // order still counts as a change.
    const Change changes[] = {
        {"a position", [&] { card.SetLocalPosition({-9.5f, 0, 0}); }},
        {"a half turn", [&] { card.SetLocalYaw(180); }},
        {"the drawing order", [&] { behind.SetLocalPosition({20, 0, -1}); }},
        {"a tint", [&] { card.GetAll<rt::SpriteRenderer>()[1]->color = rt::Color::Rgba8(200, 200, 200); }},
        {"a sprite", [&] { card.GetAll<rt::SpriteRenderer>()[1]->sprite = "back"; }},
        {"a text", [&] { words.text = "00:02"; }},
        {"an object hidden", [&] { label.SetActive(false); }},
        {"a camera moved", [&] { scene.CameraFor(rt::Layers::Table).position = {1, 0}; }},
        {"a clear colour", [&] { scene.CameraFor(rt::Layers::Table).clearColor = rt::Color::Rgba8(0, 90, 0); }},
        {"a layer switched off", [&] { scene.CameraFor(rt::Layers::UI).enabled = false; }},
        {"a new screen size", [&] { renderer->Resize(60, 48); }},
        {"an invalidated picture", [&] { drawer->Invalidate(); }},
    };
    for (const Change& change : changes) {
        change.make();
        EXPECT_TRUE(drawer->DrawFrameIfChanged(scene)) << change.what;
        EXPECT_FALSE(drawer->DrawFrameIfChanged(scene)) << "nothing changed after " << change.what;
    }
    // What the screen shows after the skipped frames is the scene as it is.
    SDL_Color shown = TableAt(-8.5f, 0);  // the tinted back
    // The face sprite now shows "back" but kept its tint of 200, so pure blue comes out near 200
    // with no red or green.
    EXPECT_TRUE(shown.r < 20 && shown.g < 20 && shown.b > 150);
    EXPECT_TRUE(SameColor(PixelAt(1, 1), SDL_Color{0, 90, 0, 255}));
}

TEST_F(SceneDrawerTest, ChangesFarApartAreDrawnAgainAsTheirOwnPartsWithTheWholeFramesPixels) {
    rt::SceneObject& left = Card(-22, 0);
    rt::SceneObject& right = Card(22, 0);
    Card(0, 1);  // between them, unchanged
    ASSERT_TRUE(drawer->DrawFrameIfChanged(scene));
    // Taken after the first frame, so the check below counts only the frame with the two changes,
    // which adds one however many parts it repaints.
    const uint64_t partial = drawer->PartialFrames();
    left.SetLocalPosition({-21, 1, 0});
    right.GetAll<rt::SpriteRenderer>()[0]->color = rt::Color::Rgba8(100, 100, 255);
    ASSERT_TRUE(drawer->DrawFrameIfChanged(scene));
    EXPECT_EQ(drawer->PartialFrames(), partial + 1);
    // Read before DrawFrame repaints everything, since that full frame is the reference for the
    // comparison.
    SurfacePtr parts = renderer->ReadPixels();
    drawer->DrawFrame(scene);
    EXPECT_EQ(testsupport::DifferentPixels(parts.get(), renderer->ReadPixels().get()), 0);
}

TEST_F(SceneDrawerTest, ALayerThatKeepsItsDrawingIsDrawnWhileItsQuadsMoveAndLeftAloneWhenTheyStop) {
    rt::Camera& table = scene.CameraFor(rt::Layers::Table);
    table.renderTarget = "trails";
    table.clear = false;
    rt::SceneObject& card = Card(0, 0);
    EXPECT_TRUE(drawer->DrawFrameIfChanged(scene));
    for (float x : {4.0f, 8.0f}) {
        card.SetLocalPosition({x, 0, 0});
        EXPECT_TRUE(drawer->DrawFrameIfChanged(scene)) << "each move paints over the earlier frames";
    }
    EXPECT_FALSE(drawer->DrawFrameIfChanged(scene)) << "the same quads again would paint the same picture";
    // Switching the clearing on is itself a change, even though the card has not moved.
    table.clear = true;
    EXPECT_TRUE(drawer->DrawFrameIfChanged(scene));
    EXPECT_FALSE(drawer->DrawFrameIfChanged(scene));
    drawer->ClearTarget("trails");  // its picture is gone: shown again
    EXPECT_TRUE(drawer->DrawFrameIfChanged(scene));
}

}  // namespace

}  // namespace solitaire
