// The plain-data world build: fleet, shells, calm water, trees, seeding and what a rebuild keeps.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "gen/terrain.h"
#include "gen/world_build.h"
#include "random_draws.h"
#include "world/world.h"

namespace {

// Gives each test a reset world and no SELVANE_SEED, so a seed exported in the calling shell or
// set by an earlier test cannot decide what gets built.
class WorldBuild : public ::testing::Test {
  protected:
    void SetUp() override {
        resetWorld();
        unsetenv("SELVANE_SEED");
    }
    // The environment belongs to the whole process, so a seed set here would otherwise reach tests
    // outside this fixture.
    void TearDown() override {
        unsetenv("SELVANE_SEED");
    }
};

// A small terrain whose land is given by hand: every cell at `other`, the listed cells at 2.
void shapeTerrain(int size, float other, const std::vector<std::pair<int, int>>& land) {
    World& w = world;
    // Only the size by size corner of the grid is written, and terrainSize is shrunk to match it.
    // The listed cells come after the fill so that their 2 replaces `other`.
    w.terrainSize = size;
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            w.terrainGrid[i][j].height = other;
        }
    }
    for (auto [i, j] : land) {
        w.terrainGrid[i][j].height = 2.0f;
    }
}

// Gives each tree its own old height, 3.5 + n, so a tree whose height was left alone can be told
// from one that was placed. The whole capacity is filled, which also marks the trees past
// treeCount.
void fillOldTrees() {
    for (int n = 0; n < treeCapacity; ++n) {
        world.trees[n] = Tree{9.0f, 3.5f + n, 8.0f, 1.25f, -7.0f, 11.0f};
    }
}

} // namespace

TEST_F(WorldBuild, FleetTakesItsDrawsInOrderBoatZeroFirst) {
    for (unsigned seed : {1u, 42u, 31337u}) {
        resetWorld();
        World& w = world;
        // Every field starts at a value the placement should either replace or leave, so a skipped
        // or surplus write shows up. Boats past boatCount are filled too, for the check at the
        // end.
        for (int n = 0; n < boatCapacity; ++n) {
            w.boats[n] = Boat{1, 5, 6, 7, 8, 0.25f, -0.5f, 9, 33, 2, 3, 44, 5, 6, 7, 8, 9};
        }
        // One draw more than the fleet needs: the extra value, at index 6 * boatCount, must be the
        // next number after placeFleet, which fails if any boat takes more or fewer than six.
        const std::vector<int> d = recordDraws(seed, 6 * w.boatCount + 1);
        std::srand(seed);
        placeFleet();
        EXPECT_EQ(std::rand(), d[6 * w.boatCount]) << "six draws per boat";
        for (int n = 0; n < w.boatCount; ++n) {
            const Boat& b = w.boats[n];
            // Boat n owns draws 6n to 6n + 5, so boat 2 is checked against d[12] to d[17].
            const int* bd = &d[6 * n];
            EXPECT_EQ(b.kind, bd[0] % 2);
            EXPECT_EQ(b.x, float(bd[1] % 150));
            EXPECT_EQ(b.z, float(bd[2] % 150));
            // The remainders fix the ranges: speed is 0.1 or 1.1, turn rate a whole number from -4
            // to 3, and scale 0.6 to 1.59 in steps of 0.01. A draw of 250 in the last place gives
            // 50 * 0.01 + 0.6 = 1.1.
            EXPECT_FLOAT_EQ(b.speed, (bd[3] % 2) + 0.1f);
            EXPECT_EQ(b.turnRate, float(bd[4] % 8 - 4));
            EXPECT_FLOAT_EQ(b.scale, (bd[5] % 100) * 0.01f + 0.6f);
            EXPECT_TRUE(b.speed == 0.1f || b.speed == 1.1f);
            EXPECT_GE(b.scale, 0.6f - 1e-6f);
            EXPECT_LE(b.scale, 1.59f + 1e-6f);
            const float zeros[] = {b.y,        b.vy,        b.heading,  b.roll,
                                   b.rollRate, b.boomAngle, b.propAngle};
            for (float f : zeros) {
                EXPECT_EQ(f, 0.0f) << "boat " << n;
            }
            EXPECT_EQ(b.gunYaw, 180.0f);
            EXPECT_EQ(b.gunPitch, 45.0f);
            EXPECT_EQ(b.vx, 0.25f) << "drift is kept";
            EXPECT_EQ(b.vz, -0.5f) << "drift is kept";
        }
        EXPECT_EQ(w.boats[w.boatCount].heading, 33.0f) << "boats past boatCount are untouched";
    }
}

