// The free camera on a real GL context: the view transform and the fog follow its eye, the
// digit keys give their own views back, and the pointer's ray is the one GL unprojects.
#include <GL/gl.h>
#include <GL/glu.h>
#include <cstdint>
#include <gtest/gtest.h>

#include <cmath>

#include "app/input.h"
#include "gl_context.h"
#include "gl_scene_setup.h"
#include "render/free_camera.h"
#include "render/pointer_pick.h"
#include "world/variant.h"

namespace {

// GL gives the sixteen values in column-major order, so elements 12 to 14 hold the translation.
// Both sides of each comparison come through here or from GL in that order, so they are compared
// element by element.
std::array<float, 16> matrixOf(GLenum which) {
    std::array<float, 16> m{};
    glGetFloatv(which, m.data());
    return m;
}

// The modelview that gluLookAt makes from the identity for this eye and target.
std::array<float, 16> lookAtMatrix(Vec3 eye, Vec3 target) {
    // Push, identity and pop act on the current matrix stack, so GL_MODELVIEW must be the matrix
    // mode here, or the read below would return a matrix that gluLookAt never touched. The pop
    // puts the frame's own view back, which the environment drawn after the comparison still
    // needs.
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0.0, 1.0, 0.0);
    const std::array<float, 16> m = matrixOf(GL_MODELVIEW_MATRIX);
    glPopMatrix();
    return m;
}

// Rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128. The components must lie between 0 and
// 1, since a larger value does not fit the byte. The fourth component is not read.
std::array<uint8_t, 3> bytesOf(const float* rgba) {
    auto b = [](float v) { return uint8_t(v * 255.0f + 0.5f); };
    return {b(rgba[0]), b(rgba[1]), b(rgba[2])};
}

// Steps through four bytes per pixel and compares the first three, each within one step to allow
// for rounding in the framebuffer. An empty frame counts 0.
int countNear(const std::vector<uint8_t>& frame, const std::array<uint8_t, 3>& want) {
    int n = 0;
    for (size_t i = 0; i + 3 < frame.size(); i += 4) {
        bool same = true;
        for (int k = 0; k < 3; ++k) {
            same = same && std::abs(int(frame[i + k]) - int(want[k])) <= 1;
        }
        n += same ? 1 : 0;
    }
    return n;
}

class FreeCameraScene : public CalmScene {
  protected:
    // The camera outlives a single test, so it is reset once the base scene stands, and again in
    // TearDown. One left active would change the view of whatever test runs next.
    void SetUp() override {
        CalmScene::SetUp();
        freeCamera = FreeCamera{};
    }
    void TearDown() override {
        freeCamera = FreeCamera{};
    }
};

TEST_F(FreeCameraScene, ViewTransformAndFogFollowTheEye) {
    struct Case {
        const char* name;
        CameraView start;
        int dx; // a left-drag after the start, in pixels
        int dy;
        Vec3 eye; // where the eye must then be
        bool underwater;
    };
    // The expected eyes follow from 0.4 degrees per pixel: 225 pixels turn 90 degrees, 100 lower
    // by 40 and 125 by 50. From 45 degrees at distance 10, the last two end at plus and minus 5
    // degrees, so y is 10 sin 5 = 0.8715574 or its negative, and z is 10 cos 5 = 9.9619470.
    const Case cases[] = {
        {"taken over, not moved", {{3, 4, 5}, {1, 0.5f, 2}, false}, 0, 0, {3, 4, 5}, false},
        // A quarter turn to the right swings the offset (2, 3.5, 3) round to (-3, 3.5, 2).
        {"a quarter turn", {{3, 4, 5}, {1, 0.5f, 2}, false}, 225, 0, {-2, 4, 4}, false},
        // Looking down 45 degrees from 10 units; 100 pixels up lowers the eye by 40 degrees.
        {"lowered, still above",
         {{0, 7.0710678f, 7.0710678f}, {0, 0, 0}, false},
         0,
         -100,
         {0, 0.8715574f, 9.9619470f},
         false},
        // Another 10 degrees takes the eye to 5 degrees under the water.
        {"lowered under the water",
         {{0, 7.0710678f, 7.0710678f}, {0, 0, 0}, false},
         0,
         -125,
         {0, -0.8715574f, 9.9619470f},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The assignment replaces the whole camera, so active is set after it. Each start has its
        // underwater flag false, so in the last case the underwater fog has to come from the drag.
        freeCamera = freeCameraFrom(c.start);
        freeCamera.active = 1;
        orbitFreeCamera(freeCamera, c.dx, c.dy);

        beginFrame();
        const std::array<float, 16> shown = matrixOf(GL_MODELVIEW_MATRIX);
        // An orbit moves the eye about a fixed target, so the expected view still looks at the
        // start's target.
        const std::array<float, 16> expected = lookAtMatrix(c.eye, c.start.target);
        for (int k = 0; k < 16; ++k) {
            EXPECT_NEAR(shown[k], expected[k], 1e-4f) << "element " << k;
        }
        GLint mode = 0;
        glGetIntegerv(GL_FOG_MODE, &mode);
        EXPECT_EQ(mode, c.underwater ? GL_EXP : GL_LINEAR);
        const float* fog = c.underwater ? fogBelow : fogAbove;
        float colour[4];
        glGetFloatv(GL_FOG_COLOR, colour);
        float clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        // The background is cleared to the fog's colour so that distant geometry fades into it.
        // The clear alpha must be 1 whatever the fog's fourth component is.
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(colour[k], fog[k]) << "fog component " << k;
            EXPECT_FLOAT_EQ(clear[k], k < 3 ? fog[k] : 1.0f) << "clear component " << k;
        }
        drawEnvironmentFrame();
        EXPECT_EQ(countNear(readFrame(600, 400), bytesOf(c.underwater ? fogAbove : fogBelow)), 0)
            << "the other fog colour shows";
    }
}

