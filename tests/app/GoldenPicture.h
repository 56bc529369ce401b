#pragma once
// The program's picture against a stored one in tests/app/golden. SOLITAIRE_UPDATE_GOLDEN=1
// writes the picture instead of comparing (run only the tests whose pictures should change).
#include "platform/sdl/Renderer.h"
#include "platform/sdl/SdlHandles.h"
#include "tests/support/Pixels.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace solitaire::golden {

inline std::filesystem::path Folder() {
    const char* source = std::getenv("SOLITAIRE_SOURCE_DIR");
    return std::filesystem::path(source ? source : SOLITAIRE_TEST_SOURCE_DIR) / "tests" / "app" / "golden";
}

// The share of pixels that differ by more than a little in some channel.
inline double DifferentPixels(SDL_Surface* a, SDL_Surface* b) {
    long different = testsupport::DifferentPixels(a, b, 8);
    return different < 0 ? 1.0 : double(different) / (double(a->w) * a->h);
}

// Compares what the renderer shows now with the stored picture `name`.png.
inline void Compare(Renderer& renderer, const std::string& name) {
    std::filesystem::path picture = Folder() / (name + ".png");
    if (std::getenv("SOLITAIRE_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(picture.parent_path());
        ASSERT_TRUE(renderer.SaveScreenshot(picture.string(), nullptr));
        return;
    }
    SurfacePtr expected(IMG_Load(picture.string().c_str()));
    ASSERT_TRUE(expected) << "no golden picture " << picture;
    SurfacePtr actual = renderer.ReadPixels();
    double share = DifferentPixels(actual.get(), expected.get());
    if (share > 0.002) {
        std::filesystem::path out = std::filesystem::temp_directory_path() / (name + "-actual.png");
        renderer.SaveScreenshot(out.string(), nullptr);
        ADD_FAILURE() << name << ": " << share * 100 << "% of the pixels differ; the picture is " << out;
    }
}

}  // namespace solitaire::golden
