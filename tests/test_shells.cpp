// Shells: the launch, slot use, the flight, splashes on exact landings, the grid's edge, hits.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/shells.h"
#include "test_boat.h"
#include "world/world.h"

namespace {

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetWorld();
        world.boatCount = 3;
        for (int i = 0; i < world.boatCount; ++i) {
            placeTestBoat(i, Sailboat, 20.0f + 40.0f * float(i), 20.0f);
        }
    }
    int activeCount() const {
        int count = 0;
        for (int i = 0; i < world.shellSlots; ++i) {
            count += world.shells[i].active;
        }
        return count;
    }
};

TEST_F(ShellTest, VerticalShotRisesAndSplashesWhereFiredWithoutHittingItsOwner) {
    Boat& owner = world.boats[0];
    owner.x = 50.5f;
    owner.z = 60.5f;
    owner.gunPitch = 0.0f;
    fireSelectedBoatGun();
    const Shell& s = world.shells[0];
    ASSERT_EQ(s.active, 1);
    EXPECT_EQ(s.vy, 1.0f);
    EXPECT_EQ(s.radius, 0.08f);
    EXPECT_EQ(s.owner, 0);

    stepShells();
    EXPECT_EQ(s.y, 1.0f);
    int splashes = 0;
    int ticks = 1;
    while (s.active == 1 && ticks < 1000) {
        const float before = world.waterGrid[50][60].height;
        stepShells();
        ++ticks;
        if (world.waterGrid[50][60].height != before) {
            ++splashes;
            EXPECT_LT(s.vy, 0.0f);
        }
    }
    EXPECT_EQ(splashes, 1);
    EXPECT_EQ(s.active, 0);
    EXPECT_LT(s.y, -4.38f);
    EXPECT_NEAR(s.x, 50.5f, 1e-6);
    EXPECT_NEAR(s.z, 60.5f, 1e-6);
    EXPECT_EQ(owner.vx, 0.0f);
    EXPECT_EQ(owner.vy, 0.0f);
    EXPECT_EQ(owner.rollRate, 0.0f);
}

TEST_F(ShellTest, LaunchAddsTheBoatsMotionToTheGunsAim) {
    Boat& b = world.boats[0];
    b.heading = 90.0f;
    b.speed = 0.5f;
    b.vx = 0.1f;
    b.vz = -0.2f;
    b.vy = 0.7f;
    b.gunYaw = 180.0f;
    b.gunPitch = 90.0f;
    fireSelectedBoatGun();
    const Shell& s = world.shells[0];
    // Heading 90 moves along -x; the gun at yaw 180 and pitch 90 points the same way, level.
    EXPECT_NEAR(s.vx, 0.1f - 0.5f - 1.0f, 1e-6);
    EXPECT_NEAR(s.vy, 0.0f, 1e-6);
    EXPECT_NEAR(s.vz, -0.2f, 1e-6);
}

TEST_F(ShellTest, AllSlotsInFlightLosesTheShot) {
    for (int i = 0; i < world.shellSlots; ++i) {
        fireShell(float(i), 1.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0);
    }
    ASSERT_EQ(activeCount(), world.shellSlots);
    fireShell(99.0f, 99.0f, 99.0f, 1.0f, 1.0f, 1.0f, 1);
    EXPECT_EQ(activeCount(), world.shellSlots);
    EXPECT_EQ(world.shells[world.shellSlots].active, 0);
    for (int i = 0; i < world.shellSlots; ++i) {
        EXPECT_EQ(world.shells[i].x, float(i));
    }
}

TEST_F(ShellTest, FreedSlotIsTakenFirstAndKeepsItsSpin) {
    for (int i = 0; i < 5; ++i) {
        fireShell(1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0);
    }
    world.shells[3].active = 0;
    world.shells[3].spin = 42.0f;
    world.shells[3].radius = 0.0f;
    fireShell(7.0f, 8.0f, 9.0f, 0.1f, 0.2f, 0.3f, 2);
    const Shell& s = world.shells[3];
    EXPECT_EQ(s.active, 1);
    EXPECT_EQ(s.x, 7.0f);
    EXPECT_EQ(s.vz, 0.3f);
    EXPECT_EQ(s.owner, 2);
    EXPECT_EQ(s.radius, 0.08f);
    EXPECT_EQ(s.spin, 42.0f);
    EXPECT_EQ(world.shells[5].active, 0);
}

