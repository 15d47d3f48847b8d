// Terrain generation: the ring, the fill, the colours, the normals and the order of the draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "gen/terrain.h"
#include "random_draws.h"
#include "world/world.h"

namespace {

// Checks generated terrain against the random draws that made it. generateWithSeed seeds the C
// generator just before generateTerrain runs, so a test can seed again and replay the same
// sequence. Some tests recompute heights or colours from that replay, and others check what holds
// for any draws, such as the ring and the normals. All height draws come before the colour and
// phase draws, so one draw more or fewer shifts everything after it.
void generateWithSeed(unsigned seed, int terrainSize) {
    resetWorld();
    world.terrainSize = terrainSize;
    std::srand(seed);
    generateTerrain();
}

// One draw for the corner, one for each of the 2(n - 1) other cells of the first row and column,
// and two for each remaining cell. For n = 3 that is 1 + 4 + 8 = 13.
long heightDraws(int n) {
    return 1 + 2L * (n - 1) + 2L * (n - 1) * (n - 1);
}

const unsigned seeds[] = {1u, 7u, 2024u, 987654321u};

} // namespace

TEST(Terrain, RingIsLowAndBlackWhateverTheDraws) {
    // At size 2 all four cells belong to the ring, so there is no inside at all.
    for (int size : {150, 5, 2}) {
        for (unsigned seed : seeds) {
            generateWithSeed(seed, size);
            const int last = size - 1;
            for (int k = 0; k < size; ++k) {
                for (const TerrainCell* c :
                     {&world.terrainGrid[k][0], &world.terrainGrid[k][last],
                      &world.terrainGrid[0][k], &world.terrainGrid[last][k]}) {
                    EXPECT_EQ(c->height, -10.0f)
                        << "size " << size << " seed " << seed << " k " << k;
                    EXPECT_EQ(c->color.r, 0.0f);
                    EXPECT_EQ(c->color.g, 0.0f);
                    EXPECT_EQ(c->color.b, 0.0f);
                }
            }
        }
    }
}

TEST(Terrain, NothingPastTheRangeInUseIsWritten) {
    const int size = 5;
    generateWithSeed(3u, size);
    // Size 5 uses indices 0 to 4, so row and column 5 must keep the zeros of the reset. The loop
    // includes k = size to reach the cell [5][5].
    for (int k = 0; k <= size; ++k) {
        for (const TerrainCell* c : {&world.terrainGrid[k][size], &world.terrainGrid[size][k]}) {
            EXPECT_EQ(c->height, 0.0f);
            EXPECT_EQ(c->phase, 0.0f);
            EXPECT_EQ(c->color.g, 0.0f);
            EXPECT_EQ(c->normal.y, 0.0f);
        }
    }
}

// The heights recomputed from the raw draws: corner seed, both edge walks, then the raster fill.
TEST(Terrain, HeightsFollowTheDrawsInRasterOrder) {
    for (int size : {3, 4, 5}) {
        for (unsigned seed : seeds) {
            const std::vector<int> d = recordDraws(seed, int(heightDraws(size)));
            std::vector<std::vector<float>> h(size, std::vector<float>(size, 0.0f));
            size_t next = 0;
            // The remainder is 0 to 49, so the corner lies between -3.0 and 49 * 0.05 - 3.0 =
            // -0.55.
            h[0][0] = float((d[next++] % 50) * 0.05 - 3.0);
            ASSERT_GE(h[0][0], -3.0f);
            ASSERT_LE(h[0][0], -0.55f + 1e-6f);
            for (int k = 1; k < size; ++k) {
                // The two walks take turns, column before row, and swapping these lines would swap
                // their draws. Each step adds between -0.3 and 19 / 30 - 0.3, about 0.33. The sums
                // are done in double and stored as float, since the final comparison is exact.
                h[k][0] = float((d[next++] % 20) / 30.0 + (double(h[k - 1][0]) - 0.3));
                h[0][k] = float((d[next++] % 20) / 30.0 + (double(h[0][k - 1]) - 0.3));
                EXPECT_GE(h[k][0] - h[k - 1][0], -0.3f - 1e-5f);
                EXPECT_LE(h[k][0] - h[k - 1][0], 19.0f / 30.0f - 0.3f + 1e-5f);
            }
            // Each cell needs the finished heights before it in both directions, which this order
            // provides. The loops include the far row and column: their heights end up under the
            // ring, but their draws still count.
            for (int i = 1; i < size; ++i) {
                for (int j = 1; j < size; ++j) {
                    int r1 = d[next++] % 40;
                    int r2 = d[next++] % 20;
                    // With both neighbours at height h, the result runs from h - 0.5 with both
                    // draws 0 to h + 0.4625 with draws of 39 and 19.
                    h[i][j] = float(
                        ((double(h[i - 1][j]) + h[i][j - 1] - 0.5 + 0.025 * r1) * 0.5 - 0.25) +
                        0.025 * r2);
                }
            }
            generateWithSeed(seed, size);
            // The ring has replaced the outer heights with -10, so only inner cells are compared.
            // The edge walks are still tested through them, because the fill starts from those
            // edges.
            for (int i = 1; i < size - 1; ++i) {
                for (int j = 1; j < size - 1; ++j) {
                    EXPECT_EQ(world.terrainGrid[i][j].height, h[i][j])
                        << "size " << size << " seed " << seed << " cell " << i << "," << j;
                }
            }
        }
    }
}

