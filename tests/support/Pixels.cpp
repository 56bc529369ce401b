/*
 * Counts the differing pixels of two pictures. Both public functions first convert their pictures
 * to 32-bit ARGB, so that Compare can read each pixel as one integer whatever the source format; a
 * picture that fails to load or convert becomes null and ends as -1.
 */
#include "tests/support/Pixels.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <memory>

namespace solitaire::testsupport {
namespace {

struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

Surface Argb(SDL_Surface* picture) {
    return Surface(picture ? SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr);
}

Surface Load(const std::filesystem::path& path) {
    Surface loaded(IMG_Load(path.string().c_str()));
    return Argb(loaded.get());
}

long Compare(const Surface& x, const Surface& y, int channelTolerance) {
    if (!x || !y || x->w != y->w || x->h != y->h) return -1;
    long different = 0;
    for (int row = 0; row < x->h; ++row) {
        // Rows are found through pitch, which counts bytes and may exceed four times the width
        // because of padding.
        auto* p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(x->pixels) + row * x->pitch);
        auto* q = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(y->pixels) + row * y->pitch);
        for (int col = 0; col < x->w; ++col)
            for (int shift : {0, 8, 16, 24}) {
                // The casts to int let the difference go negative: 10 against 13 gives -3, which
                // counts at tolerance 2 but not at 3.
                int d = static_cast<int>((p[col] >> shift) & 0xff) - static_cast<int>((q[col] >> shift) & 0xff);
                if (d > channelTolerance || d < -channelTolerance) {
                    ++different;
                    // Leaves the channel loop, so a pixel counts once however many channels
                    // differ.
                    break;
                }
            }
    }
    return different;
}

}  // namespace

long DifferentPixels(const std::filesystem::path& a, const std::filesystem::path& b, int channelTolerance) {
    return Compare(Load(a), Load(b), channelTolerance);
}

long DifferentPixels(SDL_Surface* a, SDL_Surface* b, int channelTolerance) {
    return Compare(Argb(a), Argb(b), channelTolerance);
}

}  // namespace solitaire::testsupport
