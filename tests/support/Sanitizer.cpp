/*
 * Chooses at compile time between an empty prefix and one that preloads a library.
 */
#include "tests/support/Sanitizer.h"

namespace solitaire::testsupport {

std::string KeepLibrariesLoaded() {
#ifdef SOLITAIRE_TEST_PRELOAD
    return "env LD_PRELOAD='" SOLITAIRE_TEST_PRELOAD "' ";
#else
    return "";
#endif
}

}  // namespace solitaire::testsupport
