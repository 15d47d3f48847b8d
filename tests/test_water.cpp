// The water step: in-place update order, ripple eligibility and draws, the flat border and the
// normals, checked against values worked out by hand and against the plain cell-by-cell rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "math/vec3.h"
#include "random_draws.h"
#include "sim/shells.h"
#include "sim/water.h"
#include "world/world.h"

namespace {

class WaterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetWorld();
    }
    WaterCell& cell(int r, int c) {
        return world.waterGrid[r][c];
    }
    int n() const {
        return world.waterSize;
    }
    // Every inner cell gets a velocity that no ripple accepts, so no number is drawn.
    void makeRestless() {
        for (int r = 1; r <= n() - 2; ++r) {
            for (int c = 1; c <= n() - 2; ++c) {
                cell(r, c).velocity = 0.5f;
            }
        }
    }
    // Heights and velocities from a fixed sequence, a mix of calm and lively cells.
    void fillLively(unsigned seed) {
        std::srand(seed);
        for (int r = 0; r < n(); ++r) {
            for (int c = 0; c < n(); ++c) {
                const int kind = std::rand() % 3;
                cell(r, c).height = kind == 0 ? 0.0f : float(std::rand() % 2001 - 1000) / 800.0f;
                cell(r, c).velocity = kind == 0 ? 0.01f : float(std::rand() % 201 - 100) / 500.0f;
            }
        }
    }
};

// The plain rule, one cell after the other in row-major order.
void plainStepWater(World& w) {
    const int n = w.waterSize;
    for (int r = 1; r <= n - 2; ++r) {
        for (int c = 1; c <= n - 2; ++c) {
            WaterCell& cell = w.waterGrid[r][c];
            const float h = cell.height;
            float v = cell.velocity;
            if (std::abs(h) <= 0.05f && std::abs(v) <= 0.02f && std::rand() % 100 == 0) {
                v = v + 0.125f * float(std::rand() % 2) - 0.0625f;
            }
            cell.shade = 1.0f;
            v += (w.waterGrid[r][c + 1].height - h) / w.couplingDivisor;
            v += (w.waterGrid[r][c - 1].height - h) / w.couplingDivisor;
            v += (w.waterGrid[r + 1][c].height - h) / w.couplingDivisor;
            v += (w.waterGrid[r - 1][c].height - h) / w.couplingDivisor;
            cell.height = h + v;
            cell.velocity = v * w.velocityDamping;
            cell.height = cell.height * w.heightDamping;
        }
    }
}

TEST_F(WaterTest, StepMatchesThePlainRowMajorRuleBitForBit) {
    static World expected;
    fillLively(11);
    for (int tick = 0; tick < 5; ++tick) {
        expected = world;
        std::srand(100 + tick);
        plainStepWater(expected);
        std::srand(100 + tick);
        stepWater();
        ASSERT_EQ(std::memcmp(expected.waterGrid, world.waterGrid, sizeof world.waterGrid), 0)
            << "tick " << tick;
        clearWaterEdges();
    }
}

TEST_F(WaterTest, DisturbedCellCouplesEarlierNeighboursToItsOldHeightLaterOnesToItsNew) {
    // With no ripples the step is linear in the heights, so the difference between a grid
    // with one raised cell and a flat one is the response to that cell alone.
    makeRestless();
    static World flat;
    flat = world;
    cell(50, 50).height = 1.0f;
    stepWater();
    const auto delta = [&](int r, int c) {
        return double(cell(r, c).height) - double(flat.waterGrid[r][c].height);
    };
    std::swap(flat, world);
    stepWater();
    std::swap(flat, world);

    // Visited before it: coupled to its height from before the step, 1.0.
    const double before = (1.0 / 50.0) * 0.96;
    EXPECT_NEAR(delta(49, 50), before, 1e-6);
    EXPECT_NEAR(delta(50, 49), before, 1e-6);
    // The cell itself: its four differences, two of them to the already updated neighbours.
    const double self = (1.0 + (-1.0 + (before - 1.0) - 1.0 + (before - 1.0)) / 50.0) * 0.96;
    EXPECT_NEAR(delta(50, 50), self, 1e-6);
    // Visited after it: coupled to its new height, plus the echo of the earlier neighbour.
    const double echo = before / 50.0 * 0.96;
    const double after = (self + echo) / 50.0 * 0.96;
    EXPECT_NEAR(delta(50, 51), after, 1e-6);
    EXPECT_NEAR(delta(51, 50), after, 1e-6);
}

