#include "tests/support/Sanitizer.h"

namespace testsupport {

std::string KeepLibrariesLoaded() {
#ifdef SOLITAIRE_TEST_PRELOAD
    return "env LD_PRELOAD='" SOLITAIRE_TEST_PRELOAD "' ";
#else
    return "";
#endif
}

}  // namespace testsupport
