/*
 * Checks the cache that turns text into textures on the headless renderer: measuring agrees with
 * drawing, equal requests share one texture, and images left unused for some frames are dropped. A
 * cache is built on the fixture's renderer inside each test that needs one, so it is destroyed
 * before TearDown releases that renderer.
 */
#include "platform/sdl/TextCache.h"

#include "tests/sdl/SdlFixture.h"

namespace solitaire {

namespace {

class TextCacheTest : public HeadlessSdl {};

TEST_F(TextCacheTest, MeasureMatchesTheDrawnImage) {
    TextCache text(renderer->Get());
    for (const std::string s : {"Score: 120", "A\u2660", "10\u2665", "two\nlines"}) {
        TextCache::Style style{28, false, 0};
        SDL_Point size = text.Measure(s, style);
        TextCache::Image image = text.Get(s, style);
        ASSERT_NE(image.texture, nullptr) << s;
        EXPECT_EQ(size.x, image.width) << s;
        EXPECT_EQ(size.y, image.height) << s;
    }
    EXPECT_GT(text.Measure("two\nlines", {28, false, 0}).y, text.Measure("two", {28, false, 0}).y);
    EXPECT_EQ(text.Measure("", {28, false, 0}).x, 0);
    // Empty text has no texture, so callers must expect a null one here.
    EXPECT_EQ(text.Get("", {28, false, 0}).texture, nullptr);
}

TEST_F(TextCacheTest, TheFontHasTheFourSuitSymbols) {
    FontPtr font(TTF_OpenFont(TextCache::DefaultFont, 20));
    ASSERT_TRUE(font);
    for (Uint32 symbol : {0x2660u, 0x2665u, 0x2666u, 0x2663u}) EXPECT_TRUE(TTF_GlyphIsProvided32(font.get(), symbol));
}

TEST_F(TextCacheTest, ImagesAreReusedAndUnusedOnesReleased) {
    TextCache text(renderer->Get());
    TextCache::Style style{20, true, 0};
    SDL_Texture* first = text.Get("New game", style).texture;
    EXPECT_EQ(text.Get("New game", style).texture, first);
    text.Get("Other", style);
    EXPECT_EQ(text.CachedCount(), 2u);
    // "New game" is asked for in each of the three frames, "Other" only before the first, so by
    // the last EndFrame(2) only "Other" has gone unused long enough to be released.
    for (int frame = 0; frame < 3; ++frame) {
        text.Get("New game", style);
        text.EndFrame(2);
    }
    EXPECT_EQ(text.CachedCount(), 1u);
}

TEST_F(TextCacheTest, AMissingFontIsNamedInTheError) {
    try {
        // The constructor itself must throw; no text is requested.
        TextCache text(renderer->Get(), "/no/such/font.ttf");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/no/such/font.ttf"), std::string::npos);
    }
}

}  // namespace

}  // namespace solitaire
