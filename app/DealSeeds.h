#pragma once
#include <cstdint>
#include <limits>

namespace solitaire::app {

// The largest seed a deal can carry; every seed from 1 up to it names one deal.
constexpr int32_t MaxDealSeed = std::numeric_limits<int32_t>::max();

// The seed of a new deal, 1 to MaxDealSeed, so that the same deal comes back about once in two
// billion deals instead of once in a thousand (a seed from the clock's millisecond). Drawn from
// the system's entropy; in a repeatable run (--seed) from the seeded generator instead, so that
// the run deals the same games every time.
int32_t NewDealSeed();

}  // namespace solitaire::app
