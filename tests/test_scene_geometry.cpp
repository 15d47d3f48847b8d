// The per-vertex values of the sky, terrain and water surfaces, without GL.
#include <gtest/gtest.h>

#include "render/sky_draw.h"
#include "render/terrain_draw.h"
#include "render/water_draw.h"

TEST(WaterSurface, SkirtCoordinateAcrossItsThreePiecesAndJoins) {
    const int n = 150;
    const float spacing = 0.35f;
    const float half = 26.25f;
    struct Case {
        int k;
        float want;
    };
    const Case cases[] = {
        {-30, -1526.25f}, // the far edge of the skirt
        {-1, -76.25f},    // one 50-unit step outside the grid
        {0, -26.25f},     // the grid's edge, where skirt and grid meet
        {1, -25.9f},      // the first grid step
        {75, 0.0f},       // the centre
        {n - 1, 25.9f},   // the last grid point
        {n, 26.25f},      // the other edge
        {n + 1, 76.25f},  {n + 30, 1526.25f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(waterSkirtCoordinate(c.k, n, spacing, half), c.want, 1e-4f) << "k = " << c.k;
    }
}

TEST(WaterSurface, OnlyRowsAndColumnsOneToNMinusOneComeFromTheGrid) {
    const int n = 150;
    struct Case {
        int a;
        int b;
        bool inside;
    };
    const Case cases[] = {
        {1, 1, true},        {n - 1, n - 1, true}, {75, 75, true}, {0, 75, false},
        {75, 0, false},      {n, 75, false},       {75, n, false}, {-30, -30, false},
        {n + 29, 75, false}, {1, n - 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(waterPointInside(c.a, c.b, n), c.inside) << c.a << ", " << c.b;
    }
}

TEST(WaterSurface, ReflectionScalePulsesAroundAHalf) {
    EXPECT_FLOAT_EQ(waterTexturePulse(0), 0.5f);
    EXPECT_NEAR(waterTexturePulse(236), 0.99f, 1e-4f); // a quarter period
    EXPECT_NEAR(waterTexturePulse(707), 0.01f, 1e-4f); // three quarters
}

TEST(SkyDome, HeightSinksFromTheCentreToTheRim) {
    struct Case {
        int i;
        int j;
        float want;
    };
    const Case cases[] = {
        {0, 0, 30.0f},   {50, 0, 20.0f},         {-50, 0, 20.0f}, {0, 50, 20.0f},
        {0, -50, 20.0f}, {-50, -50, 15.857864f}, {3, 4, 29.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(domeHeight(c.i, c.j), c.want, 1e-5f) << c.i << ", " << c.j;
    }
}

TEST(SkyDome, CloudsDriftOneRepeatPerPeriod) {
    EXPECT_EQ(skyDrift(0).s, 0.0f);
    EXPECT_EQ(skyDrift(0).t, 0.0f);
    EXPECT_EQ(skyDrift(1600).s, 1.0f); // a whole repeat: lies as at 0
    EXPECT_EQ(skyDrift(2500).t, 1.0f);
    EXPECT_FLOAT_EQ(skyDrift(800).s, 0.5f);
    EXPECT_EQ(domeTexCoord(-50), -0.625f);
    EXPECT_EQ(domeTexCoord(40), 0.5f);
}

TEST(Terrain, ShimmerOnlyBelowHeightZero) {
    struct Case {
        float height;
        float phase;
        int frame;
        float want;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0, 0.0f},            // at the waterline: none
        {5.0f, 1.0f, 0, 0.0f},            // on land: none
        {-0.001f, 1.0f, 0, 0.109391f},    // just under: 0.13 sin(1)
        {-10.0f, 0.0f, 2, 0.0623257f},    // the tick moves it: 0.13 sin(0.5)
        {-10.0f, 0.0f, 0, 0.0f},          // sin(0)
        {-3.0f, 499.0f, 40, 0.00805356f}, // 0.13 sin(509)
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(terrainShimmer(c.height, c.phase, c.frame), c.want, 1e-5f)
            << "height " << c.height << " phase " << c.phase << " frame " << c.frame;
    }
}

TEST(Terrain, BorderRingIsPulledOutToTheSkirt) {
    const int n = 150;
    const float spacing = 0.95f;
    const float half = 71.25f;
    struct Case {
        int k;
        float coordinate;
        float texture;
    };
    const Case cases[] = {
        {0, -321.25f, -250.0f / 30.0f}, // the ring, 250 beyond the grid's edge
        {1, -70.3f, 1.0f / 30.0f},        {75, 0.0f, 2.5f}, {n - 2, 69.35f, 148.0f / 30.0f},
        {n - 1, 321.25f, 250.0f / 30.0f}, // the ring on the far side
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(terrainSkirtCoordinate(c.k, n, spacing, half), c.coordinate, 1e-4f)
            << "k = " << c.k;
        EXPECT_NEAR(terrainTexCoord(c.k, n), c.texture, 1e-5f) << "k = " << c.k;
    }
}
