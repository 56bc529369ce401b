/*
 * Creates a 32-bit ARGB surface with each pixel set to transparent black, and throws with SDL's
 * error text when creation fails.
 */
#include "platform/sdl/SdlHandles.h"

#include <stdexcept>
#include <string>

namespace solitaire {

SurfacePtr CreateRgbaSurface(int width, int height) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) throw std::runtime_error(std::string("cannot create a surface: ") + SDL_GetError());
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 0));
    return surface;
}

}  // namespace solitaire
