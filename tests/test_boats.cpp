// Boat dynamics: held keys, clamps, the border, the boom, buoyancy, collisions, the shadow, and
// positions at and beyond the border that must never take a lookup outside the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "random_draws.h"
#include "sim/boats.h"
#include "sim/tick.h"
#include "sim/water.h"
#include "test_boat.h"
#include "world/world.h"

namespace {

class BoatTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetWorld();
        world.boatCount = 1;
        computeWaterNormals(); // flat water: every normal (0, 1, 0), so no slope drift
        std::srand(1);
    }
    // A still boat floating level on flat water, far from the border.
    Boat& placeBoat(int index, float x, float z) {
        return placeTestBoat(index, Sailboat, x, z);
    }
    void hold(int key) {
        world.keyState[key] = 1;
    }
};

TEST_F(BoatTest, BorderBounceIsStrictAndReflectsTheHeading) {
    struct Case {
        float x, z, heading;
        float expectX, expectZ, expectHeading, expectBoom;
    };
    const float far = 149.0f;
    const Case cases[] = {
        {0.5f, 50.0f, 0.0f, 1.0f, 50.0f, 360.0f, -90.0f},
        {149.5f, 50.0f, 0.0f, far, 50.0f, 360.0f, -90.0f},
        {50.0f, 0.5f, 270.0f, 50.0f, 1.0f, -90.0f, 135.0f},
        {50.0f, 149.5f, 270.0f, 50.0f, far, -90.0f, 135.0f},
        // Exactly on the border: no bounce.
        {1.0f, 50.0f, 10.0f, 1.0f, 50.0f, 10.0f, 85.0f},
        {far, far, 10.0f, far, far, 10.0f, 85.0f},
        {50.0f, 1.0f, 90.0f, 50.0f, 1.0f, 90.0f, 45.0f},
        // Both borders in one tick: x first, then z.
        {0.5f, 0.5f, 30.0f, 1.0f, 1.0f, -150.0f, 165.0f},
    };
    for (const Case& c : cases) {
        Boat& b = placeBoat(0, c.x, c.z);
        b.heading = c.heading;
        b.turnRate = 0.0f;
        stepBoats();
        EXPECT_EQ(b.x, c.expectX) << c.x << "," << c.z;
        EXPECT_EQ(b.z, c.expectZ) << c.x << "," << c.z;
        EXPECT_EQ(b.heading, c.expectHeading) << c.x << "," << c.z;
        EXPECT_EQ(b.boomAngle, c.expectBoom) << c.x << "," << c.z;
    }
}

TEST_F(BoatTest, BounceNegatesTheTurnAndTheNextTickWrapsAfterTurning) {
    Boat& b = placeBoat(0, 0.5f, 50.0f);
    b.turnRate = 1.5f;
    b.heading = 358.5f; // turned to 360, wrapped to 0, then reflected to 360
    stepBoats();
    EXPECT_EQ(b.heading, 360.0f);
    EXPECT_EQ(b.turnRate, -1.5f);
    stepBoats();
    EXPECT_EQ(b.heading, 358.5f);
}

TEST_F(BoatTest, BoomFollowsHalfTheHeadingTruncated) {
    struct Case {
        float heading;
        float boom;
    };
    const Case cases[] = {{0.0f, 90.0f}, {90.0f, 45.0f}, {359.0f, -89.0f}, {1.0f, 90.0f}};
    for (const Case& c : cases) {
        Boat& b = placeBoat(0, 50.0f, 50.0f);
        b.heading = c.heading;
        stepBoats();
        EXPECT_EQ(b.boomAngle, c.boom) << c.heading;
    }
}

TEST_F(BoatTest, TurnDecaysByAFifthOfADegreeWithoutLeftOrRight) {
    struct Case {
        float turnRate;
        float expected;
    };
    const Case cases[] = {{0.1f, 0.0f}, {1.0f, 0.8f}, {-0.1f, 0.0f}, {-1.0f, -0.8f}, {0, 0}};
    for (const Case& c : cases) {
        Boat& b = placeBoat(0, 50.0f, 50.0f);
        b.turnRate = c.turnRate;
        applyHeldKeys();
        EXPECT_FLOAT_EQ(b.turnRate, c.expected) << c.turnRate;
    }
    Boat& b = placeBoat(0, 50.0f, 50.0f);
    b.turnRate = 1.0f;
    hold(keyLeft);
    applyHeldKeys();
    EXPECT_FLOAT_EQ(b.turnRate, 1.4f);
}

