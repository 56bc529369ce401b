#pragma once
#include "platform/sdl/Renderer.h"
#include "platform/sdl/SdlSystem.h"

#include <gtest/gtest.h>

#include <memory>

namespace solitaire {

// SDL started headless with a small software screen, for tests that draw.
class HeadlessSdl : public ::testing::Test {
protected:
    void SetUp() override {
        system = std::make_unique<SdlSystem>(true);
        renderer = std::make_unique<Renderer>(RendererOptions{true, 64, 48, "test"});
    }
    void TearDown() override {
        renderer.reset();
        system.reset();
    }
    // The colour of one pixel of the last frame.
    SDL_Color PixelAt(int x, int y) {
        SurfacePtr pixels = renderer->ReadPixels();
        Uint32 value = static_cast<Uint32*>(pixels->pixels)[y * (pixels->pitch / 4) + x];
        SDL_Color c;
        SDL_GetRGBA(value, pixels->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }

    std::unique_ptr<SdlSystem> system;
    std::unique_ptr<Renderer> renderer;
};

inline bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

inline SurfacePtr SolidSurface(int w, int h, SDL_Color c) {
    SurfacePtr s = CreateRgbaSurface(w, h);
    SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    return s;
}

}  // namespace solitaire