TEST_F(WorldBuild, ShellsFreedAndWaterCalmedOnlyInTheirRanges) {
    World& w = world;
    for (int n = 0; n < shellCapacity; ++n) {
        w.shells[n] = Shell{1, 2, 3, 4, 5, 6, 0.08f, 30, 1, 4};
    }
    // The loops include waterSize itself, so the row and column just past the last cell also hold
    // marks that calmWater must leave.
    for (int i = 0; i <= w.waterSize; ++i) {
        for (int j = 0; j <= w.waterSize; ++j) {
            w.waterGrid[i][j] = WaterCell{1.5f, -2.0f, 0.5f, {0.0f, 1.0f, 0.0f}};
        }
    }
    freeShells();
    calmWater();
    // Freeing a shell clears only its active flag. Position and spin stay as they were, and the
    // slot just past shellSlots stays active.
    for (int n = 0; n < w.shellSlots; ++n) {
        EXPECT_EQ(w.shells[n].active, 0);
        EXPECT_EQ(w.shells[n].spin, 30.0f);
        EXPECT_EQ(w.shells[n].x, 1.0f);
    }
    EXPECT_EQ(w.shells[w.shellSlots].active, 1);
    for (int i = 0; i <= w.waterSize; ++i) {
        for (int j = 0; j <= w.waterSize; ++j) {
            const WaterCell& c = w.waterGrid[i][j];
            // Indices 1 to waterSize - 1 are calmed; 0 and waterSize keep their old values. Only
            // height and velocity are cleared there, so shade and normal are compared over the
            // whole range.
            const bool inner = i >= 1 && j >= 1 && i < w.waterSize && j < w.waterSize;
            ASSERT_EQ(c.height, inner ? 0.0f : 1.5f) << i << "," << j;
            ASSERT_EQ(c.velocity, inner ? 0.0f : -2.0f) << i << "," << j;
            ASSERT_EQ(c.shade, 0.5f);
            ASSERT_EQ(c.normal.y, 1.0f);
        }
    }
}

TEST_F(WorldBuild, TreePlacement) {
    struct Case {
        const char* name;
        float other;
        std::vector<std::pair<int, int>> land;
    };
    // Land means a height strictly above 0. The first two cases settle the outcome for every tree,
    // so their draw counts can be checked exactly. With one land cell a tree may be placed or
    // parked, so only the checks on each tree apply.
    const std::vector<Case> cases = {
        {"all land", 1.0f, {}},
        {"no land, height 0 is not land", 0.0f, {}},
        {"one land cell", -1.0f, {{2, 1}}},
    };
    for (const Case& c : cases) {
        for (unsigned seed : {5u, 6u}) {
            resetWorld();
            World& w = world;
            shapeTerrain(4, c.other, c.land);
            fillOldTrees();
            std::srand(seed);
            placeTrees();
            // Taken straight after the placement, so this number reveals how many draws placeTrees
            // used.
            const int after = std::rand();
            long draws = 0;
            int parked = 0;
            for (int n = 0; n < w.treeCount; ++n) {
                const Tree& t = w.trees[n];
                // Here land may lie at the corner too; a parked tree still has its old height.
                if (t.x == 0.0f && t.z == 0.0f && t.y == 3.5f + n) {
                    ++parked;
                    // A parked tree has used up 30 tries of two draws each. It gets no draws for
                    // its looks, which is why scale and tilts must still hold the old values.
                    draws += 60;
                    EXPECT_EQ(t.scale, 1.25f);
                    EXPECT_EQ(t.tiltX, -7.0f);
                    EXPECT_EQ(t.tiltZ, 11.0f);
                    continue;
                }
                // Adding 0.5 rounds to the nearest cell. Without it a quotient such as 2.9999998
                // would be cut to 2 and the height read from the wrong cell.
                const int gx = int(t.x / w.terrainSpacing + 0.5f);
                const int gz = int(t.z / w.terrainSpacing + 0.5f);
                EXPECT_FLOAT_EQ(t.x, gx * w.terrainSpacing);
                EXPECT_FLOAT_EQ(t.z, gz * w.terrainSpacing);
                EXPECT_GT(w.terrainGrid[gx][gz].height, 0.0f) << c.name;
                EXPECT_EQ(t.y, w.terrainGrid[gx][gz].height);
                EXPECT_GE(t.scale, 0.5f - 1e-6f);
                EXPECT_LE(t.scale, 1.49f + 1e-6f);
                // Tilts are whole degrees from -20 to 19 and the scale runs from 0.5 to 1.49. The
                // bounds are split between the two tilts, the lower one checked on x and the upper
                // one on z.
                EXPECT_GE(t.tiltX, -20.0f);
                EXPECT_LE(t.tiltZ, 19.0f);
                EXPECT_EQ(t.tiltX, float(int(t.tiltX)));
            }
            if (c.land.empty() && c.other <= 0.0f) {
                EXPECT_EQ(parked, w.treeCount) << c.name;
                EXPECT_EQ(after, valueAfterDraws(seed, draws)) << "30 tries of two draws each";
            }
            if (c.other > 0.0f) {
                EXPECT_EQ(parked, 0) << c.name;
                // Each tree lands on its first try: two draws for the spot, three for the looks.
                EXPECT_EQ(after, valueAfterDraws(seed, 5L * w.treeCount));
            }
            // The tree just past treeCount still has the height from fillOldTrees, so the
            // placement stopped at the count and not at the capacity.
            EXPECT_EQ(w.trees[w.treeCount].y, 3.5f + w.treeCount) << "trees past treeCount";
        }
    }
}

