// Long seeded runs: every boat, shell and water value stays finite and within its ranges, with
// shells fired and keys held now and then; and the step-by-step run the checks use is the same
// tick as stepSimulation.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "tools/soak_run.h"
#include "world/world.h"

namespace {

// A hundred thousand ticks in all, as ten runs of ten thousand, each on its own world with its
// own stream of actions: CTest runs them as separate tests, side by side.
class SoakRuns : public testing::TestWithParam<unsigned> {};

TEST_P(SoakRuns, SeededWorldStaysFiniteAndInRangeForTenThousandTicks) {
    const unsigned run = GetParam();
    prepareSoakWorld(20240601u + run);
    std::mt19937 actions(7u + run);
    SoakFigures figures;
    for (int t = 0; t < 10000; ++t) {
        const std::string fault = soakTick(actions, t % 500 == 0, false, figures);
        ASSERT_TRUE(fault.empty()) << "tick " << t << ": " << fault;
    }
    EXPECT_GT(figures.shellsFired, 100);
    EXPECT_GT(figures.keyChanges, 100);
}

INSTANTIATE_TEST_SUITE_P(Worlds, SoakRuns, testing::Range(0u, 10u));

TEST(Soak, StepByStepTickIsTheSameAsStepSimulation) {
    static World byPhases;
    SoakFigures figures;
    prepareSoakWorld(99u);
    std::mt19937 first(3u);
    for (int t = 0; t < 3000; ++t) {
        ASSERT_TRUE(soakTick(first, false, false, figures).empty());
    }
    byPhases = world;

    prepareSoakWorld(99u);
    std::mt19937 second(3u);
    for (int t = 0; t < 3000; ++t) {
        ASSERT_TRUE(soakTick(second, false, true, figures).empty());
    }
    EXPECT_EQ(world.frameCount, byPhases.frameCount);
    EXPECT_EQ(std::memcmp(world.waterGrid, byPhases.waterGrid, sizeof world.waterGrid), 0);
    EXPECT_EQ(std::memcmp(world.boats, byPhases.boats, sizeof world.boats), 0);
    for (int i = 0; i < world.shellSlots; ++i) {
        EXPECT_EQ(world.shells[i].active, byPhases.shells[i].active);
        EXPECT_EQ(world.shells[i].x, byPhases.shells[i].x);
        EXPECT_EQ(world.shells[i].spin, byPhases.shells[i].spin);
    }
}

} // namespace
