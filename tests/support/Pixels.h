#pragma once
// Pictures compared pixel by pixel, for the golden-picture tests.
#include <filesystem>

struct SDL_Surface;

namespace solitaire::testsupport {

// The number of pixels of two PNG files that differ by more than `channelTolerance` in some
// channel (alpha included), or -1 when a file is unreadable or the sizes differ.
long DifferentPixels(const std::filesystem::path& a, const std::filesystem::path& b, int channelTolerance = 0);
// The same for two pictures in memory (any pixel formats).
long DifferentPixels(SDL_Surface* a, SDL_Surface* b, int channelTolerance = 0);

}  // namespace solitaire::testsupport
