#include "platform/Promise.h"

#include <cstdio>
#include <cstdlib>

namespace solitaire {

void BreakPromise(const char* rule, std::source_location where) {
    std::fprintf(stderr, "Broken promise: %s (%s:%u)\n", rule, where.file_name(), static_cast<unsigned>(where.line()));
    std::fflush(stderr);
    std::abort();
}

}  // namespace solitaire
