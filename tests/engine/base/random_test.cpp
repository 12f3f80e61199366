// The engine's sequence of chance: the same numbers for a seed on every platform, the ones the
// C library gives on this desktop (so recordings and goldens made with rand() still hold), and
// randomBelow in range.
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>

namespace {

TEST(Random, ASeedGivesItsKnownSequenceWhereverItRuns) {
    // The first values after seeding with 1, as the desktop's C library has always given them;
    // a seed of 0 counts as 1.
    for (uint32_t seed : {1u, 0u}) {
        engine::seedRandom(seed);
        EXPECT_EQ(engine::random(), 1804289383) << seed;
        EXPECT_EQ(engine::random(), 846930886) << seed;
        EXPECT_EQ(engine::random(), 1681692777) << seed;
    }
    engine::seedRandom(2);
    const int first = engine::random();
    engine::seedRandom(2);
    EXPECT_EQ(engine::random(), first) << "seeding again starts the sequence again";
}

#if defined(__GLIBC__)
TEST(Random, FollowsTheCLibrarysRandForEverySeed) {
    for (uint32_t seed : {1u, 2u, 5u, 42u, 12345u, 2147483647u, 2147483648u, 4000000000u}) {
        std::srand(seed);
        engine::seedRandom(seed);
        for (int i = 0; i < 5000; ++i) {
            const int expected = std::rand();
            const int got = engine::random();
            ASSERT_EQ(got, expected) << "seed " << seed << ", value " << i;
        }
    }
}
#endif

TEST(Random, RandomBelowStaysInItsRangeAndReachesAllOfIt) {
    engine::seedRandom(7);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        const int v = engine::randomBelow(6);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(engine::randomBelow(0), 0);
    EXPECT_EQ(engine::randomBelow(-3), 0);
}

}  // namespace
