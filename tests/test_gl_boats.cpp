// The boat models on a real context: clean GL state after every drawing operation, and what the
// pictures show (the marker over boat 0, the two models, the gun's aim).
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/input.h"
#include "gen/world_build.h"
#include "gl_context.h"
#include "render/boat_draw.h"
#include "render/textures.h"
#include "test_boat.h"
#include "world/world.h"

namespace {

// A position in world coordinates, except where a test keeps boat-frame numbers in it and passes
// them through onBoat before looking up a pixel.
struct Point {
    float x;
    float y;
    float z;
};

// Grid index whose world coordinate is 0 with the standard water size and spacing.
constexpr float centreCell = 75.0f;

// Each test starts from a reset world with a sailboat as boat 0 at the world origin. The tests
// render with renderFleet and then probe single world points through pixelAt, so a probe refers to
// the latest renderFleet call.
class GlBoatsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureGlContext();
        // SetUp runs before every test, but the static flag lets the textures load just once per
        // process. Loading makes GL objects, so it has to come after ensureGlContext.
        static bool texturesLoaded = false;
        if (!texturesLoaded) {
            loadWorldTextures();
            texturesLoaded = true;
        }
        resetWorld();
        World& w = world;
        computeHalfExtents();
        // The other boats float far out of every view used here.
        for (int i = 1; i < w.boatCount; ++i) {
            placeTestBoat(i, Motorboat, 140.0f, 140.0f);
        }
        placeTestBoat(0, Sailboat, centreCell, centreCell);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glFrontFace(GL_CW);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        // Boats are drawn at scales other than 1, and scaling also stretches normals. GL_NORMALIZE
        // brings them back to unit length, so lighting does not change with boat size.
        glEnable(GL_NORMALIZE);
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glErrorNow();
    }

    // Draws the fleet seen from eye towards centre on a black background, lit from the
    // camera's side.
    static void renderFleet(Point eye, Point centre) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, 0.0, 1.0, 0.0);
        const GLfloat light[4] = {0.3f, 0.5f, 1.0f, 0.0f};
        // GL transforms the light by the modelview matrix current at this call, so it must follow
        // gluLookAt for the direction to be in world axes. The fourth component 0 makes it a
        // direction, not a place.
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        drawFleet();
        glFinish();
    }

    // The rendered pixel at a world point, through the view of the last renderFleet.
    static std::array<uint8_t, 4> pixelAt(Point p) {
        // The matrices are read back from GL, so this works only if drawFleet has restored the
        // modelview matrix that renderFleet set. gluProject ignores depth: the pixel shows
        // whatever is nearest the eye there, which may stand in front of the point.
        GLdouble model[16];
        GLdouble projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLdouble wx = 0.0;
        GLdouble wy = 0.0;
        GLdouble wz = 0.0;
        gluProject(p.x, p.y, p.z, model, projection, viewport, &wx, &wy, &wz);
        return readPixel(int(wx), int(wy));
    }

    // The background is pure black, so any sum above a small threshold counts as something drawn:
    // (8, 8, 8) sums to 24 and is still empty, (9, 8, 8) is covered. The bytes are promoted to
    // int, so the sum cannot wrap.
    static bool covered(Point p) {
        const auto c = pixelAt(p);
        return c[0] + c[1] + c[2] > 24;
    }

    // Green and blue must each stay under a third of red, so white or grey parts fail however
    // bright. With red 120, green 39 passes (117 < 120) and green 40 does not.
    static bool markerRed(Point p) {
        const auto c = pixelAt(p);
        return c[0] > 90 && c[1] * 3 < c[0] && c[2] * 3 < c[0];
    }

    // Boat 0 stands at the world origin; points of its frame (no pose) sit 0.07 higher.
    static Point onBoat(float x, float y, float z) {
        return {x, y + 0.07f, z};
    }
};

