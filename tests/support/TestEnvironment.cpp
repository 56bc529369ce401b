// Linked into every test program: the paths and drivers the tests expect, set before main()
// runs, unless the caller has set them already.
#include <cstdlib>

namespace solitaire {

namespace {
struct TestEnvironment {
    TestEnvironment() {
        setenv("SOLITAIRE_SOURCE_DIR", SOLITAIRE_TEST_SOURCE_DIR, 0);
        setenv("SOLITAIRE_BIN_DIR", SOLITAIRE_TEST_BIN_DIR, 0);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
} environment;
}

}  // namespace solitaire
