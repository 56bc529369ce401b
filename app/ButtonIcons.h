#pragma once
#include "platform/sdl/SdlHandles.h"

#include <string>

namespace solitaire {

class Atlas;

// The toolbar's own pictures, white on clear, drawn by code at one size: a button shows them at
// a few dozen pixels, a dense screen at twice that.
namespace ButtonIcons {

constexpr int Size = 64;

// Throws std::invalid_argument for a name that is not a button icon.
SurfacePtr Draw(const std::string& name);
// Adds every button icon to an atlas not yet built, each painted when first shown.
void Add(Atlas& atlas);

}  // namespace ButtonIcons

}  // namespace solitaire
