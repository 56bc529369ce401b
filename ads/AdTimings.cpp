/*
 * Spells out timing bounds for messages and computes the growing retry delay.
 */
#include "ads/AdTimings.h"

#include <fmt/format.h>

#include <algorithm>

namespace solitaire::ads {

std::string TimingRange::Text() const { return fmt::format("between {} and {} {}", min, max, unit); }

double RetryDelayAfter(double configured, int failures) {
    const double cap = std::max(configured, Timings::RetryBackoffCapSeconds);
    double delay = configured;
    // With 20 configured, failures 1 to 5 give 20, 40, 80, 160 and 300.
    for (int i = 1; i < failures && delay < cap; ++i) delay *= 2;
    return std::min(delay, cap);
}

}  // namespace solitaire::ads