TEST_F(BoatTest, ThrottleOnlyNearTheSurfaceAndInsideTheGrid) {
    struct Case {
        float x;
        float y;
        bool throttled;
    };
    world.waterGrid[50][60].height = 0.5f;
    const float h = 0.5f;
    const Case cases[] = {
        {50.5f, h - 3.0f, true},
        {50.5f, h + 0.2f, true},
        {50.5f, std::nextafter(h + 0.2f, 9.0f), false},
        {50.5f, std::nextafter(h - 3.0f, -9.0f), false},
        {149.9f, 0.0f, true}, // floor 149: the last row in use
        {150.0f, 0.0f, false},
        {0.0f, 0.0f, true},
        {-0.5f, 0.0f, false},
    };
    for (const Case& c : cases) {
        Boat& b = placeBoat(0, c.x, 60.5f);
        b.y = c.y;
        b.speed = 0.5f;
        hold(keyUp);
        applyHeldKeys();
        EXPECT_EQ(b.speed, c.throttled ? 0.5f + 0.06f : 0.5f) << c.x << "," << c.y;
    }
}

TEST_F(BoatTest, ClampsFollowTheKindAfterAChange) {
    Boat& b = placeBoat(0, 50.0f, 50.0f);
    b.kind = Motorboat;
    b.speed = 2.0f;
    b.turnRate = -4.0f;
    b.kind = Sailboat; // the Q key
    stepBoats();
    EXPECT_EQ(b.speed, 1.0f);
    EXPECT_EQ(b.turnRate, -3.0f);
    EXPECT_EQ(b.propAngle, 100.0f); // from the speed before the clamp
}

TEST_F(BoatTest, DownAtRestTurnsThePropellerBack) {
    Boat& b = placeBoat(0, 50.0f, 50.0f);
    hold(keyDown);
    applyHeldKeys();
    stepBoats();
    EXPECT_EQ(b.speed, 0.0f);
    EXPECT_FLOAT_EQ(b.propAngle, -3.0f);
}

TEST_F(BoatTest, OnlyTheOtherBoatsWanderInDrawOrder) {
    world.boatCount = 2;
    Boat& selected = placeBoat(0, 20.0f, 20.0f);
    Boat& other = placeBoat(1, 100.0f, 100.0f);
    selected.speed = other.speed = 0.5f;
    const std::vector<int> draws = recordDraws(77, 2);
    const int turn = draws[0] % 2;
    const int speed = draws[1] % 2;
    std::srand(77);
    stepBoats();
    EXPECT_EQ(selected.speed, 0.5f);
    EXPECT_EQ(selected.turnRate, 0.0f);
    EXPECT_EQ(other.turnRate, -0.5f + float(turn));
    EXPECT_EQ(other.speed, 0.5f - 0.05f + 0.1f * float(speed));
}

TEST_F(BoatTest, CollisionsBelowThreeCellsOnly) {
    struct Case {
        float dx;
        float dz;
        bool collide;
    };
    const Case cases[] = {
        {2.99f, 0.0f, true}, {3.0f, 0.0f, false},
        {0.0f, 3.0f, false}, {2.1f, 2.1f, true}, // 2.97 apart
        {2.2f, 2.2f, false},                     // 3.11 apart
    };
    for (const Case& c : cases) {
        world.boatCount = 2;
        Boat& first = placeBoat(0, 50.0f, 50.0f);
        placeBoat(1, 50.0f + c.dx, 50.0f + c.dz);
        moveBoat(0);
        settleBoat(0);
        const float x = c.collide ? 50.0f - 0.5f * c.dx : 50.0f;
        const float z = c.collide ? 50.0f - 0.5f * c.dz : 50.0f;
        EXPECT_FLOAT_EQ(first.x, x) << c.dx << "," << c.dz;
        EXPECT_FLOAT_EQ(first.z, z) << c.dx << "," << c.dz;
    }
}

