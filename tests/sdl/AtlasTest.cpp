/*
 * Exercises the atlas from adding images to drawing them on a headless renderer. Images go in by
 * name, Build lays them out in one packed surface and texture, and Get, Find or Use then return a
 * sprite with its pixel rectangle and texture coordinates. Adding is allowed only before Build or
 * after Unpack, so the tests that change a built atlas follow the order Unpack, Add, Build. Lazy
 * images reserve their place at Build and get their pixels at the first Use. Most checks compare
 * pixels in the packed surface, and one also draws the texture to the screen.
 */
#include "platform/sdl/Atlas.h"

#include "tests/sdl/SdlFixture.h"

#include <stdexcept>

namespace solitaire {

namespace {

class AtlasTest : public HeadlessSdl {};

// The comparisons are strict, so rectangles that only share an edge do not overlap: with a = {0,
// 0, 10, 10} and b = {10, 0, 5, 5}, b.x < a.x + a.w is 10 < 10, which is false.
bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Reads a raw pixel, so it needs a built atlas and a surface of 4 bytes per pixel. The pitch is in
// bytes and may include padding, hence pitch / 4 rather than the width as the row step.
Uint32 PackedPixel(const Atlas& atlas, int x, int y) {
    const SDL_Surface* s = atlas.PackedSurface();
    return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
}

TEST_F(AtlasTest, PacksEveryImageApartWithMatchingTextureCoordinates) {
    Atlas atlas(256);
    const SDL_Color colors[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 255}};
    // Sizes grow from 30x20 to 63x75 and the widths add up to 558, so at a width limit of 256 the
    // images cannot all stand in one row.
    for (int i = 0; i < 12; ++i) atlas.Add("img" + std::to_string(i), SolidSurface(30 + i * 3, 20 + i * 5, colors[i % 4]));
    atlas.Build(renderer->Get());
    ASSERT_TRUE(atlas.IsBuilt());
    EXPECT_LE(atlas.Width(), 256);