TEST(Terrain, ColourRule) {
    struct Case {
        float height;
        int thresholdDraw;
        int greenDraw;
        Rgb expected;
    };
    // The threshold is 0.4 plus 0.01 per draw, so height 0.5 is land with draw 0 and sand with
    // draw 20. Sand loses an eighth per unit of distance from height 0, above as well as below.
    // Land has red h / 30, green h / 4 less 0.01 per green draw, and blue h / 50: at 0.5 with
    // green draw 10, green is 0.125 - 0.1 = 0.025.
    const Case cases[] = {
        {0.0f, 0, 7, {1.0f, 0.95f, 0.6f}}, // height 0 is always sand
        {0.0f, 39, 7, {1.0f, 0.95f, 0.6f}},
        {-4.0f, 20, 0, {0.5f, 0.45f, 0.1f}},        // an eighth darker per unit of depth
        {-10.0f, 0, 0, {0.0f, 0.0f, 0.0f}},         // the ring depth clamps to black
        {5.0f, 0, 0, {5.0f / 30.0f, 1.0f, 0.1f}},   // green clamped at 1
        {5.0f, 39, 19, {5.0f / 30.0f, 1.0f, 0.1f}}, // 1.25 - 0.19 still clamps
        {0.5f, 0, 10, {0.5f / 30.0f, 0.025f, 0.01f}},
        {0.5f, 20, 10, {0.9375f, 0.8875f, 0.5375f}}, // below a threshold of 0.6: sand
        {40.0f, 0, 0, {1.0f, 1.0f, 0.8f}},           // red clamped at 1
    };
    for (const Case& c : cases) {
        Rgb got = terrainColor(c.height, c.thresholdDraw, c.greenDraw);
        EXPECT_NEAR(got.r, c.expected.r, 1e-6f) << "height " << c.height;
        EXPECT_NEAR(got.g, c.expected.g, 1e-6f) << "height " << c.height;
        EXPECT_NEAR(got.b, c.expected.b, 1e-6f) << "height " << c.height;
    }
    EXPECT_FALSE(terrainIsLand(0.0f, 0));
    // Draw 39 puts the threshold at 0.79, between the two heights tried here.
    EXPECT_TRUE(terrainIsLand(0.8f, 39));
    EXPECT_FALSE(terrainIsLand(0.78f, 39));
}

// Replays the colour step from the raw draws: a land cell takes three draws, a sand cell two,
// and the generator ends exactly where the replay does.
TEST(Terrain, ColourDrawsDependOnLandAndEndWhereExpected) {
    for (int size : {150, 6}) {
        for (unsigned seed : seeds) {
            generateWithSeed(seed, size);
            // The first value after generation marks where the generator stopped. It must be taken
            // before the reseeding below loses that place.
            const int after = std::rand();
            std::srand(seed);
            for (long n = 0; n < heightDraws(size); ++n) {
                std::rand();
            }
            long landCells = 0;
            for (int i = 0; i < size; ++i) {
                for (int j = 0; j < size; ++j) {
                    const TerrainCell& c = world.terrainGrid[i][j];
                    const int thresholdDraw = std::rand() % 40;
                    int greenDraw = 0;
                    // This repeats the land rule on the stored height to know whether a third draw
                    // was taken. Ring cells are already at -10 by this step, so they count as sand
                    // and take two.
                    if (c.height > thresholdDraw * 0.01 + 0.4) {
                        ++landCells;
                        greenDraw = std::rand() % 20;
                    }
                    const bool ring = i == 0 || j == 0 || i == size - 1 || j == size - 1;
                    if (!ring) {
                        Rgb want = terrainColor(c.height, thresholdDraw, greenDraw);
                        ASSERT_EQ(c.color.g, want.g) << "cell " << i << "," << j;
                        ASSERT_EQ(c.color.r, want.r);
                    }
                    // The phase is checked on the ring too, since those cells also use up draws.
                    ASSERT_EQ(c.phase, float(std::rand() % 500)) << "cell " << i << "," << j;
                }
            }
            EXPECT_EQ(std::rand(), after);
            // For size 6 this is 61 height draws, 72 for the threshold and phase of 36 cells, and
            // one more per land cell.
            const long total = heightDraws(size) + 2L * size * size + landCells;
            EXPECT_EQ(valueAfterDraws(seed, total), after) << "size " << size << " seed " << seed;
            if (size == 150) {
                EXPECT_GT(landCells, 0) << "seed " << seed << " made no island";
            }
        }
    }
}

