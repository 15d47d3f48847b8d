// Picking: the pointer's pixel and the view give the water cell under it, or none for the sky,
// the island, a hill in the way, the seabed and everything outside the sea.
#include <gtest/gtest.h>

#include <cmath>

#include "gen/world_build.h"
#include "render/pointer_pick.h"
#include "world/world.h"

namespace {

constexpr int width = 600;
constexpr int height = 400;

// World x or z of the centre of water cell k.
float cellCentre(int k) {
    return float(k) * 0.35f - 26.25f + 0.175f;
}

// A view looking at a point from an offset.
CameraView lookingAt(Vec3 target, Vec3 offset) {
    return {{target.x + offset.x, target.y + offset.y, target.z + offset.z}, target, false};
}

class PointerPickTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetWorld();
        computeHalfExtents();
        World& w = world;
        // A flat seabed with one square island, 2 high, over world x 10 .. 14, z -2 .. 2.
        for (int i = 0; i < w.terrainSize; ++i) {
            for (int j = 0; j < w.terrainSize; ++j) {
                const float x = float(i) * w.terrainSpacing - w.halfTerrainX;
                const float z = float(j) * w.terrainSpacing - w.halfTerrainZ;
                const bool island = x >= 10.0f && x <= 14.0f && z >= -2.0f && z <= 2.0f;
                w.terrainGrid[i][j].height = island ? 2.0f : -3.0f;
            }
        }
    }
};

TEST_F(PointerPickTest, PointerGivesTheCellUnderItOrNone) {
    struct Case {
        const char* name;
        CameraView view;
        int x;
        int y;
        int row; // -1: nothing is hit
        int column;
    };
    const Vec3 cell40x90{cellCentre(40), 0.0f, cellCentre(90)};
    const Vec3 down45{0.0f, 10.0f, 10.0f};
    // The top row of the window looks 25 degrees (less half a pixel) above the view's axis.
    const double topAngle = std::atan(std::tan(25.0 * degreesToRadians) * (1.0 - 1.0 / height));
    const double topReach = 10.0 / std::tan(45.0 * degreesToRadians - topAngle);
    const int topColumn = int(std::floor((cell40x90.z + 10.0 - topReach + 26.25) / 0.35));
    const Case cases[] = {
        {"window centre, looking down at a cell", lookingAt(cell40x90, down45), 300, 200, 40, 90},
        {"top row, farther along the view", lookingAt(cell40x90, down45), 300, 0, 40, topColumn},
        // Looking along -x and down 45 degrees, the right edge lies 25 degrees times the aspect
        // off the axis toward -z: 14.13 units down the ray, 9.86 units to the side.
        {"right edge, looking along -x",
         lookingAt({cellCentre(60), 0.0f, cellCentre(60)}, {10.0f, 10.0f, 0.0f}), 599, 200, 60, 32},
        {"from under the water, up at the surface",
         lookingAt({cellCentre(70), 0.0f, cellCentre(80)}, {3.0f, -3.0f, 5.0f}), 300, 200, 70, 80},
        {"a low view's top row is sky", lookingAt({0, 0, 0}, {0.0f, 2.0f, 10.0f}), 300, 0, -1, -1},
        {"under water, down at the seabed", lookingAt({0, -3, 0}, {0.0f, 2.0f, 5.0f}), 300, 200, -1,
         -1},
        {"the island", lookingAt({12.0f, 0.0f, 0.0f}, down45), 300, 200, -1, -1},
        {"water behind the island's hill", lookingAt({5.0f, 0.0f, 0.0f}, {15.0f, 1.0f, 0.0f}), 300,
         200, -1, -1},
        {"water before the island",
         lookingAt({cellCentre(100), 0.0f, cellCentre(75)}, {-10.0f, 4.0f, 0.0f}), 300, 200, 100,
         75},
        {"beyond the sea's edge", lookingAt({30.0f, 0.0f, 0.0f}, down45), 300, 200, -1, -1},
        {"in the border band held flat", lookingAt({cellCentre(2), 0.0f, 0.0f}, down45), 300, 200,
         -1, -1},
        {"the first cell that moves", lookingAt({cellCentre(3), 0.0f, cellCentre(146)}, down45),
         300, 200, 3, 146},
        {"left of the window", lookingAt(cell40x90, down45), -1, 200, -1, -1},
        {"below the window", lookingAt(cell40x90, down45), 300, 400, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int row = -1;
        int column = -1;
        const bool hit = pickWaterCell(world, c.view, c.x, c.y, width, height, row, column);
        EXPECT_EQ(hit, c.row >= 0);
        if (hit && c.row >= 0) {
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(column, c.column);
        }
    }
}

TEST_F(PointerPickTest, CornerRaysSpanTheFiftyDegreeViewAndTheWindowAspect) {
    // Looking along -z: the window's edges lie 25 degrees up and down from the view's axis, and
    // 25 degrees scaled by the aspect to the sides, less half a pixel each.
    const CameraView view{{0, 5, 10}, {0, 5, 0}, false};
    struct Case {
        int w;
        int h;
        int x;
        int y;
        double tanRight; // direction x / -z
        double tanUp;    // direction y / -z
    };
    const double t = std::tan(25.0 * degreesToRadians);
    const Case cases[] = {
        {600, 400, 0, 0, -t * 1.5 * (1 - 1.0 / 600), t * (1 - 1.0 / 400)},
        {600, 400, 599, 399, t * 1.5 * (1 - 1.0 / 600), -t * (1 - 1.0 / 400)},
        {1920, 1080, 1919, 0, t * 1920 / 1080 * (1 - 1.0 / 1920), t * (1 - 1.0 / 1080)},
        {400, 600, 200, 300, t * 2 / 3 * (1.0 / 400), -t * (1.0 / 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.x << "," << c.y);
        const PointerRay r = pointerRay(view, c.x, c.y, c.w, c.h);
        EXPECT_EQ(r.origin.z, 10.0f);
        EXPECT_NEAR(r.direction.x / -r.direction.z, c.tanRight, 1e-5);
        EXPECT_NEAR(r.direction.y / -r.direction.z, c.tanUp, 1e-5);
    }
}

} // namespace
