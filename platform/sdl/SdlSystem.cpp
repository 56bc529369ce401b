#include "platform/sdl/SdlSystem.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <stdexcept>

namespace solitaire {

SdlSystem::SdlSystem(bool headless) {
    if (headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (const char* chosen = std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, chosen);
        // A headless run makes no sound on the machine's speakers; the mixer still runs.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (const char* chosen = std::getenv("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, chosen);
    }
    // The mouse stands in for a finger; touches arriving from a touch screen are not doubled.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Nearest-pixel sampling keeps software drawing exact and repeatable.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::string reason = SDL_GetError();
        if (!headless) throw NoDisplayError(reason);
        throw std::runtime_error("cannot start SDL: " + reason);
    }
    if (!headless) {
        std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver == "dummy" || driver == "offscreen" || SDL_GetNumVideoDisplays() < 1) {
            SDL_Quit();
            throw NoDisplayError("the video driver \"" + driver + "\" has no display");
        }
    }
    if (TTF_Init() != 0) {
        std::string reason = TTF_GetError();
        SDL_Quit();
        throw std::runtime_error("cannot start SDL_ttf: " + reason);
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::string reason = IMG_GetError();
        TTF_Quit();
        SDL_Quit();
        throw std::runtime_error("cannot start SDL_image: " + reason);
    }
}

SdlSystem::~SdlSystem() {
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
}

std::string SdlSystem::VideoDriver() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver ? driver : "";
}

std::uint32_t SdlSystem::MillisecondsSinceStart() { return SDL_GetTicks(); }

}  // namespace solitaire