TEST_F(WaterTest, RippleBoundsAreInclusive) {
    struct Case {
        float height;
        float velocity;
        bool eligible;
    };
    const Case cases[] = {
        {0.05f, 0.0f, true},
        {-0.05f, 0.02f, true},
        {0.0f, -0.02f, true},
        {std::nextafter(0.05f, 1.0f), 0.0f, false},
        {0.0f, std::nextafter(-0.02f, -1.0f), false},
    };
    for (const Case& c : cases) {
        resetWorld();
        makeRestless();
        cell(70, 80) = {c.height, c.velocity, 0.0f, {0.0f, 0.0f, 0.0f}};
        // Find out how many draws an eligible cell takes with this seed.
        const int drawsIfEligible = recordDraws(5, 1)[0] % 100 == 0 ? 2 : 1;
        const int expectedNext = valueAfterDraws(5, c.eligible ? drawsIfEligible : 0);

        std::srand(5);
        stepWater();
        EXPECT_EQ(std::rand(), expectedNext) << c.height << ", " << c.velocity;
    }
}

TEST_F(WaterTest, FirstRippleOfACalmGridIsAKickOfOneSixteenth) {
    // Every cell of an all-zero grid is eligible and draws once, twice when the first draw is 0
    // modulo 100. Replaying the generator gives the first kicked cell and its sign.
    std::srand(42);
    int kicked = -1;
    int sign = 0;
    const int inner = n() - 2;
    for (int k = 0; k < inner * inner && kicked < 0; ++k) {
        if (std::rand() % 100 == 0) {
            kicked = k;
            sign = std::rand() % 2 == 1 ? 1 : -1;
        }
    }
    ASSERT_GE(kicked, 0);
    const int r = 1 + kicked / inner;
    const int c = 1 + kicked % inner;

    std::srand(42);
    stepWater();
    // Every cell visited before it is still flat, so nothing else adds to its kick.
    const float kick = float(sign) * 0.0625f;
    EXPECT_EQ(cell(r, c).velocity, kick * 0.98f);
    EXPECT_EQ(cell(r, c).height, kick * 0.96f);
    const int previous = kicked - 1;
    EXPECT_EQ(cell(1 + previous / inner, 1 + previous % inner).height, 0.0f);
    EXPECT_EQ(cell(1, 1).shade, 1.0f);
}

TEST_F(WaterTest, OuterRingShadeIsNotReset) {
    cell(0, 40).shade = 0.3f;
    cell(n() - 1, 40).shade = 0.4f;
    cell(40, 1).shade = 0.2f;
    stepWater();
    EXPECT_EQ(cell(0, 40).shade, 0.3f);
    EXPECT_EQ(cell(n() - 1, 40).shade, 0.4f);
    EXPECT_EQ(cell(40, 1).shade, 1.0f);
}

TEST_F(WaterTest, EdgePassZeroesTheThreeOuterRowsAndColumnsOnly) {
    fillLively(3);
    for (int r = 0; r < n(); ++r) {
        for (int c = 0; c < n(); ++c) {
            cell(r, c).shade = 0.25f;
            cell(r, c).normal = {0.0f, 0.5f, 0.0f};
        }
    }
    static World before;
    before = world;
    clearWaterEdges();
    const auto edge = [&](int i) { return i <= 2 || i >= n() - 3; };
    for (int r = 0; r < n(); ++r) {
        for (int c = 0; c < n(); ++c) {
            const WaterCell& now = cell(r, c);
            const WaterCell& old = before.waterGrid[r][c];
            if (edge(r) || edge(c)) {
                ASSERT_EQ(now.height, 0.0f) << r << "," << c;
                ASSERT_EQ(now.velocity, 0.0f) << r << "," << c;
            } else {
                ASSERT_EQ(now.height, old.height) << r << "," << c;
                ASSERT_EQ(now.velocity, old.velocity) << r << "," << c;
            }
            ASSERT_EQ(now.shade, 0.25f);
            ASSERT_EQ(now.normal.y, 0.5f);
        }
    }
}

TEST_F(WaterTest, FlatNormalsAreExactlyUpAndRowZeroIsLeftAlone) {
    computeWaterNormals();
    for (int r = 1; r <= n() - 1; ++r) {
        for (int c = 1; c <= n() - 1; ++c) {
            const Vec3& v = cell(r, c).normal;
            ASSERT_TRUE(v.x == 0.0f && v.y == 1.0f && v.z == 0.0f) << r << "," << c;
        }
    }
    EXPECT_EQ(cell(0, 5).normal.y, 0.0f);
    EXPECT_EQ(cell(5, 0).normal.y, 0.0f);
    EXPECT_EQ(cell(n(), 5).normal.y, 0.0f);
}