TEST_F(WorldBuild, FullBuildPlacesTreesOnlyOnLand) {
    setenv("SELVANE_SEED", "2718", 1);
    buildWorldData();
    const World& w = world;
    int placed = 0;
    for (int n = 0; n < w.treeCount; ++n) {
        const Tree& t = w.trees[n];
        // Position (0, 0) is enough to spot a parked tree here, as a built terrain has height -10
        // at its corner and no tree can be placed there. In TreePlacement the corner may be land,
        // so the old height is compared as well.
        if (t.x == 0.0f && t.z == 0.0f) {
            EXPECT_EQ(t.scale, 0.0f) << "parked on a first build: no size";
            continue;
        }
        ++placed;
        const int gx = int(t.x / w.terrainSpacing + 0.5f);
        const int gz = int(t.z / w.terrainSpacing + 0.5f);
        EXPECT_GT(w.terrainGrid[gx][gz].height, 0.0f);
        EXPECT_EQ(t.y, w.terrainGrid[gx][gz].height);
    }
    // Without this the test would pass with every tree parked, since the checks on land would not
    // run.
    EXPECT_GT(placed, 0);
    EXPECT_FLOAT_EQ(w.halfWaterX, 26.25f);
    EXPECT_FLOAT_EQ(w.halfWaterZ, 26.25f);
    EXPECT_FLOAT_EQ(w.halfTerrainX, 71.25f);
    EXPECT_FLOAT_EQ(w.halfTerrainZ, 71.25f);
}

// The build's draws: fleet first, then the terrain, then the trees, all from the one seed.
TEST_F(WorldBuild, BuildDrawsFleetThenTerrainThenTrees) {
    setenv("SELVANE_SEED", "99", 1);
    buildWorldData();
    // The copy lives on the heap because World holds whole grids and would take a lot of stack.
    auto built = std::make_unique<World>(world);
    resetWorld();
    // The build is repeated by hand from the same seed. The steps share one stream of numbers, so
    // swapping two that draw would give each the other's numbers and change the arrays compared
    // below.
    std::srand(99u);
    computeHalfExtents();
    placeFleet();
    generateTerrain();
    placeTrees();
    // Only the arrays filled by the drawing steps are compared. The manual sequence leaves out the
    // rest of the build, so other fields may differ.
    EXPECT_EQ(0, std::memcmp(built->boats, world.boats, sizeof world.boats));
    EXPECT_EQ(0, std::memcmp(built->terrainGrid, world.terrainGrid, sizeof world.terrainGrid));
    EXPECT_EQ(0, std::memcmp(built->trees, world.trees, sizeof world.trees));
}

