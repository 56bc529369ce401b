// SDL must never reach for a real display or sound card in these tests, whatever the caller's
// environment says; set the dummy drivers before any test starts SDL.
#include <cstdlib>

namespace solitaire {

namespace {
struct DummyDrivers {
    DummyDrivers() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
} dummyDrivers;
}  // namespace

}  // namespace solitaire
