#include "tests/support/Pixels.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <memory>

namespace testsupport {
namespace {

struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

Surface Load(const std::filesystem::path& path) {
    Surface loaded(IMG_Load(path.string().c_str()));
    if (!loaded) return nullptr;
    return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

}  // namespace

long DifferentPixels(const std::filesystem::path& a, const std::filesystem::path& b, int channelTolerance) {
    Surface x = Load(a), y = Load(b);
    if (!x || !y || x->w != y->w || x->h != y->h) return -1;
    long different = 0;
    for (int row = 0; row < x->h; ++row) {
        auto* p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(x->pixels) + row * x->pitch);
        auto* q = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(y->pixels) + row * y->pitch);
        for (int col = 0; col < x->w; ++col)
            for (int shift : {0, 8, 16, 24}) {
                int d = static_cast<int>((p[col] >> shift) & 0xff) - static_cast<int>((q[col] >> shift) & 0xff);
                if (d > channelTolerance || d < -channelTolerance) {
                    ++different;
                    break;
                }
            }
    }
    return different;
}

}  // namespace testsupport