TEST_F(BoatTest, CollisionPushesTheOtherDriftWithTheUpdatedOne) {
    world.boatCount = 2;
    Boat& first = placeBoat(0, 50.0f, 50.0f);
    Boat& second = placeBoat(1, 51.0f, 50.0f);
    first.vx = 0.2f;
    moveBoat(0); // drifts to 50.2, the drift decays to 0.17
    settleBoat(0);
    EXPECT_FLOAT_EQ(first.vx, 0.17f + 0.5f * 0.17f);
    EXPECT_FLOAT_EQ(second.vx, -0.5f * (0.17f + 0.5f * 0.17f));
    EXPECT_EQ(second.x, 51.0f); // only the boat taking its turn is moved
}

TEST_F(BoatTest, BoatsAtTheSamePointEndUpApart) {
    world.boatCount = 2;
    Boat& first = placeBoat(0, 50.0f, 50.0f);
    placeBoat(1, 50.0f, 50.0f);
    moveBoat(0);
    settleBoat(0);
    EXPECT_NEAR(first.x - 50.0f, 0.015f, 1e-5);
    EXPECT_EQ(first.z, 50.0f);
}

TEST_F(BoatTest, VerticalVelocityLimits) {
    struct Case {
        float y;
        float vy;
        float expected; // after the damping of the same tick
    };
    const Case cases[] = {
        {10.0f, -1.19f, -1.2f * 0.95f}, // far above: -0.1, clamped, then damped in the air
        {5.0f, 1.5f, 1.2f * 0.95f},
        {-3.0f, 1.5f, 1.2f * 0.8f}, // under the surface: the stronger damping
        {20.0f, 0.0f, -0.1f * 0.95f},
    };
    for (const Case& c : cases) {
        Boat& b = placeBoat(0, 50.0f, 50.0f);
        b.y = c.y;
        b.vy = c.vy;
        moveBoat(0);
        EXPECT_FLOAT_EQ(b.vy, c.expected) << c.y << "," << c.vy;
        EXPECT_LE(std::abs(b.vy), 1.2f * 0.95f);
    }
}

