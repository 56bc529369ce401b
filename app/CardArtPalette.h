/*
 * Holds the constants and small helpers that keep faces, backs and marks alike in colour, corner
 * and outline.
 */
#pragma once
// The colours and shapes the card painters share.
#include "cards/Card.h"
#include "platform/sdl/SdlHandles.h"

#include <algorithm>
#include <cmath>

namespace solitaire::CardArt {

inline constexpr SDL_Color Red{200, 24, 38, 255};
inline constexpr SDL_Color Black{28, 28, 34, 255};
inline constexpr SDL_Color Paper{252, 251, 246, 255};
inline constexpr SDL_Color Edge{150, 150, 150, 255};
inline constexpr SDL_Color Gold{214, 170, 48, 255};
inline constexpr SDL_Color Skin{246, 214, 180, 255};

// Corner rounding and the outline, in card widths.
inline constexpr float CornerRadius = 0.08f;
// Cards up to 90 pixels wide get a one-pixel outline; at 180 it is 2.
inline float EdgeWidth(float cardWidth) { return std::max(1.0f, cardWidth / 90.0f); }

// Blends from a (t = 0) to b (t = 1), alpha included. Mixing 18 with 255 at 0.12 gives 46.44,
// stored as 46. Keep t within 0 to 1, or a channel may not fit Uint8.
inline SDL_Color Mix(SDL_Color a, SDL_Color b, float t) {
    auto m = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

inline const char* SuitSymbol(Suit suit) {
    switch (suit) {
        case Suit::Spades: return "\u2660";
        case Suit::Hearts: return "\u2665";
        case Suit::Diamonds: return "\u2666";
        case Suit::Clubs: return "\u2663";
    }
    return "?";
}

}  // namespace solitaire::CardArt
