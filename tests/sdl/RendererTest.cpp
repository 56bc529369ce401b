/*
 * Checks the headless renderer by reading back what it produced: its size after a resize, the
 * pixels of a saved frame, and the error text when saving fails. The renderer comes from the
 * shared fixture and starts 64 pixels wide.
 */
#include "platform/sdl/Renderer.h"

#include "tests/sdl/SdlFixture.h"

#include <SDL_image.h>

#include <filesystem>

namespace solitaire {

namespace {

class RendererTest : public HeadlessSdl {};

TEST_F(RendererTest, HeadlessUsesTheSoftwareRendererAndResizes) {
    EXPECT_TRUE(renderer->Headless());
    EXPECT_EQ(renderer->RendererName(), "software");
    EXPECT_EQ(renderer->Width(), 64);
    renderer->Resize(30, 70);
    EXPECT_EQ(renderer->Width(), 30);
    EXPECT_EQ(renderer->Height(), 70);
    SurfacePtr pixels = renderer->ReadPixels();
    EXPECT_EQ(pixels->w, 30);
    EXPECT_EQ(pixels->h, 70);
    EXPECT_THROW(renderer->Resize(0, 10), std::invalid_argument);
}

TEST_F(RendererTest, ScreenshotHoldsTheFrame) {
    // Beginning the frame fills it with this colour, so nothing has to be drawn before the
    // screenshot.
    renderer->BeginFrame({10, 200, 30, 255});
    auto path = std::filesystem::temp_directory_path() / "sdl-renderer-test.png";
    std::string error;
    ASSERT_TRUE(renderer->SaveScreenshot(path.string(), &error)) << error;
    SurfacePtr loaded(IMG_Load(path.string().c_str()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->w, 64);
    // The loaded file may use another pixel layout. Converting to 32 bits a pixel makes it valid
    // to read the first pixel as one Uint32.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_Color c;
    SDL_GetRGBA(static_cast<Uint32*>(rgba->pixels)[0], rgba->format, &c.r, &c.g, &c.b, &c.a);
    EXPECT_TRUE(SameColor(c, {10, 200, 30, 255}));
    std::filesystem::remove(path);
}

TEST_F(RendererTest, ScreenshotToAnUnwritablePlaceFailsWithAReason) {
    renderer->BeginFrame({0, 0, 0, 255});
    std::string error;
    EXPECT_FALSE(renderer->SaveScreenshot("/nonexistent-folder/x.png", &error));
    // The message must name the path, so that a user can tell which file failed.
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

}  // namespace

}  // namespace solitaire