TEST_F(WorldBuild, RebuildKeepsWhatKeysAndTicksOwn) {
    World& w = world;
    setenv("SELVANE_SEED", "5", 1);
    buildWorldData();
    // Each value from here to the damping differs from what a build would write, so the checks
    // after the second build show for each field whether it was kept or set afresh.
    w.frameCount = 1234;
    w.cameraMode = 6;
    w.keyState[keyLeft] = 1;
    w.keyState[keyGunYawUp] = 1;
    w.showNormals = 1;
    w.boats[3].vx = 0.75f;
    w.boats[3].vz = -0.25f;
    w.shells[2].active = 1;
    w.shells[2].spin = 45.0f;
    w.velocityDamping = 0.5f;
    setenv("SELVANE_SEED", "6", 1);
    buildWorldData();
    EXPECT_EQ(w.frameCount, 1234);
    EXPECT_EQ(w.cameraMode, 6);
    EXPECT_EQ(w.selectedBoat, 0);
    EXPECT_EQ(w.keyState[keyLeft], 1);
    EXPECT_EQ(w.keyState[keyGunYawUp], 1);
    EXPECT_EQ(w.showNormals, 0);
    // The drift survives because placeFleet leaves vx and vz alone, even though the rest of the
    // boat is drawn anew from the second seed.
    EXPECT_EQ(w.boats[3].vx, 0.75f);
    EXPECT_EQ(w.boats[3].vz, -0.25f);
    // The rebuild frees the shell but keeps its spin, just as freeShells does on its own.
    EXPECT_EQ(w.shells[2].active, 0);
    EXPECT_EQ(w.shells[2].spin, 45.0f);
    // The water constants return to their fixed values: the 0.5 set above does not outlast a
    // rebuild.
    EXPECT_EQ(w.velocityDamping, 0.98f);
    EXPECT_EQ(w.couplingDivisor, 50.0f);
    EXPECT_EQ(w.heightDamping, 0.96f);
}

// What SELVANE_SEED may hold: a whole number from 0 to 4294967295 seeds the generator quietly;
// anything else is named once on standard error, after the program's own name, and the world is
// built from the clock.
TEST_F(WorldBuild, SeedFromTheEnvironment) {
    enum Outcome { seeds, notWhole, outOfRange };
    struct Case {
        const char* text;
        Outcome outcome;
        unsigned seed;
    };
    // Text is read as decimal only, so 0042 is 42 and 0x10 is refused. The range is judged by
    // value and not by length: 22 digits with leading zeros still fit. A sign is allowed, so -0 is
    // 0 while -1 is a whole number out of range. Spaces on either side are refused.
    const Case cases[] = {
        {"0", seeds, 0u},
        {"77", seeds, 77u},
        {"4294967295", seeds, 4294967295u},
        {"0042", seeds, 42u},
        {"0000000000004294967295", seeds, 4294967295u},
        {"+5", seeds, 5u},
        {"-0", seeds, 0u},
        {"abc", notWhole, 0u},
        {" 7", notWhole, 0u},
        {"7 ", notWhole, 0u},
        {"5x", notWhole, 0u},
        {"1.5", notWhole, 0u},
        {"0x10", notWhole, 0u},
        {"1e3", notWhole, 0u},
        {"-", notWhole, 0u},
        {"+", notWhole, 0u},
        {"--5", notWhole, 0u},
        {"+-5", notWhole, 0u},
        {"-1", outOfRange, 0u},
        {"-5", outOfRange, 0u},
        {"4294967296", outOfRange, 0u},
        {"0004294967296", outOfRange, 0u},
        {"99999999999", outOfRange, 0u},
        {"-99999999999999999999999999", outOfRange, 0u},
    };
    // A GNU extension from <cerrno>: the name the program was started with, less its directory, so
    // the expected message fits however the test binary is called.
    const std::string program = program_invocation_short_name;
    for (const Case& c : cases) {
        resetWorld();
        setenv("SELVANE_SEED", c.text, 1);
        testing::internal::CaptureStderr();
        // For a good seed only the seeding runs, so the first number drawn can be compared
        // directly with the one std::srand gives for the expected seed.
        if (c.outcome == seeds) {
            seedGenerator();
            const int got = std::rand();
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.text;
            std::srand(c.seed);
            EXPECT_EQ(got, std::rand()) << c.text;
            continue;
        }
        // The second build meets the same bad text and must add nothing to the output. The next
        // case, with other text, expects a line of its own, so the message is not limited to one
        // per process.
        buildWorldData();
        buildWorldData();
        const std::string err = testing::internal::GetCapturedStderr();
        const char* problem =
            c.outcome == outOfRange ? "is out of range 0 to 4294967295" : "is not a whole number";
        EXPECT_EQ(err, program + ": SELVANE_SEED=\"" + c.text + "\" " + problem +
                           "; seeding from the clock\n")
            << "one line, once, for " << c.text;
        // A bad seed must not stop the build: a terrain height and a gun angle show that the world
        // was filled in.
        EXPECT_EQ(world.terrainGrid[0][0].height, -10.0f);
        EXPECT_EQ(world.boats[0].gunYaw, 180.0f);
    }
}