TEST_F(ShellTest, SplashWhenTheNextStepLandsExactlyOnTheWater) {
    struct Case {
        float y;            // after the move
        float vy;           // after gravity
        float heightOffset; // the water height is y + vy + heightOffset
        bool splash;
    };
    const Case cases[] = {
        {1.0f, -0.25f, 0.0f, true},    // falling, lands exactly on it
        {0.5f, 0.25f, 0.0f, true},     // rising, lands exactly on it
        {1.0f, -0.25f, -0.01f, false}, // falling, stops short of it
        {1.0f, 0.0f, 0.0f, false},     // the surface at its own height: not between
    };
    for (const Case& c : cases) {
        resetWorld();
        world.boatCount = 0;
        Shell& s = world.shells[0];
        // Start one move and one gravity step earlier.
        const float startVy = c.vy + 0.03f;
        fireShell(40.5f, c.y - startVy, 40.5f, 0.0f, startVy, 0.0f, 0);
        WaterCell& cell = world.waterGrid[40][40];
        cell.height = 0.0f;
        // Put the water where that step lands. Rising into the surface the shell is still
        // under it, so the drag slows it before gravity does.
        const float y = s.y + s.vy;
        const float vy = c.vy > 0.0f ? s.vy * 0.8f - 0.03f : s.vy - 0.03f;
        cell.height = y + vy + c.heightOffset;
        ASSERT_EQ(cell.height > y, c.vy > 0.0f);
        const float height = cell.height;
        stepShells();
        const float strength = std::abs(vy) * 0.08f;
        if (c.splash) {
            EXPECT_FLOAT_EQ(cell.velocity, strength * 20.0f) << c.y << "," << c.vy;
            EXPECT_FLOAT_EQ(cell.height, height + strength * 60.0f) << c.y << "," << c.vy;
        } else {
            EXPECT_EQ(cell.velocity, 0.0f) << c.y << "," << c.vy;
        }
        EXPECT_EQ(s.active, 1);
    }
}

TEST_F(ShellTest, ShellOffTheGridFallsUntouchedUntilTheFloor) {
    world.boatCount = 0;
    for (int c = 0; c < gridCapacity; ++c) {
        world.waterGrid[0][c].height = 100.0f; // drag and splash would show if it were read
    }
    fireShell(1.5f, 0.0f, 30.5f, -1.0f, 0.5f, 0.0f, 0);
    const Shell& s = world.shells[0];
    float lastActiveY = 0.0f;
    for (int t = 0; t < 1000 && s.active == 1; ++t) {
        stepShells();
        EXPECT_EQ(s.vx, -1.0f);
        if (s.active == 1) {
            lastActiveY = s.y;
        }
    }
    EXPECT_EQ(s.active, 0);
    EXPECT_GE(lastActiveY, -4.38f);
    EXPECT_LT(s.y, -4.38f);
    for (int c = 0; c < gridCapacity; ++c) {
        ASSERT_EQ(world.waterGrid[0][c].height, 100.0f);
        ASSERT_EQ(world.waterGrid[0][c].velocity, 0.0f);
    }
}

TEST_F(ShellTest, ShellNearTwoBoatsPushesBothAndIsFreed) {
    Boat& near = world.boats[1];
    Boat& far = world.boats[2];
    near.x = 60.0f;
    near.z = 60.0f;
    far.x = 62.5f;
    far.z = 60.0f;
    // One tick from now the shell stands at (60.5, 0, 60): 0.5 from one boat, 2 from the other.
    fireShell(60.0f, 0.0f, 60.0f, 0.5f, 0.0f, 0.0f, 0);
    stepShells();
    const Shell& s = world.shells[0];
    EXPECT_EQ(s.active, 0);
    EXPECT_FLOAT_EQ(near.vx, 1.5f * 0.5f);
    EXPECT_FLOAT_EQ(far.vx, 1.5f * 0.5f);
    EXPECT_FLOAT_EQ(near.vy, 1.5f * 0.03f);
    EXPECT_EQ(near.rollRate, 0.0f); // closer than 1: nothing
    EXPECT_EQ(far.rollRate, 1.0f);  // 2 up to 3: 1.0
    EXPECT_EQ(world.boats[0].vx, 0.0f);
}

TEST_F(ShellTest, ShellAtABoatsVeryPositionIsNudgedAlongX) {
    Boat& target = world.boats[1];
    target.x = 60.0f;
    target.z = 60.0f;
    // Moving and gravity bring it to exactly the boat's place: y 0 + 0.
    fireShell(60.0f, 0.0f, 60.0f, 0.0f, 0.0f, 0.0f, 0);
    target.y = 0.0f;
    stepShells();
    const Shell& s = world.shells[0];
    EXPECT_EQ(s.active, 0);
    EXPECT_FLOAT_EQ(s.x, 60.01f);
}

} // namespace