TEST_F(WaterTest, NormalsAreTheCrossProductOfTheTangentsBitForBit) {
    fillLively(9);
    computeWaterNormals();
    for (int r = 1; r <= n() - 1; ++r) {
        for (int c = 1; c <= n() - 1; ++c) {
            const float h = cell(r, c).height;
            const float dX = (cell(r + 1, c).height - h) / world.heightScale;
            const float dZ = (cell(r, c + 1).height - h) / world.heightScale;
            Vec3 expected;
            crossNormalized({0.0f, dZ, 1.0f}, {1.0f, dX, 0.0f}, expected);
            ASSERT_EQ(std::memcmp(&expected, &cell(r, c).normal, sizeof expected), 0)
                << r << "," << c;
        }
    }
}

TEST_F(WaterTest, NormalAtTheLastRowUsesTheZeroNeighbourPastIt) {
    cell(n() - 1, 30).height = 1.5f;
    computeWaterNormals();
    // dX = (0 - 1.5) / 1.5 = -1, dZ = (0 - 1.5) / 1.5 = -1: the normal is (1, 1, 1) / sqrt 3.
    const float third = float(1.0 / std::sqrt(3.0));
    EXPECT_EQ(cell(n() - 1, 30).normal.x, third);
    EXPECT_EQ(cell(n() - 1, 30).normal.y, third);
    EXPECT_EQ(cell(n() - 1, 30).normal.z, third);
}

TEST_F(WaterTest, RippleIsTheSplashOfAShellFallingAtOneHeightUnitPerTickAndDrawsNothing) {
    // A shell 0.5 above the calm surface at cell (50, 60), falling at 1 after this tick's gravity.
    world.boatCount = 0;
    fireShell(50.5f, 1.47f, 60.5f, 0.0f, -0.97f, 0.0f, 0);
    stepShells();
    const WaterCell splash = cell(50, 60);
    ASSERT_GT(splash.height, 0.0f);

    resetWorld();
    std::srand(77);
    rippleWater(50, 60);
    const int next = std::rand();
    EXPECT_EQ(next, valueAfterDraws(77, 0)) << "the ripple drew a number";
    EXPECT_NEAR(cell(50, 60).height, splash.height, 1e-5f);
    EXPECT_NEAR(cell(50, 60).velocity, splash.velocity, 1e-5f);
    EXPECT_FLOAT_EQ(cell(50, 60).height, 4.8f);
    EXPECT_FLOAT_EQ(cell(50, 60).velocity, 1.6f);

    // It adds to what is there, like a splash.
    rippleWater(50, 60);
    EXPECT_FLOAT_EQ(cell(50, 60).height, 9.6f);
}

TEST_F(WaterTest, NextStepCarriesARippleToTheFourNeighbours) {
    // The same restless grid (no draws) stepped with and without a ripple at (50, 60): each
    // neighbour couples to the raised height, old or new, 4.8 or more above its own.
    makeRestless();
    stepWater();
    const WaterCell still[4] = {cell(49, 60), cell(51, 60), cell(50, 59), cell(50, 61)};
    resetWorld();
    makeRestless();
    rippleWater(50, 60);
    stepWater();
    const WaterCell moved[4] = {cell(49, 60), cell(51, 60), cell(50, 59), cell(50, 61)};
    for (int k = 0; k < 4; ++k) {
        EXPECT_GT(moved[k].velocity - still[k].velocity, 4.8f / 50.0f * 0.98f * 0.99f) << k;
    }
    EXPECT_EQ(cell(40, 60).velocity, still[0].velocity) << "far cells are untouched";
}

TEST_F(WaterTest, RippleOutsideTheMovingCellsChangesNothing) {
    const int cells[][2] = {{0, 50}, {50, 0}, {149, 50}, {50, 149}, {-1, 50}, {50, 300}};
    for (const auto& c : cells) {
        rippleWater(c[0], c[1]);
    }
    const WaterCell zero{};
    for (int r = 0; r < gridCapacity; ++r) {
        for (int c = 0; c < gridCapacity; ++c) {
            ASSERT_EQ(std::memcmp(&world.waterGrid[r][c], &zero, sizeof zero), 0) << r << "," << c;
        }
    }
    rippleWater(1, 148);
    EXPECT_FLOAT_EQ(cell(1, 148).height, 4.8f);
}

} // namespace