TEST(Terrain, NormalsAtTheRingAndInside) {
    const int size = 150;
    const int last = size - 1;
    // A slope of 10 along one axis gives the vector (-10, 1, 0), whose length is the root of 100 +
    // 1.
    const float farY = float(1.0 / std::sqrt(101.0));
    const float farX = float(-10.0 / std::sqrt(101.0));
    for (unsigned seed : seeds) {
        generateWithSeed(seed, size);
        for (int k = 0; k < size; ++k) {
            for (const TerrainCell* c : {&world.terrainGrid[0][k], &world.terrainGrid[k][0]}) {
                EXPECT_EQ(c->normal.x, 0.0f);
                EXPECT_EQ(c->normal.y, 0.0f);
                EXPECT_EQ(c->normal.z, 0.0f);
            }
        }
        // The ends are left out: column or row 0 has a zero normal, and the last corner slopes
        // along both axes.
        for (int k = 1; k < last; ++k) {
            // Far row: the neighbour past the range reads height 0, ten above the ring.
            const Vec3& n = world.terrainGrid[last][k].normal;
            EXPECT_FLOAT_EQ(n.x, farX);
            EXPECT_FLOAT_EQ(n.y, farY);
            EXPECT_EQ(n.z, 0.0f);
            const Vec3& m = world.terrainGrid[k][last].normal;
            EXPECT_EQ(m.x, 0.0f);
            EXPECT_FLOAT_EQ(m.y, farY);
            EXPECT_FLOAT_EQ(m.z, farX);
        }
        const Vec3& corner = world.terrainGrid[last][last].normal;
        // Both neighbours lie past the range here, so the squared length is 100 + 1 + 100.
        EXPECT_FLOAT_EQ(corner.x, float(-10.0 / std::sqrt(201.0)));
        EXPECT_FLOAT_EQ(corner.z, float(-10.0 / std::sqrt(201.0)));
        for (int i = 1; i < last; ++i) {
            for (int j = 1; j < last; ++j) {
                const float h = world.terrainGrid[i][j].height;
                // Slopes are taken towards the next cell only. For the last inner cells that
                // neighbour is the ring, so its -10 must be in place before the normals are made.
                const double dx = world.terrainGrid[i + 1][j].height - h;
                const double dz = world.terrainGrid[i][j + 1].height - h;
                const double len = std::sqrt(dx * dx + 1.0 + dz * dz);
                const Vec3& n = world.terrainGrid[i][j].normal;
                ASSERT_NEAR(n.x, -dx / len, 1e-6) << "cell " << i << "," << j;
                ASSERT_NEAR(n.y, 1.0 / len, 1e-6);
                ASSERT_NEAR(n.z, -dz / len, 1e-6);
            }
        }
    }
}

TEST(Terrain, SameSeedSameTerrainAndRegenerationLeavesNothingBehind) {
    generateWithSeed(11u, 150);
    // Copies the whole grid, including cells past the size in use, as one row-major block.
    std::vector<TerrainCell> first(&world.terrainGrid[0][0],
                                   &world.terrainGrid[0][0] + gridCapacity * gridCapacity);
    // There is no reset between these runs, so anything the seed 12 terrain left behind would show
    // in the comparison with the first copy.
    std::srand(12u);
    generateTerrain();
    std::srand(11u);
    generateTerrain();
    for (int i = 0; i < gridCapacity; ++i) {
        for (int j = 0; j < gridCapacity; ++j) {
            const TerrainCell& a = first[size_t(i) * gridCapacity + j];
            const TerrainCell& b = world.terrainGrid[i][j];
            ASSERT_EQ(a.height, b.height) << i << "," << j;
            ASSERT_EQ(a.phase, b.phase) << i << "," << j;
            ASSERT_EQ(a.color.g, b.color.g) << i << "," << j;
            ASSERT_EQ(a.normal.x, b.normal.x) << i << "," << j;
        }
    }
}
