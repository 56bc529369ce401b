// The toolbar's icons are white on clear, so that they read on every button colour, and the
// struck-through one tells itself apart from the other at a glance.
#include "app/ButtonIcons.h"
#include "sprites/SpriteNames.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace solitaire {

namespace {

SDL_Color At(SDL_Surface* s, int x, int y) {
    const uint32_t p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
    SDL_Color c{};
    SDL_GetRGBA(p, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

TEST(ButtonIconsTest, TheUndoIconsAreWhiteShapesOnClearAndOnlyTheSwitchedOffOneIsStruckThrough) {
    struct Case {
        const char* name;
        bool struckThrough;
    };
    for (const Case& c : {Case{SpriteNames::UndoIcon, false}, Case{SpriteNames::UndoOffIcon, true}}) {
        SCOPED_TRACE(c.name);
        SurfacePtr icon = ButtonIcons::Draw(c.name);
        ASSERT_EQ(icon->w, ButtonIcons::Size);
        ASSERT_EQ(icon->h, ButtonIcons::Size);
        int shown = 0;
        for (int y = 0; y < icon->h; ++y)
            for (int x = 0; x < icon->w; ++x) {
                const SDL_Color p = At(icon.get(), x, y);
                if (p.a == 0) continue;
                ++shown;
                EXPECT_TRUE(p.r == 255 && p.g == 255 && p.b == 255) << x << "," << y;
            }
        EXPECT_GT(shown, ButtonIcons::Size * ButtonIcons::Size / 10) << "too little to see";
        // No frame around the picture: the middle of each edge is clear.
        const int last = ButtonIcons::Size - 1, middle = ButtonIcons::Size / 2;
        for (auto [x, y] : {std::pair{0, middle}, std::pair{last, middle}, std::pair{middle, 0}, std::pair{middle, last}})
            EXPECT_EQ(At(icon.get(), x, y).a, 0) << x << "," << y;
        // The arrow turns about an empty middle; the stroke through it marks undo switched off.
        EXPECT_EQ(At(icon.get(), middle, middle).a > 200, c.struckThrough);
    }
    EXPECT_THROW(ButtonIcons::Draw("slot"), std::invalid_argument);
}

}  // namespace

}  // namespace solitaire
