// The free camera: taking over a view without a jump, drags and wheel steps against their
// clamps, and the mouse handlers that turn presses, motion and releases into them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/input.h"
#include "app/mouse.h"
#include "gen/world_build.h"
#include "render/free_camera.h"
#include "world/world.h"

namespace {

constexpr float tolerance = 1e-4f;

void expectNear(const Vec3& got, const Vec3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

float length(const Vec3& a, const Vec3& b) {
    return float(std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(a.y - b.y) * (a.y - b.y) +
                           double(a.z - b.z) * (a.z - b.z)));
}

class FreeCameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetWorld();
        computeHalfExtents();
        World& w = world;
        for (int i = 0; i < w.terrainSize; ++i) {
            for (int j = 0; j < w.terrainSize; ++j) {
                w.terrainGrid[i][j].height = -3.0f;
            }
        }
        Boat& b = w.boats[0];
        b.x = 80.0f;
        b.z = 60.0f;
        b.y = 1.5f;
        b.heading = 30.0f;
        b.turnRate = 2.0f;
        w.frameCount = 123;
        freeCamera = FreeCamera{};
        mouseState = MouseState{};
    }
};

TEST_F(FreeCameraTest, TakingOverAnyOfTheNineViewsKeepsItsEyeAndTarget) {
    for (int mode = 0; mode < 9; ++mode) {
        SCOPED_TRACE(testing::Message() << "camera mode " << mode);
        world.cameraMode = mode;
        const CameraView before = computeCameraView(world);
        freeCamera = FreeCamera{};
        enterFreeCamera(world);
        ASSERT_EQ(freeCamera.active, 1);
        const CameraView after = activeCameraView(world);
        expectNear(after.eye, before.eye, "eye");
        expectNear(after.target, before.target, "target");
        EXPECT_NEAR(freeCamera.distance, length(before.eye, before.target), tolerance);
        // The fog follows the eye: under water exactly while it is below the mean level.
        EXPECT_EQ(after.underwater, before.eye.y < 0.0f);
    }
}

TEST_F(FreeCameraTest, DragsAndWheelStepsMoveTheEyeWithinTheClamps) {
    enum Kind { Orbit, Wheel, Pan };
    struct Step {
        Kind kind;
        int a; // pixels right, or wheel steps toward the screen
        int b; // pixels down
    };
    struct Case {
        const char* name;
        Step steps[2];
        int stepCount;
        Vec3 eye;
        Vec3 target;
        float distance;
    };
    const float far = freeCameraFarthest(world);
    const float s85 = float(std::sin(85.0 * degreesToRadians));
    const float c85 = float(std::cos(85.0 * degreesToRadians));
    // From an eye 10 units along +z of the target at the origin, level with it.
    const Case cases[] = {
        {"drag right swings the eye to the left", {{Orbit, 225, 0}}, 1, {-10, 0, 0}, {}, 10},
        {"drag left swings it to the right", {{Orbit, -225, 0}}, 1, {10, 0, 0}, {}, 10},
        {"half a turn", {{Orbit, 450, 0}}, 1, {0, 0, -10}, {}, 10},
        {"a whole turn comes back", {{Orbit, 900, 0}}, 1, {0, 0, 10}, {}, 10},
        {"drag down raises the eye 30 degrees", {{Orbit, 0, 75}}, 1, {0, 5, 8.66025f}, {}, 10},
        {"pitch stops short of straight down",
         {{Orbit, 0, 1000}},
         1,
         {0, 10 * s85, 10 * c85},
         {},
         10},
        {"pitch stops short of straight up",
         {{Orbit, 0, -1000}},
         1,
         {0, -10 * s85, 10 * c85},
         {},
         10},
        {"the limit holds back the way too",
         {{Orbit, 0, 1000}, {Orbit, 0, -75}},
         2,
         {0, 10 * float(std::sin(55.0 * degreesToRadians)),
          10 * float(std::cos(55.0 * degreesToRadians))},
         {},
         10},
        {"one wheel step closer", {{Wheel, 1, 0}}, 1, {0, 0, 10 / 1.2f}, {}, 10 / 1.2f},
        {"one wheel step away", {{Wheel, -1, 0}}, 1, {0, 0, 12}, {}, 12},
        {"the nearest distance", {{Wheel, 10, 0}}, 1, {0, 0, 2}, {}, 2},
        {"the farthest distance", {{Wheel, -30, 0}}, 1, {0, 0, far}, {}, far},
        {"back from the nearest", {{Wheel, 10, 0}, {Wheel, -1, 0}}, 2, {0, 0, 2.4f}, {}, 2.4f},
        {"right-drag right slides the target left",
         {{Pan, 100, 0}},
         1,
         {-2.5f, 0, 10},
         {-2.5f, 0, 0},
         10},
        {"right-drag down slides it forward", {{Pan, 0, 100}}, 1, {0, 0, 7.5f}, {0, 0, -2.5f}, 10},
        {"panning is along the view after an orbit",
         {{Orbit, 225, 0}, {Pan, 0, 100}},
         2,
         {-7.5f, 0, 0},
         {2.5f, 0, 0},
         10},
        {"the target stays inside the sea",
         {{Pan, -100000, 100000}},
         1,
         {26.25f, 0, -16.25f},
         {26.25f, 0, -26.25f},
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeCamera f = freeCameraFrom({{0, 0, 10}, {0, 0, 0}, false});
        for (int k = 0; k < c.stepCount; ++k) {
            const Step& s = c.steps[k];
            if (s.kind == Orbit) {
                orbitFreeCamera(f, s.a, s.b);
            } else if (s.kind == Wheel) {
                zoomFreeCamera(f, s.a, world);
            } else {
                panFreeCamera(f, s.a, s.b, world);
            }
        }
        const CameraView v = freeCameraView(f);
        expectNear(v.eye, c.eye, "eye");
        expectNear(v.target, c.target, "target");
        EXPECT_NEAR(f.distance, c.distance, tolerance);
        EXPECT_LE(std::abs(f.yaw), 180.0f);
    }
}

TEST_F(FreeCameraTest, TheFarthestDistanceHoldsTheWholeSeaInView) {
    // The sea's corner, seen from the farthest eye above the centre at any angle, lies within
    // the 25-degree half angle of the view.
    const float far = freeCameraFarthest(world);
    const double corner = std::hypot(26.25, 26.25);
    EXPECT_NEAR(std::asin(corner / far) / degreesToRadians, 25.0, 1e-3);
    EXPECT_NEAR(far, 87.84f, 0.01f);
}

TEST_F(FreeCameraTest, DigitZeroTakesOverTheViewAndDigitsOneToNineGiveTheirOwnBack) {
    world.cameraMode = 4;
    const CameraView orbit = computeCameraView(world);
    keyPressed({false, '0'});
    keyReleased({false, '0'});
    ASSERT_EQ(freeCamera.active, 1);
    expectNear(activeCameraView(world).eye, orbit.eye, "eye");
    // A second 0 keeps the free camera where the mouse has put it.
    orbitFreeCamera(freeCamera, 50, 0);
    const FreeCamera moved = freeCamera;
    keyPressed({false, '0'});
    EXPECT_EQ(std::memcmp(&moved, &freeCamera, sizeof moved), 0);
    keyReleased({false, '0'});
    for (unsigned char key = '1'; key <= '9'; ++key) {
        enterFreeCamera(world);
        keyPressed({false, key});
        keyReleased({false, key});
        EXPECT_EQ(freeCamera.active, 0) << key;
        EXPECT_EQ(world.cameraMode, key - '1');
        const CameraView own = computeCameraView(world);
        const CameraView shown = activeCameraView(world);
        EXPECT_EQ(std::memcmp(&own, &shown, sizeof own), 0) << key;
    }
}

TEST_F(FreeCameraTest, MouseDragsOrbitByPixelsWhateverTheWindowSize) {
    struct Case {
        int width;
        int height;
        int moves; // motion events the drag of 100 pixels right and 25 up comes in
    };
    const Case cases[] = {{600, 400, 1}, {600, 400, 10}, {1920, 1080, 1}, {1920, 1080, 4}};
    world.cameraMode = 0;
    const FreeCamera start = freeCameraFrom(computeCameraView(world));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << ", " << c.moves);
        freeCamera = FreeCamera{};
        mouseButton(0, true, 200, 300, c.width, c.height);
        for (int k = 1; k <= c.moves; ++k) {
            mouseDrag(200 + 100 * k / c.moves, 300 - 25 * k / c.moves);
        }
        mouseButton(0, false, 300, 275, c.width, c.height);
        ASSERT_EQ(freeCamera.active, 1);
        EXPECT_NEAR(freeCamera.yaw, start.yaw - 40.0f, tolerance);
        EXPECT_NEAR(freeCamera.pitch, start.pitch - 10.0f, tolerance);
        EXPECT_EQ(mouseState.ripples, 0) << "a drag is no click";
    }
}