TEST_F(BoatTest, BuoyancyLookupTruncatesAndReadsZeroOutsideTheGrid) {
    struct Case {
        float x;
        float height; // put in the cell at row trunc(x), column 50, where there is one
        float expectedVy;
    };
    // y = 0, vy = 0: water at 5 above pushes up by 0.15; no water reads 0 and damps to 0.
    const float pushed = 0.15f * 0.95f;
    const Case cases[] = {
        {-0.5f, 5.0f, pushed}, // trunc(-0.5) is row 0
        {-1.5f, 5.0f, 0.0f},   // row -1 does not exist: height 0
        {-1e30f, 5.0f, 0.0f},  {150.5f, 0.0f, 0.0f}, {300.5f, 0.0f, 0.0f},
        {301.0f, 0.0f, 0.0f},  {1e30f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        resetWorld();
        world.boatCount = 1;
        world.waterGrid[0][50].height = c.height;
        Boat& b = placeBoat(0, c.x, 50.5f);
        moveBoat(0);
        EXPECT_FLOAT_EQ(b.vy, c.expectedVy) << c.x;
        EXPECT_TRUE(b.x >= 1.0f && b.x <= 149.0f) << c.x;
    }
}

TEST_F(BoatTest, ShadowRadiusAndShade) {
    // Scale 0.8 over spacing 0.35 gives q = 2.2857 and a radius of 2 cells at each height here.
    // The shade is (y - water) * 0.1 + 0.5 less a weight: 1 / q at the centre, else
    // (2 - distance) / q; cells outside the radius, or under water above the boat, keep 1. The
    // boat below 0 floats over water lowered to -2, one cell of it raised above the boat.
    struct Case {
        float y;
        int shift;      // whole height units above or below 0 move the shadow toward +z
        float shade[6]; // at offsets (0,0) (1,0) (1,1) (2,0) (2,1) (2,2), worked out by hand
    };
    const Case cases[] = {
        {0.0f, 0, {0.0625f, 0.0625f, 0.2437f, 0.5f, 0.6033f, 0.8624f}},
        {2.5f, 2, {0.3125f, 0.3125f, 0.4937f, 0.75f, 0.8533f, 1.0f}},
        {-1.5f, 1, {0.1125f, 0.1125f, 0.2937f, 0.55f, 0.6533f, 0.9124f}},
    };
    for (const Case& c : cases) {
        resetWorld();
        world.boatCount = 1;
        computeWaterNormals();
        for (int r = 40; r < 60; ++r) {
            for (int z = 50; z < 70; ++z) {
                world.waterGrid[r][z].shade = 1.0f;
                world.waterGrid[r][z].height = c.y < 0.0f ? -2.0f : 0.0f;
            }
        }
        if (c.y < 0.0f) {
            world.waterGrid[51][61].height = c.y + 0.5f; // water above the boat: skipped
        }
        Boat& b = placeBoat(0, 50.5f, 60.5f);
        b.scale = 0.8f;
        b.y = c.y;
        stepBoats();
        ASSERT_EQ(b.y, c.y);
        for (int i = -3; i <= 3; ++i) {
            for (int j = -3; j <= 3; ++j) {
                const int far = std::max(std::abs(i), std::abs(j));
                const int near = std::min(std::abs(i), std::abs(j));
                const int offset[3][3] = {{0, -1, -1}, {1, 2, -1}, {3, 4, 5}};
                const bool skipped = c.y < 0.0f && i == 1 && c.shift + j == 1;
                const float expected = far > 2 || skipped ? 1.0f : c.shade[offset[far][near]];
                EXPECT_NEAR(world.waterGrid[50 + i][60 + c.shift + j].shade, expected, 1e-4f)
                    << c.y << ": " << i << "," << j;
            }
        }
    }
}

TEST_F(BoatTest, BoatsAtAndBeyondTheBorderStayInsideTheGrid) {
    // Run under the sanitizers: no lookup or stamp may leave the grid arrays.
    const float huge = 1e30f;
    const float positions[] = {-huge,  -5.0f,   -1.0f,  0.0f,   0.99f,  1.0f,   148.9f,
                               149.0f, 149.99f, 150.0f, 151.0f, 300.0f, 302.0f, huge};
    for (float x : positions) {
        for (float z : positions) {
            resetWorld();
            world.boatCount = 1;
            Boat& b = placeBoat(0, x, z);
            b.kind = Motorboat;
            b.speed = 2.0f;
            b.scale = 1.5f;
            b.y = 20.0f;
            b.vy = 1.2f;
            b.vx = x < 0.0f ? -50.0f : 50.0f;
            for (int t = 0; t < 3; ++t) {
                stepSimulation();
                ASSERT_TRUE(b.x >= 1.0f && b.x <= 149.0f) << x << "," << z;
                ASSERT_TRUE(b.z >= 1.0f && b.z <= 149.0f) << x << "," << z;
            }
            for (int k = 0; k < gridCapacity; ++k) {
                ASSERT_EQ(world.waterGrid[150][k].shade, 0.0f);
                ASSERT_EQ(world.waterGrid[k][150].shade, 0.0f);
            }
        }
    }
}

TEST_F(BoatTest, BoatsHeldTogetherInACornerStayFiniteAndInRange) {
    // Collisions push two drifts apart, so boats pinned together gain drift each tick they
    // stay in contact, and a roll rate beyond a full turn per tick; the roll must stay within
    // -180 .. 180 and everything finite.
    for (unsigned seed = 1; seed <= 5; ++seed) {
        resetWorld();
        std::srand(seed);
        for (int i = 0; i < world.boatCount; ++i) {
            Boat& b = placeBoat(i, 1.0f, 1.0f);
            b.kind = i % 2;
            b.speed = 1.1f;
            b.turnRate = float(i % 8 - 4);
            b.scale = 0.6f + 0.1f * float(i);
        }
        for (int t = 0; t < 2000; ++t) {
            stepSimulation();
            for (int i = 0; i < world.boatCount; ++i) {
                const Boat& b = world.boats[i];
                ASSERT_TRUE(std::isfinite(b.vx) && std::isfinite(b.vz)) << seed << ": " << t;
                ASSERT_TRUE(b.roll >= -180.0f && b.roll <= 180.0f)
                    << seed << ": " << t << " roll " << b.roll;
                ASSERT_TRUE(std::isfinite(b.rollRate));
            }
        }
    }
}

TEST(Tick, FrameCountStartsAgainAfterTheLargestCount) {
    resetWorld();
    world.boatCount = 0;
    world.frameCount = std::numeric_limits<int32_t>::max() - 1;
    stepSimulation();
    EXPECT_EQ(world.frameCount, std::numeric_limits<int32_t>::max());
    stepSimulation();
    EXPECT_EQ(world.frameCount, 0);
}

} // namespace
