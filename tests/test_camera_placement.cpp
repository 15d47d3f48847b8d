// The nine camera placements: eye, target, the clamp to the sea and the fog choice.
#include <gtest/gtest.h>

#include "gen/world_build.h"
#include "render/camera_placement.h"
#include "world/world.h"

namespace {

struct BoatPose {
    float x;
    float z;
    float y;
    float heading;
    float turnRate;
};

struct Case {
    const char* name;
    int mode;
    BoatPose boat;
    int frame;
    Vec3 eye;
    Vec3 target;
    bool underwater;
};

// A boat at world (1.75, 1.0, -5.25), heading 30 degrees and turning 2 degrees a tick, so the
// lagged angle of the chase views is 20 degrees.
constexpr BoatPose turning{80.0f, 60.0f, 1.5f, 30.0f, 2.0f};
constexpr BoatPose steady{80.0f, 60.0f, 1.5f, 30.0f, 0.0f};

const Case cases[] = {
    {"fixed under water", 0, turning, 0, {10.0f, -3.0f, 17.0f}, {0.0f, 0.0f, 0.0f}, true},
    {"chase low, turning",
     1,
     turning,
     0,
     {3.11808f, 0.5f, -1.49123f},
     {-0.25f, 1.3f, -8.71410f},
     false},
    {"from the bow", 2, turning, 0, {1.55f, 1.3f, -5.59641f}, {0.25f, 0.5f, -7.84808f}, false},
    {"ahead looking back",
     3,
     turning,
     0,
     {0.25f, 0.5f, -7.84808f},
     {3.25f, 1.3f, -2.65192f},
     false},
    {"orbit at f = 0", 4, turning, 0, {14.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, false},
    {"chase high, target in height units",
     5,
     turning,
     0,
     {3.80212f, 1.5f, 0.388156f},
     {0.25f, 1.5f, -7.84808f},
     false},
    {"beside, turning", 6, turning, 0, {-2.00877f, 0.8f, -3.88192f}, {1.75f, 1.0f, -5.25f}, false},
    {"centre of the sea", 7, turning, 0, {0.0f, 1.0f, 0.0f}, {1.75f, 1.3f, -5.25f}, false},
    {"from above", 8, turning, 0, {1.75f, 8.0f, -2.25f}, {1.75f, 0.0f, -5.25f}, false},

    // Without a turn the chase views sit straight behind the boat, mode 6 to its port side.
    {"chase low, no turn",
     1,
     steady,
     0,
     {3.75f, 0.5f, -1.78590f},
     {-0.25f, 1.3f, -8.71410f},
     false},
    {"chase high, no turn",
     5,
     steady,
     0,
     {4.75f, 1.5f, -0.0538476f},
     {0.25f, 1.5f, -7.84808f},
     false},
    {"beside, no turn", 6, steady, 0, {-1.71410f, 0.8f, -3.25f}, {1.75f, 1.0f, -5.25f}, false},

    // The clamp onto the water square widened by 0.1, at both bounds and on both axes.
    {"chase low, eye held at the low x bound",
     1,
     {1.0f, 75.0f, 0.0f, 270.0f, 0.0f},
     0,
     {-26.35f, 0.5f, 0.0f},
     {-21.9f, 1.3f, 0.0f},
     false},
    {"ahead, eye held at the high x bound",
     3,
     {149.0f, 75.0f, 0.0f, 270.0f, 0.0f},
     0,
     {26.35f, 0.5f, 0.0f},
     {22.9f, 1.3f, 0.0f},
     false},
    {"chase high, eye held at the low z bound",
     5,
     {75.0f, 1.0f, 0.0f, 180.0f, 0.0f},
     0,
     {0.0f, 1.5f, -26.35f},
     {0.0f, 0.0f, -22.9f},
     false},
    // Mode 2 clamps only its target, and a sunk boat takes the eye under without the water fog.
    {"bow, target held, eye sunk",
     2,
     {148.0f, 75.0f, -6.0f, 270.0f, 0.0f},
     0,
     {25.95f, -3.7f, 0.0f},
     {26.35f, 0.5f, 0.0f},
     false},

    // The orbit's height 5 + 9 sin(0.02 f) dips below 0 between f = 187 and f = 284.
    {"orbit just above",
     4,
     turning,
     186,
     {-12.3890f, 0.0797806f, 6.52010f},
     {0.0f, 0.0f, 0.0f},
     false},
    {"orbit just below",
     4,
     turning,
     187,
     {-12.4809f, -0.0699456f, 6.34246f},
     {0.0f, 0.0f, 0.0f},
     true},
    {"orbit still below",
     4,
     turning,
     284,
     {-8.53096f, -0.105417f, -11.1006f},
     {0.0f, 0.0f, 0.0f},
     true},
    {"orbit above again",
     4,
     turning,
     285,
     {-8.37152f, 0.0438301f, -11.2213f},
     {0.0f, 0.0f, 0.0f},
     false},
};

void expectNear(const Vec3& got, const Vec3& want, const char* what, const char* name) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << name << ": " << what << " x";
    EXPECT_NEAR(got.y, want.y, 1e-4f) << name << ": " << what << " y";
    EXPECT_NEAR(got.z, want.z, 1e-4f) << name << ": " << what << " z";
}

class CameraPlacement : public ::testing::Test {
  protected:
    void SetUp() override {
        resetWorld();
        computeHalfExtents();
    }
    void place(const Case& c) {
        World& w = world;
        Boat& b = w.boats[w.selectedBoat];
        b.x = c.boat.x;
        b.z = c.boat.z;
        b.y = c.boat.y;
        b.heading = c.boat.heading;
        b.turnRate = c.boat.turnRate;
        w.cameraMode = c.mode;
        w.frameCount = c.frame;
    }
};

} // namespace

TEST_F(CameraPlacement, EveryModeFromAKnownBoat) {
    for (const Case& c : cases) {
        place(c);
        const CameraView v = computeCameraView(world);
        expectNear(v.eye, c.eye, "eye", c.name);
        expectNear(v.target, c.target, "target", c.name);
        EXPECT_EQ(v.underwater, c.underwater) << c.name;
    }
}

TEST_F(CameraPlacement, CentreViewRidesOnTheWaterUnderIt) {
    World& w = world;
    w.cameraMode = 7;
    w.waterGrid[75][75].height = 3.0f;
    w.waterGrid[74][74].height = 30.0f;
    const CameraView v = computeCameraView(w);
    EXPECT_NEAR(v.eye.y, 3.0f, 1e-6f);
    EXPECT_FALSE(v.underwater);
}

TEST_F(CameraPlacement, OnlyModesZeroAndFourEverTakeTheWaterFog) {
    World& w = world;
    Boat& b = w.boats[w.selectedBoat];
    b.x = 75.0f;
    b.z = 75.0f;
    b.y = -30.0f; // far under the surface
    w.waterGrid[75][75].height = -30.0f;
    for (int mode = 0; mode < 9; ++mode) {
        w.cameraMode = mode;
        w.frameCount = 0; // the orbit is at height 5
        EXPECT_EQ(computeCameraView(w).underwater, mode == 0) << "mode " << mode;
    }
}