// Runs each operation in each pose without clearing or placing a camera, because only the GL state
// left behind is checked, not the picture.
TEST_F(GlBoatsTest, EveryDrawingOperationLeavesTheStateAsFound) {
    struct Pose {
        const char* name;
        int kind;
        float roll;
        float scale;
        float gunPitch;
        float gunYaw;
        float turnRate;
        float speed;
        float vy;
    };
    const Pose poses[] = {
        {"sailboat at rest", Sailboat, 0.0f, 1.0f, 45.0f, 180.0f, 0.0f, 0.0f, 0.0f},
        {"sailboat capsized", Sailboat, 180.0f, 1.0f, 45.0f, 180.0f, 0.0f, 0.0f, 0.0f},
        {"sailboat large, turning", Sailboat, 0.0f, 1.5f, 45.0f, 180.0f, 3.0f, 1.0f, 0.5f},
        {"motorboat capsized", Motorboat, 180.0f, 1.0f, 45.0f, 180.0f, 0.0f, 0.0f, 0.0f},
        {"motorboat large", Motorboat, 0.0f, 1.5f, 45.0f, 180.0f, -4.0f, 2.0f, -1.2f},
        {"motorboat gun up", Motorboat, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"motorboat gun level", Motorboat, -90.0f, 0.5f, 90.0f, 359.0f, 0.0f, 0.0f, 0.0f},
    };
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"drawFleet", [] { drawFleet(); }},
        {"drawSailboat", [] { drawSailboat(0); }},
        {"drawMotorboat", [] { drawMotorboat(0); }},
        {"drawSelectionMarker", [] { drawSelectionMarker(); }},
        {"drawBox", [] { drawBox(0.4f, 0.05f, 0.05f); }},
    };
    for (const Pose& p : poses) {
        Boat& b = world.boats[0];
        b.kind = p.kind;
        b.roll = p.roll;
        b.scale = p.scale;
        b.gunPitch = p.gunPitch;
        b.gunYaw = p.gunYaw;
        b.turnRate = p.turnRate;
        b.speed = p.speed;
        b.vy = p.vy;
        // More than three full turns (3 × 360 + 154.5), so the drawing also meets an angle that
        // has not been wrapped.
        b.propAngle = 1234.5f;
        b.boomAngle = 75.0f;
        for (const auto& [name, draw] : operations) {
            SCOPED_TRACE(testing::Message() << name << ", " << p.name);
            // Taken afresh before each draw, so an unbalanced push or pop is reported against the
            // operation that made it and not the ones after.
            const StackDepths before = stackDepths();
            draw();
            EXPECT_EQ(glErrorNow(), unsigned(GL_NO_ERROR));
            EXPECT_EQ(stateDisciplineViolations(), "");
            EXPECT_TRUE(stackDepths() == before);
        }
    }
}