// The two frames of a mode must give bit-identical matrices, so the boat is placed once and
// nothing steps the world between them.
TEST_F(FreeCameraScene, DigitKeysGiveTheirOwnViewBack) {
    placeSelectedBoat(2.0f, 0.5f, -13.0f, 40.0f);
    for (int mode : {0, 4, 8}) {
        SCOPED_TRACE(testing::Message() << "camera mode " << mode);
        world.cameraMode = mode;
        world.frameCount = 100;
        beginFrame();
        const std::array<float, 16> own = matrixOf(GL_MODELVIEW_MATRIX);
        // Each press is followed by its release, so that no key still counts as held when the next
        // round presses 0 again. The false marks a character, as opposed to one of the toolkit's
        // special keys.
        keyPressed({false, '0'});
        keyReleased({false, '0'});
        orbitFreeCamera(freeCamera, 80, 30);
        beginFrame();
        // Without this check the last comparison would also pass if the 0 key or the drag had no
        // effect.
        EXPECT_NE(matrixOf(GL_MODELVIEW_MATRIX), own) << "the drag moved nothing";
        // The keys count from 1 and the modes from 0: modes 0, 4 and 8 are on the keys 1, 5 and 9.
        const unsigned char digit = static_cast<unsigned char>('1' + mode);
        keyPressed({false, digit});
        keyReleased({false, digit});
        beginFrame();
        EXPECT_EQ(matrixOf(GL_MODELVIEW_MATRIX), own);
    }
}

TEST_F(FreeCameraScene, PointerRayIsTheLineGlUnprojectsUnderThePixel) {
    // One eye is under the water, one above it, and one looks almost straight down, where the view
    // direction nearly meets the up vector and the sideways axis is hardest to get right.
    const CameraView views[] = {
        {{10, -3, 17}, {0, 0, 0}, true},
        {{-4, 9, 3}, {2, 0, -1}, false},
        {{0.5f, 60, 0.6f}, {0, 0, 0}, false},
    };
    const int pixels[][2] = {{0, 0}, {599, 399}, {300, 200}, {17, 311}, {480, 25}};
    double projection[16];
    GLint viewport[4];
    for (const CameraView& view : views) {
        freeCamera = freeCameraFrom(view);
        freeCamera.active = 1;
        beginFrame();
        double modelview[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        // The row flip and the call of pointerRay below use 600 and 400 as fixed numbers, so
        // another viewport would make the comparison meaningless.
        ASSERT_EQ(viewport[2], 600);
        ASSERT_EQ(viewport[3], 400);
        for (const auto& p : pixels) {
            SCOPED_TRACE(testing::Message() << "eye " << view.eye.x << "," << view.eye.y << ","
                                            << view.eye.z << " pixel " << p[0] << "," << p[1]);
            // The toolkit counts rows from the top, GL from the bottom.
            const double wx = p[0] + 0.5;
            // The half aims at the pixel's centre: row 0 becomes 399.5 and row 399 becomes 0.5.
            const double wy = 400 - p[1] - 0.5;
            double nearX, nearY, nearZ, farX, farY, farZ;
            // Window depth 0 lies on the near plane and 1 on the far plane, so the two points span
            // the line under the pixel, and far minus near points away from the eye.
            ASSERT_TRUE(
                gluUnProject(wx, wy, 0.0, modelview, projection, viewport, &nearX, &nearY, &nearZ));
            ASSERT_TRUE(
                gluUnProject(wx, wy, 1.0, modelview, projection, viewport, &farX, &farY, &farZ));
            const double dx = farX - nearX;
            const double dy = farY - nearY;
            const double dz = farZ - nearZ;
            const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
            const PointerRay ray = pointerRay(activeCameraView(world), p[0], p[1], 600, 400);
            EXPECT_NEAR(ray.direction.x, dx / length, 1e-4);
            EXPECT_NEAR(ray.direction.y, dy / length, 1e-4);
            EXPECT_NEAR(ray.direction.z, dz / length, 1e-4);
            // The ray starts at the eye, so the near point lies on it.
            const double along = (nearX - ray.origin.x) * ray.direction.x +
                                 (nearY - ray.origin.y) * ray.direction.y +
                                 (nearZ - ray.origin.z) * ray.direction.z;
            // The near point is projected onto the ray and rebuilt from its distance along it. The
            // two agree only if the point lies on the ray, which catches a wrong origin that the
            // direction checks would miss.
            EXPECT_NEAR(ray.origin.x + along * ray.direction.x, nearX, 1e-3);
            EXPECT_NEAR(ray.origin.y + along * ray.direction.y, nearY, 1e-3);
            EXPECT_NEAR(ray.origin.z + along * ray.direction.z, nearZ, 1e-3);
        }
    }
}

} // namespace
