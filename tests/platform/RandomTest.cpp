/*
 * Checks that the process-wide random generator repeats itself exactly for a seed, can be put back
 * to a saved state, and keeps its results within the promised ranges. Each test seeds first,
 * because the draws of an earlier test would otherwise shift its sequence.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace solitaire {

// The first values of a few seeds are pinned: winnable deals and daily decks depend on them.
TEST(Random, FirstValuesArePinned) {
    struct Case { int32_t seed; std::vector<uint32_t> first; };
    const Case cases[] = {
        {0, {3894649422u, 2055130073u, 2315086854u, 2925816488u, 3443325253u}},
        {1, {1412771199u, 1791099446u, 124312908u, 1968572995u, 1080415314u}},
        {20261223, {1558016688u, 685078990u, 2538004471u, 3003417544u, 2947402076u}},
        {-1, {1690806306u, 1175666736u, 601713809u, 1455133790u, 2659000460u}},
    };
    for (const auto& c : cases) {
        Random::Seed(c.seed);
        for (uint32_t expected : c.first) EXPECT_EQ(Random::Next(), expected) << "seed " << c.seed;
    }
}

TEST(Random, SameSeedSameSequenceAndStateRoundTrips) {
    Random::Seed(42);
    std::vector<double> a;
    for (int i = 0; i < 100; ++i) a.push_back(Random::Value());
    Random::Seed(42);
    uint64_t mid = 0;
    for (int i = 0; i < 100; ++i) {
        // Saved after 50 draws and before the next, so restoring it must give a[50] again.
        if (i == 50) mid = Random::State();
        EXPECT_EQ(Random::Value(), a[i]);
    }
    Random::SetState(mid);
    EXPECT_EQ(Random::Value(), a[50]);
}

TEST(Random, ValuesStayInTheirRanges) {
    Random::Seed(7);
    for (int i = 0; i < 10000; ++i) {
        double v = Random::Value();
        ASSERT_GE(v, 0.0);
        // A draw may be exactly 1.0, whereas Index leaves out its upper end.
        ASSERT_LE(v, 1.0);
        int k = Random::Index(13);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 13);
        double r = Random::Range(0.4, 1.3);
        ASSERT_GE(r, 0.4);
        ASSERT_LE(r, 1.3);
        // With integers the upper end is left out, so this gives -3 to 3; the version for doubles
        // includes both ends.
        int ri = Random::Range(-3, 4);
        ASSERT_GE(ri, -3);
        ASSERT_LT(ri, 4);
    }
    // Ranges with nothing in them return their lower end.
    EXPECT_EQ(Random::Index(0), 0);
    EXPECT_EQ(Random::Range(5, 5), 5);
}

}  // namespace solitaire
