#pragma once
#include "platform/sdl/Atlas.h"

#include <string>
#include <vector>

// The images of the runtime showcase, drawn by code into the atlas at start-up: a handful of
// card faces and one card back (the widgets draw themselves with solid shapes and text).
namespace solitaire::showcase {

struct ShowcaseCard {
    std::string rank;    // "A", "10", "K"...
    std::string suit;    // one suit symbol, UTF-8
    bool red;
    std::string SpriteName() const { return "face_" + rank + "_" + suit; }
};

// Drawn at the size the cards have on a 540 pixel wide screen, so they are copied one to one.
inline constexpr int CardWidth = 90;
inline constexpr int CardHeight = 126;
inline constexpr const char* BackSprite = "card_back";

const std::vector<ShowcaseCard>& Cards();

// Adds every showcase image to the atlas (before it is built). Throws std::runtime_error when
// the font cannot be opened.
void AddShowcaseArt(Atlas& atlas, const std::string& fontPath, const std::string& boldFontPath);

}  // namespace solitaire::showcase
