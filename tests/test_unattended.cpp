// The unattended run on seeded worlds: the camera tour's views and periods, boat 0 moving and
// firing by itself with its gun turned at the keys' rates, and no shot from a capsized boat.
#include "sim/unattended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "gen/world_build.h"
#include "sim/tick.h"
#include "world/world.h"

namespace {

void buildSeededWorld(unsigned seed) {
    resetWorld();
    setenv("SELVANE_SEED", std::to_string(seed).c_str(), 1);
    buildWorldData();
}

int shellsInFlight() {
    int count = 0;
    for (int s = 0; s < world.shellSlots; ++s) {
        count += world.shells[s].active == 1 ? 1 : 0;
    }
    return count;
}

} // namespace

TEST(Unattended, TourHoldsEachViewForItsPeriodInOrderThenStartsAgain) {
    for (int seconds : {1, 2, 10}) {
        SCOPED_TRACE("tour " + std::to_string(seconds) + " s");
        buildSeededWorld(7);
        Autopilot a;
        startAutopilot(a, 7, seconds);
        const int period = seconds * 50;
        // Two whole rounds, and the first view of a third.
        std::vector<int> modes;
        for (int t = 0; t < period * (2 * tourViewCount + 1); ++t) {
            steerUnattended(a);
            modes.push_back(world.cameraMode);
        }
        for (size_t t = 0; t < modes.size(); ++t) {
            const int view = int(t / size_t(period)) % tourViewCount;
            ASSERT_EQ(modes[t], tourCameraModes[view]) << "tick " << t;
        }
    }
}

TEST(Unattended, TheTourShowsNoUnderWaterOrBowViewAndEachViewOnce) {
    for (int i = 0; i < tourViewCount; ++i) {
        EXPECT_NE(tourCameraModes[i], 0) << "the fixed under-water camera";
        EXPECT_NE(tourCameraModes[i], 2) << "the bow camera goes under with the boat";
        for (int j = 0; j < i; ++j) {
            EXPECT_NE(tourCameraModes[i], tourCameraModes[j]);
        }
    }
}

// A minute of the unattended run: boat 0 covers distance, turns, fires every few seconds, and its
// gun never turns faster than the gun keys turn it; nothing is taken as a held key.
TEST(Unattended, BoatZeroGoesItsOwnWayAndFiresNowAndThen) {
    for (unsigned seed : {1u, 2u, 3u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        buildSeededWorld(seed);
        Autopilot a;
        startAutopilot(a, seed, 10);
        const Boat& b = world.boats[0];
        double path = 0.0;
        int moving = 0;
        int shots = 0;
        int capsized = 0;
        float lowestHeading = 360.0f;
        float highestHeading = 0.0f;
        const int ticks = 3000;
        for (int t = 0; t < ticks; ++t) {
            const float x = b.x;
            const float z = b.z;
            const float yaw = b.gunYaw;
            const float pitch = b.gunPitch;
            const int before = shellsInFlight();
            steerUnattended(a);
            shots += shellsInFlight() - before;
            const float yawStep = std::fabs(std::remainder(b.gunYaw - yaw, 360.0f));
            ASSERT_LE(yawStep, 5.0f) << "tick " << t;
            ASSERT_LE(std::fabs(b.gunPitch - pitch), 2.0f) << "tick " << t;
            stepSimulation();
            ASSERT_GE(b.gunYaw, 0.0f);
            ASSERT_LT(b.gunYaw, 360.0f);
            ASSERT_GE(b.gunPitch, 0.0f);
            ASSERT_LE(b.gunPitch, 90.0f);
            path += std::hypot(double(b.x - x), double(b.z - z));
            moving += b.speed > 0.1f ? 1 : 0;
            capsized += std::fabs(b.roll) > 90.0f ? 1 : 0;
            lowestHeading = std::fmin(lowestHeading, b.heading);
            highestHeading = std::fmax(highestHeading, b.heading);
        }
        for (int k = 0; k < keyStateSize; ++k) {
            ASSERT_EQ(world.keyState[k], 0) << "entry " << k;
        }
        EXPECT_GT(path, 300.0) << "grid cells sailed in a minute";
        EXPECT_GT(moving, ticks / 2);
        EXPECT_GT(highestHeading - lowestHeading, 90.0f);
        // One shot every 2 to 5 seconds and the time the gun takes to turn, while the boat is
        // upright (seed 2 capsizes it for half a minute).
        const int uprightSeconds = (ticks - capsized) / 50;
        EXPECT_GE(shots, uprightSeconds / 8);
        EXPECT_LE(shots, 60 / 2);
    }
}

TEST(Unattended, ACapsizedBoatHoldsItsFireAndAimsAgain) {
    struct Case {
        float roll;
        int shots;
    };
    const Case cases[] = {{0.0f, 1}, {-90.0f, 1}, {120.0f, 0}, {-179.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("roll " + std::to_string(c.roll));
        buildSeededWorld(5);
        Autopilot a;
        startAutopilot(a, 5, 10);
        Boat& b = world.boats[0];
        b.roll = c.roll;
        b.gunYaw = a.aimYaw;
        b.gunPitch = a.aimPitch;
        a.nextShot = 1;
        const float oldAimYaw = a.aimYaw;
        const float oldAimPitch = a.aimPitch;
        const int before = shellsInFlight();
        steerUnattended(a);
        EXPECT_EQ(shellsInFlight() - before, c.shots);
        EXPECT_GE(a.nextShot, shotTicksLeast);
        EXPECT_TRUE(a.aimYaw != oldAimYaw || a.aimPitch != oldAimPitch || a.nextShot > 0);
    }
}
