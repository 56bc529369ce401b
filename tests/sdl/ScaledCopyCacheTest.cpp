#include "platform/sdl/DrawList.h"

#include "tests/sdl/SdlFixture.h"

#include <cstdlib>

namespace solitaire {

namespace {

// An 8 x 8 image: an opaque red left half, a half-transparent green right half.
SurfacePtr HalfClearSurface() {
    SurfacePtr surface = SolidSurface(8, 8, {255, 0, 0, 255});
    SDL_Rect right{4, 0, 4, 8};
    SDL_FillRect(surface.get(), &right, SDL_MapRGBA(surface->format, 0, 255, 0, 128));
    return surface;
}

class ScaledCopyCacheTest : public HeadlessSdl {
protected:
    void SetUp() override {
        HeadlessSdl::SetUp();
        atlas.Add("half", HalfClearSurface());
        atlas.Add("red", SolidSurface(8, 8, {255, 0, 0, 255}));
        atlas.Build(renderer->Get());
    }
    // One frame of stretched pictures, drawn through the renderer (with its cache) or straight.
    std::vector<SDL_Color> Frame(bool cached) {
        if (cached) renderer->KeepScaledPartsOf(atlas.Texture(), atlas.Generation());
        renderer->BeginFrame({0, 0, 255, 255});
        list.AddSprite(atlas.Texture(), atlas.Get("half"), SDL_FRect{0.4f, 0, 30.7f, 20.2f}, {255, 255, 255, 255}, 0);
        list.AddSprite(atlas.Texture(), atlas.Get("red"), SDL_FRect{32, 0, 24, 24}, {255, 128, 255, 200}, 0);
        list.AddSprite(atlas.Texture(), atlas.Get("red"), SDL_FRect{50, 30, 24, 24}, {255, 255, 255, 255}, 0);  // off the edge
        if (cached)
            renderer->Draw(list);
        else
            list.Submit(renderer->Get(), true);
        list.Clear();
        std::vector<SDL_Color> seen;
        for (int y = 0; y < 48; y += 3)
            for (int x = 0; x < 64; x += 3) seen.push_back(PixelAt(x, y));
        return seen;
    }
    Atlas atlas;
    DrawList list;
};

TEST_F(ScaledCopyCacheTest, KeptPicturesLookLikeTheStretchedDraw) {
    std::vector<SDL_Color> direct = Frame(false);
    for (int frame = 0; frame < 3; ++frame) {  // the first draws directly, the next make and use pictures
        std::vector<SDL_Color> cached = Frame(true);
        ASSERT_EQ(cached.size(), direct.size());
        for (size_t i = 0; i < cached.size(); ++i) {
            EXPECT_LE(std::abs(cached[i].r - direct[i].r), 3) << "frame " << frame << " sample " << i;
            EXPECT_LE(std::abs(cached[i].g - direct[i].g), 3) << "frame " << frame << " sample " << i;
            EXPECT_LE(std::abs(cached[i].b - direct[i].b), 3) << "frame " << frame << " sample " << i;
        }
    }
    // The two pictures inside the screen are kept; the one crossing its edge is stretched each time.
    EXPECT_EQ(renderer->ScaledParts().Size(), 2u);
}

TEST_F(ScaledCopyCacheTest, PicturesAreMadeOnTheSecondUseAndForgottenWithTheirTexture) {
    ScaledCopyCache cache;
    SDL_Texture* target = SDL_GetRenderTarget(renderer->Get());
    SDL_Rect part = atlas.Get("half").rect;
    cache.SetSource(atlas.Texture(), atlas.Generation());
    EXPECT_EQ(cache.Find(renderer->Get(), part, 30, 20).texture, nullptr);
    ScaledCopyCache::Picture picture = cache.Find(renderer->Get(), part, 30, 20);
    ASSERT_NE(picture.texture, nullptr);
    EXPECT_FALSE(picture.opaque);
    EXPECT_EQ(SDL_GetRenderTarget(renderer->Get()), target);  // making it left the screen current
    cache.Find(renderer->Get(), atlas.Get("red").rect, 16, 16);
    EXPECT_TRUE(cache.Find(renderer->Get(), atlas.Get("red").rect, 16, 16).opaque);

    cache.SetSource(atlas.Texture(), atlas.Generation() + 1);  // the atlas was built again
    EXPECT_EQ(cache.Size(), 0u);
    EXPECT_FALSE(cache.IsSource(nullptr));

    // Unused pictures go after a few seconds of frames.
    cache.Find(renderer->Get(), part, 30, 20);
    for (int frame = 0; frame < 200; ++frame) cache.EndFrame();
    EXPECT_EQ(cache.Size(), 0u);
}

}  // namespace

}  // namespace solitaire