TEST_F(WorldBuild, SameSeedSameWorld) {
    setenv("SELVANE_SEED", "424242", 1);
    buildWorldData();
    auto first = std::make_unique<World>(world);
    // A build keeps some old state, such as drift, shell spin and the looks of parked trees. Both
    // builds must therefore start from a reset world to come out equal.
    resetWorld();
    buildWorldData();
    // Comparing bytes is stricter than comparing values, as 0.0 and -0.0 count as different. It
    // also covers every field of World, including worldSeed.
    EXPECT_EQ(0, std::memcmp(first.get(), &world, sizeof(World)));
    resetWorld();
    setenv("SELVANE_SEED", "424243", 1);
    buildWorldData();
    // Only the terrain is compared, because a differing worldSeed would be enough to make two
    // whole worlds unequal.
    EXPECT_NE(0, std::memcmp(first->terrainGrid, world.terrainGrid, sizeof world.terrainGrid));
}

// A world seeded by the clock keeps its seed, and that seed given as SELVANE_SEED builds the very
// same world: what a screenshot records is enough to see its world again. A bad SELVANE_SEED
// falls back to the clock, and that seed is the one kept.
TEST_F(WorldBuild, TheKeptSeedOfAClockSeededWorldBuildsItAgain) {
    // The cast gives both list entries the type const char*. A bare nullptr beside a string would
    // leave the list without a single type to deduce.
    for (const char* given : {static_cast<const char*>(nullptr), "4x"}) {
        SCOPED_TRACE(given ? given : "unset");
        resetWorld();
        if (given) {
            setenv("SELVANE_SEED", given, 1);
        } else {
            unsetenv("SELVANE_SEED");
        }
        // The clock is read on both sides of the build, as the second may turn while it runs. The
        // kept seed must lie between the two readings; testing for equality would fail now and
        // then.
        const unsigned before = unsigned(std::time(nullptr));
        // Swallows the message that "4x" causes. Its wording is checked in SeedFromTheEnvironment.
        testing::internal::CaptureStderr();
        buildWorldData();
        testing::internal::GetCapturedStderr();
        const unsigned after = unsigned(std::time(nullptr));
        EXPECT_GE(world.worldSeed, before);
        EXPECT_LE(world.worldSeed, after);
        auto first = std::make_unique<World>(world);
        resetWorld();
        // Any unsigned value printed in decimal is within the range SELVANE_SEED accepts. The
        // comparison covers the whole World, so the seed must be kept in worldSeed whether it came
        // from the clock or from the environment.
        setenv("SELVANE_SEED", std::to_string(first->worldSeed).c_str(), 1);
        buildWorldData();
        EXPECT_EQ(0, std::memcmp(first.get(), &world, sizeof(World)));
    }
}

TEST_F(WorldBuild, UnsetOrEmptySeedIsTheClockQuietly) {
    // An empty value counts as unset and not as a malformed number, so unlike "-" or "abc" it
    // produces no message.
    for (const char* quiet : {"", static_cast<const char*>(nullptr)}) {
        if (quiet) {
            setenv("SELVANE_SEED", quiet, 1);
        } else {
            unsetenv("SELVANE_SEED");
        }
        testing::internal::CaptureStderr();
        buildWorldData();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "unset or empty: the clock";
    }
}