    std::vector<AtlasSprite> sprites;
    for (int i = 0; i < 12; ++i) {
        const AtlasSprite& s = atlas.Get("img" + std::to_string(i));
        EXPECT_EQ(s.Width(), 30 + i * 3);
        EXPECT_EQ(s.Height(), 20 + i * 5);
        // Coordinates lie exactly on the sprite's edges: u0 is the left edge and v1 the edge just
        // past the last row, with no inset.
        EXPECT_FLOAT_EQ(s.u0 * atlas.Width(), float(s.rect.x));
        EXPECT_FLOAT_EQ(s.v1 * atlas.Height(), float(s.rect.y + s.rect.h));
        // The pixels were copied to the sprite's place.
        const SDL_Surface* packed = atlas.PackedSurface();
        SDL_Color c = colors[i % 4];
        // The top right pixel is the last column that belongs to the sprite, so a copy that is
        // shifted or a column short shows here.
        EXPECT_EQ(PackedPixel(atlas, s.rect.x + s.rect.w - 1, s.rect.y), SDL_MapRGBA(packed->format, c.r, c.g, c.b, 255));
        // Comparing with the sprites seen so far covers each pair once.
        for (const AtlasSprite& other : sprites) EXPECT_FALSE(Overlap(s.rect, other.rect));
        sprites.push_back(s);
    }
    EXPECT_TRUE(atlas.Contains(Atlas::WhiteSprite));
}

// Both images are 10x10, so size cannot decide which comes first; a layout that fell back on the
// order of adding would swap their x positions.
TEST_F(AtlasTest, LayoutDoesNotDependOnTheOrderImagesWereAdded) {
    Atlas first, second;
    first.Add("a", SolidSurface(10, 10, {1, 1, 1, 255}));
    first.Add("b", SolidSurface(10, 10, {2, 2, 2, 255}));
    second.Add("b", SolidSurface(10, 10, {2, 2, 2, 255}));
    second.Add("a", SolidSurface(10, 10, {1, 1, 1, 255}));
    first.Build(renderer->Get());
    second.Build(renderer->Get());
    EXPECT_EQ(first.Get("a").rect.x, second.Get("a").rect.x);
    EXPECT_EQ(first.Get("b").rect.x, second.Get("b").rect.x);
}

TEST_F(AtlasTest, AddingTheSameNameReplacesTheImage) {
    Atlas atlas;
    atlas.Add("card", SolidSurface(10, 10, {1, 1, 1, 255}));
    atlas.Add("card", SolidSurface(20, 14, {1, 1, 1, 255}));
    atlas.Build(renderer->Get());
    EXPECT_EQ(atlas.Get("card").Width(), 20);
    // The replaced name is listed once, and the white sprite appears without having been added
    // here.
    EXPECT_EQ(atlas.Names(), (std::vector<std::string>{"card", "white"}));
}

TEST_F(AtlasTest, UnpackedImagesCanBeReplacedAndTheRestKeepTheirPixels) {
    Atlas atlas;
    // The alpha of 128 matters: a copy that blended onto a transparent surface would turn the red
    // of 200 into about 100.
    atlas.Add("kept", SolidSurface(12, 9, {200, 10, 20, 128}));
    atlas.Add("card", SolidSurface(10, 14, {1, 2, 3, 255}));
    atlas.Build(renderer->Get());
    // Taken before the rebuild, because a new layout must be recognisable by a changed generation.
    const uint64_t generation = atlas.Generation();
    atlas.Unpack();
    EXPECT_FALSE(atlas.IsBuilt());
    atlas.Add("card", SolidSurface(20, 28, {4, 5, 6, 255}));
    atlas.Build(renderer->Get());
    EXPECT_NE(atlas.Generation(), generation);
    EXPECT_EQ(atlas.Names(), (std::vector<std::string>{"card", "kept", "white"}));
    EXPECT_EQ(atlas.Get("card").Width(), 20);
    const AtlasSprite& kept = atlas.Get("kept");
    EXPECT_EQ(kept.Width(), 12);
    const SDL_Surface* packed = atlas.PackedSurface();
    // The first and last pixels of the 12x9 image, so a shift in either direction is noticed.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{11, 8}})
        EXPECT_EQ(PackedPixel(atlas, kept.rect.x + x, kept.rect.y + y), SDL_MapRGBA(packed->format, 200, 10, 20, 128));
    atlas.Unpack();
    atlas.Unpack();  // twice is once
    atlas.Build(renderer->Get());
    EXPECT_EQ(atlas.Get("card").Height(), 28);
}

TEST_F(AtlasTest, ALazyImageIsPaintedWhenFirstUsedIntoTheTextureToo) {
    Atlas atlas;
    int painted = 0;
    // The size is given up front so that Build can reserve a 6x5 place without calling the
    // painter.
    atlas.AddLazy("face", 6, 5, [&] {
        ++painted;
        return SolidSurface(6, 5, {10, 200, 30, 255});
    });
    atlas.Add("drawn", SolidSurface(3, 3, {1, 1, 1, 255}));
    atlas.Build(renderer->Get());
    // A copy, not a reference, so the later checks use the place as it was before painting.
    const AtlasSprite place = atlas.Get("face");  // its place is kept before it is painted
    EXPECT_EQ(place.Width(), 6);
    EXPECT_FALSE(atlas.IsPainted("face"));
    EXPECT_TRUE(atlas.IsPainted("drawn"));
    EXPECT_EQ(PackedPixel(atlas, place.rect.x, place.rect.y), 0u) << "transparent until used";
    EXPECT_EQ(painted, 0);

    const uint64_t generation = atlas.Generation();
    DrawList list;
    // The sprite covers x 4 to 9 and y 4 to 8, so pixel (9, 8) is its last and (10, 9) lies just
    // outside.
    list.AddSprite(atlas.Texture(), atlas.Use("face"), SDL_FRect{4, 4, 6, 5}, {255, 255, 255, 255}, 0);
    atlas.Use("face");
    EXPECT_EQ(painted, 1);
    EXPECT_TRUE(atlas.IsPainted("face"));
    EXPECT_EQ(atlas.Generation(), generation) << "nothing moved: pictures drawn before stay valid";
    EXPECT_EQ(PackedPixel(atlas, place.rect.x + 5, place.rect.y + 4),
              SDL_MapRGBA(atlas.PackedSurface()->format, 10, 200, 30, 255));
    renderer->BeginFrame({0, 0, 0, 255});
    renderer->Draw(list);
    EXPECT_TRUE(SameColor(PixelAt(9, 8), {10, 200, 30, 255}));
    EXPECT_TRUE(SameColor(PixelAt(10, 9), {0, 0, 0, 255}));

    // Unpacked and built again, a painted image keeps its pixels and a lazy one stays lazy.
    atlas.Unpack();
    // Adding is possible again only because of the Unpack above; on a built atlas it throws
    // std::logic_error.
    atlas.AddLazy("back", 4, 4, [&] { return SolidSurface(4, 4, {9, 9, 9, 255}); });
    atlas.Build(renderer->Get());
    EXPECT_TRUE(atlas.IsPainted("face"));
    EXPECT_FALSE(atlas.IsPainted("back"));
    EXPECT_EQ(painted, 1);
}

TEST_F(AtlasTest, ALazyImageThatCannotBePaintedStaysTransparentAndIsNotTriedAgain) {
    Atlas atlas;
    int calls = 0;
    // The painter returns 5x5 for a place declared as 6x5, which counts as a failure just as an
    // exception does.
    atlas.AddLazy("wrong size", 6, 5, [&] {
        ++calls;
        return SolidSurface(5, 5, {255, 0, 0, 255});
    });
    // The return type must be written out: the body only throws, so it would otherwise be deduced
    // as void.
    atlas.AddLazy("failing", 6, 5, [&]() -> SurfacePtr {
        ++calls;
        throw std::runtime_error("out of memory");
    });
    atlas.Build(renderer->Get());
    // Each name is used twice, yet calls ends at 2: one attempt per image. Use does not pass the
    // painter's exception on, but an unknown name still throws.
    for (const char* name : {"wrong size", "failing", "wrong size", "failing"}) {
        const AtlasSprite& sprite = atlas.Use(name);
        EXPECT_EQ(PackedPixel(atlas, sprite.rect.x, sprite.rect.y), 0u) << name;
    }
    EXPECT_EQ(calls, 2);
    EXPECT_THROW(atlas.Use("missing"), std::out_of_range);
}

TEST_F(AtlasTest, MisuseIsReportedClearly) {
    Atlas atlas(64);
    EXPECT_THROW(atlas.Add("none", SurfacePtr()), std::invalid_argument);
    EXPECT_THROW(atlas.AddLazy("empty", 0, 4, [] { return SurfacePtr(); }), std::invalid_argument);
    EXPECT_THROW(atlas.AddLazy("no painter", 4, 4, nullptr), std::invalid_argument);
    // Add accepts an image wider than the 64 pixel limit; the error comes from Build.
    atlas.Add("wide", SolidSurface(100, 4, {0, 0, 0, 255}));
    EXPECT_THROW(atlas.Build(renderer->Get()), std::runtime_error);

    Atlas built;
    built.Build(renderer->Get());
    EXPECT_THROW(built.Add("late", SolidSurface(4, 4, {0, 0, 0, 255})), std::logic_error);
    EXPECT_THROW(built.AddLazy("late", 4, 4, [] { return SolidSurface(4, 4, {0, 0, 0, 255}); }), std::logic_error);
    EXPECT_FALSE(built.Find("missing").has_value());
    // Caught by hand because the message must name the missing sprite, which EXPECT_THROW cannot
    // check.
    try {
        built.Get("missing");
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos);
    }
}

}  // namespace

}  // namespace solitaire
