/*
 * Reports the broken rule on standard error, then aborts, so the call never returns.
 */
#include "platform/Promise.h"

#include <cstdio>
#include <cstdlib>

namespace solitaire {

void BreakPromise(const char* rule, const char* file, unsigned line) {
    std::fprintf(stderr, "Broken promise: %s (%s:%u)\n", rule, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace solitaire