TEST_F(FreeCameraTest, ClicksWheelAndRightButtonThroughTheHandlers) {
    // The fixed camera under water looks up at the sea's centre from (10, -3, 17).
    world.cameraMode = 0;
    const FreeCamera start = freeCameraFrom(computeCameraView(world));

    // A press moved by no more than the slop is a click: a ripple, the view unchanged.
    mouseButton(0, true, 300, 200, 600, 400);
    mouseDrag(303, 197);
    mouseButton(0, false, 302, 199, 600, 400);
    EXPECT_EQ(freeCamera.active, 0);
    EXPECT_EQ(mouseState.ripples, 1);
    EXPECT_GT(world.waterGrid[mouseState.rippleRow][mouseState.rippleColumn].height, 4.0f);

    // A right or middle click changes nothing; a release with no press neither.
    mouseButton(2, true, 300, 200, 600, 400);
    mouseButton(2, false, 300, 200, 600, 400);
    mouseButton(1, true, 300, 200, 600, 400);
    mouseButton(1, false, 300, 200, 600, 400);
    mouseButton(0, false, 300, 200, 600, 400);
    EXPECT_EQ(freeCamera.active, 0);
    EXPECT_EQ(mouseState.ripples, 1);

    // A wheel step takes the view over and comes closer; its release does nothing more.
    mouseButton(wheelTowardButton, true, 300, 200, 600, 400);
    mouseButton(wheelTowardButton, false, 300, 200, 600, 400);
    ASSERT_EQ(freeCamera.active, 1);
    EXPECT_NEAR(freeCamera.distance, start.distance / 1.2f, tolerance);
    mouseButton(wheelAwayButton, true, 300, 200, 600, 400);
    EXPECT_NEAR(freeCamera.distance, start.distance, tolerance);

    // A right-drag slides the target; the mouse never sets a key flag.
    mouseButton(2, true, 300, 200, 600, 400);
    mouseDrag(340, 200);
    mouseButton(2, false, 340, 200, 600, 400);
    EXPECT_GT(length(freeCamera.target, start.target), 0.5f);
    for (int k = 0; k < keyStateSize; ++k) {
        ASSERT_EQ(world.keyState[k], 0) << k;
    }
}

} // namespace