TEST_F(GlBoatsTest, MarkerHangsRedAboveBoatZeroWhateverItsPose) {
    const Point eye{0.0f, 2.0f, 6.0f};
    const Point centre{0.0f, 1.5f, 0.0f};
    struct Case {
        const char* name;
        float y;
        float scale;
        float roll;
        float heading;
    };
    // The marker is in world units: size and height stay, only the boat's y moves it.
    const Case cases[] = {
        {"upright", 0.0f, 1.0f, 0.0f, 0.0f},    {"large", 0.0f, 1.5f, 0.0f, 0.0f},
        {"capsized", 0.0f, 1.0f, 180.0f, 0.0f}, {"turned", 0.0f, 1.0f, 0.0f, 90.0f},
        {"sunk", -3.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boat& b = world.boats[0];
        b.y = c.y;
        b.scale = c.scale;
        b.roll = c.roll;
        b.heading = c.heading;
        // The boat's y is divided by heightScale to get its drawn height, so the probes move with
        // the sunk boat and stay put in the other cases.
        const float base = c.y / world.heightScale;
        renderFleet(eye, centre);
        EXPECT_TRUE(markerRed({0.0f, base + 3.3f, 0.0f}));
        EXPECT_TRUE(markerRed({0.15f, base + 3.45f, 0.0f}));
        // Together the probes bound the marker: red at 3.3 and 3.45, nothing at all at 3.7. The
        // two below only rule out red, so other parts of the picture may show there.
        EXPECT_FALSE(covered({0.0f, base + 3.7f, 0.0f}));
        EXPECT_FALSE(markerRed({0.4f, base + 3.4f, 0.0f}));
        EXPECT_FALSE(markerRed({0.0f, base + 2.75f, 0.0f}));
    }

    // With boat 0 far away and another boat in its place, no marker stands there.
    placeTestBoat(0, Sailboat, 140.0f, 10.0f);
    // Boat 1 takes the spot boat 0 had, which shows that the marker goes with index 0 and not with
    // the position. The mast check proves that the empty marker spot is not just an empty picture.
    placeTestBoat(1, Sailboat, centreCell, centreCell);
    renderFleet(eye, centre);
    EXPECT_FALSE(markerRed({0.0f, 3.3f, 0.0f}));
    EXPECT_FALSE(covered({0.0f, 3.3f, 0.0f}));
    EXPECT_TRUE(covered(onBoat(0.0f, 1.0f, -0.2f))) << "boat 1's mast is in view";
}

TEST_F(GlBoatsTest, QSwapsTheSailboatModelForTheMotorboat) {
    // From the side, the sails stand in the plane of the picture.
    const Point eye{3.0f, 0.9f, 0.0f};
    const Point centre{0.0f, 0.9f, 0.0f};
    // The sail probes must be filled for the sailboat and empty for the motorboat, while the hull
    // probe is filled for both.
    const Point mainsail = onBoat(0.0f, 0.6f, 0.033f);
    const Point jib = onBoat(0.0f, 0.5f, -0.4f);
    const Point hull = onBoat(0.0f, -0.1f, 0.0f);

    renderFleet(eye, centre);
    const std::vector<uint8_t> sailboat = readFrame(600, 400);
    EXPECT_TRUE(covered(mainsail));
    EXPECT_TRUE(covered(jib));
    EXPECT_TRUE(covered(hull));

    keyPressed({false, 'q'});
    ASSERT_EQ(world.boats[0].kind, Motorboat);
    renderFleet(eye, centre);
    const std::vector<uint8_t> motorboat = readFrame(600, 400);
    EXPECT_FALSE(covered(mainsail));
    EXPECT_FALSE(covered(jib));
    EXPECT_TRUE(covered(hull));

    int differing = 0;
    // Four bytes per pixel, with alpha left out. Each differing pixel adds 1, and more than 2000
    // of the 240000 must differ.
    for (size_t i = 0; i < sailboat.size(); i += 4) {
        differing += sailboat[i] != motorboat[i] || sailboat[i + 1] != motorboat[i + 1] ||
                     sailboat[i + 2] != motorboat[i + 2];
    }
    EXPECT_GT(differing, 2000);

    keyPressed({false, 'Q'});
    renderFleet(eye, centre);
    // Compares every byte, alpha included, so it holds only if drawing changes nothing that a
    // later picture depends on.
    EXPECT_TRUE(readFrame(600, 400) == sailboat) << "the same boat draws the same picture";
}

TEST_F(GlBoatsTest, MotorboatGunFollowsYawAndPitch) {
    placeTestBoat(0, Motorboat, centreCell, centreCell);
    // Looking along the x axis puts the y-z plane in the picture, so a barrel leaning towards +z
    // or -z is seen at full length.
    const Point eye{2.0f, 0.3f, 0.0f};
    const Point centre{0.0f, 0.3f, 0.0f};
    struct Case {
        float gunYaw;
        float gunPitch;
        Point probe; // boat frame
        // Pitch 0 points straight up and 90 level; yaw 180 leans towards -z and yaw 0 towards +z.
        // At pitch 45 a point 0.35 out lies at 0.35 × cos 45° = 0.247 both up and sideways. Yaw 90
        // leans along x, so the +z probe stays empty.
        bool barrel;
    };
    // Along the barrel's axis, 0.3 to 0.35 out from the deck's middle.
    const Case cases[] = {
        {180.0f, 0.0f, {0.0f, 0.3f, 0.0f}, true},
        {180.0f, 90.0f, {0.0f, 0.3f, 0.0f}, false},
        {180.0f, 45.0f, {0.0f, 0.247f, -0.247f}, true},
        {0.0f, 45.0f, {0.0f, 0.247f, -0.247f}, false},
        {0.0f, 45.0f, {0.0f, 0.247f, 0.247f}, true},
        {90.0f, 45.0f, {0.0f, 0.247f, 0.247f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.gunYaw << " pitch " << c.gunPitch);
        world.boats[0].gunYaw = c.gunYaw;
        world.boats[0].gunPitch = c.gunPitch;
        renderFleet(eye, centre);
        EXPECT_EQ(covered(onBoat(c.probe.x, c.probe.y, c.probe.z)), c.barrel);
    }
}

} // namespace
