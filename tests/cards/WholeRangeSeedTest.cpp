// Seeds of new deals span the whole positive range: the same deal comes back about once in two
// billion deals, where a seed from the clock's millisecond brought it back once in a thousand.
#include "cards/SeedClock.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace solitaire {

namespace {

constexpr int32_t MaxSeed = std::numeric_limits<int32_t>::max();

TEST(WholeRangeSeed, TheDevicesSeedsAreSpreadOverOneTo2147483647) {
    std::set<int32_t> seeds;
    for (int i = 0; i < 40; ++i) {
        const int32_t seed = SeedClock::Local().WholeRangeSeed();
        EXPECT_GE(seed, 1);
        EXPECT_LE(seed, MaxSeed);
        seeds.insert(seed);
    }
    // Forty draws of 31 bits: a repeat or all of them below the clock's old ranges would be a
    // one-in-ten-million event.
    EXPECT_EQ(seeds.size(), 40u);
    EXPECT_GT(*seeds.rbegin(), 6'000'000);
}

TEST(WholeRangeSeed, ARepeatableRunDrawsThemFromTheSeededGenerator) {
    const SeedClock& drawn = SeedClock::FromRandom();
    Random::Seed(4242);
    const int32_t first = drawn.WholeRangeSeed(), second = drawn.WholeRangeSeed();
    Random::Seed(4242);
    EXPECT_EQ(drawn.WholeRangeSeed(), first);
    EXPECT_EQ(drawn.WholeRangeSeed(), second);
    EXPECT_NE(first, second);
    for (int32_t seed : {first, second}) {
        EXPECT_GT(seed, 999);  // a fixed draw, beyond the millisecond's range
        EXPECT_LE(seed, MaxSeed);
    }
}

}  // namespace

}  // namespace solitaire
