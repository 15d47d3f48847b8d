// The scene on a real GL context: the state each drawing operation leaves, whole frames, the
// fog and clear colours, the water's shade, the sun, and the triangles each surface submits.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <cstdint>
#include <gtest/gtest.h>

#include "app/frame_draw.h"
#include "app/glut_window.h"
#include "gl_context.h"
#include "gl_scene_setup.h"
#include "render/status_line_draw.h"
#include "render/terrain_draw.h"
#include "render/view_volume.h"
#include "world/variant.h"

namespace {

// Adding 0.5 before the cast rounds to the nearest byte instead of cutting down: 0.5 gives 127.5 +
// 0.5 = 128. Components must lie in 0 to 1, since a float that does not fit the byte has no
// defined conversion. Alpha is not read.
std::array<uint8_t, 3> bytesOf(const float* rgba) {
    auto b = [](float v) { return uint8_t(v * 255.0f + 0.5f); };
    return {b(rgba[0]), b(rgba[1]), b(rgba[2])};
}

// Allows each colour channel to be one step off, so rounding in GL cannot fail a comparison: 128
// matches 129 but not 130. Alpha is ignored.
bool near(const std::array<uint8_t, 4>& p, const std::array<uint8_t, 3>& want) {
    for (int k = 0; k < 3; ++k) {
        if (std::abs(int(p[k]) - int(want[k])) > 1) {
            return false;
        }
    }
    return true;
}

// Walks the frame four bytes per pixel. The bound i + 3 skips an incomplete last pixel, and an
// empty frame counts 0.
int countNear(const std::vector<uint8_t>& frame, const std::array<uint8_t, 3>& want) {
    int n = 0;
    for (size_t i = 0; i + 3 < frame.size(); i += 4) {
        n += near({frame[i], frame[i + 1], frame[i + 2], frame[i + 3]}, want) ? 1 : 0;
    }
    return n;
}

using Scene = CalmScene;

} // namespace

TEST_F(Scene, EachDrawingOperationLeavesTheStateAsItFoundIt) {
    struct Operation {
        const char* name;
        void (*draw)();
    };
    const Operation operations[] = {
        {"drawSkyAndSun", drawSkyAndSun},
        {"drawTerrain", drawTerrain},
        {"drawBorderMarkers", drawBorderMarkers},
        {"drawMarker", drawMarker},
        {"drawWater", drawWater},
        {"drawNormals", drawNormals},
        {"drawStatusLine", [] { drawStatusLine("Sound muted (volume 8 of 10)"); }},
    };
    // The operations run one after another on the same frame with no reset between them, so each
    // one starts from what the previous one left.
    for (int frame : {0, 1234}) {
        world.frameCount = frame;
        beginFrame();
        // Fatal on purpose: if the state were already wrong here, every operation below would be
        // blamed for it.
        ASSERT_EQ(stateDisciplineViolations(), "") << "before drawing";
        for (const Operation& op : operations) {
            // Taken anew for each operation, so an unbalanced push is charged only to the
            // operation that made it.
            const StackDepths before = stackDepths();
            op.draw();
            EXPECT_EQ(stateDisciplineViolations(), "") << op.name;
            EXPECT_TRUE(stackDepths() == before) << op.name << " left a matrix stack changed";
            EXPECT_TRUE(glIsEnabled(GL_FOG)) << op.name << " left fog off";
            EXPECT_EQ(glErrorNow(), 0u) << op.name;
        }
    }
}

TEST_F(Scene, WholeFramesInEveryCameraModeRaiseNoGlError) {
    placeSelectedBoat(2.0f, 0.0f, -13.0f, 40.0f);
    // Taken once for all modes, so a matrix left on a stack by one frame also shows in the modes
    // after it.
    const StackDepths before = stackDepths();
    for (int mode = 0; mode < 9; ++mode) {
        world.cameraMode = mode;
        // Odd modes draw with the normals, even ones without.
        world.showNormals = mode % 2;
        world.frameCount = 100 * mode;
        displayScene();
        EXPECT_EQ(glErrorNow(), 0u) << "mode " << mode;
        EXPECT_EQ(stateDisciplineViolations(), "") << "mode " << mode;
        EXPECT_TRUE(stackDepths() == before) << "mode " << mode;
    }
}

TEST_F(Scene, FogAndClearColourFollowTheView) {
    struct Case {
        const char* name;
        int mode;
        int frame;
        bool underwater;
        int pixelY; // a row at the horizon or beyond, where only fog colour reaches
    };
    const Case cases[] = {
        {"fixed under water", 0, 0, true, 50},
        {"orbit above the water", 4, 0, false, 356},
        {"orbit dipped under the water", 4, 230, true, 50},
        {"chase low", 1, 0, false, 165},
        {"centre of the sea", 7, 0, false, 145},
    };
    placeSelectedBoat(2.0f, 2.6f, -13.0f, 0.0f);
    for (const Case& c : cases) {
        world.cameraMode = c.mode;
        world.frameCount = c.frame;
        const float* fog = c.underwater ? fogBelow : fogAbove;
        const float* other = c.underwater ? fogAbove : fogBelow;

        // Mode and frame count must be set before this call, because the fog and clear colour
        // checked below depend on both: mode 4 is above the water at frame 0 and under it at frame
        // 230.
        beginFrame();
        GLint fogMode = 0;
        glGetIntegerv(GL_FOG_MODE, &fogMode);
        EXPECT_EQ(fogMode, c.underwater ? GL_EXP : GL_LINEAR) << c.name;
        float fogColour[4];
        glGetFloatv(GL_FOG_COLOR, fogColour);
        float clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(fogColour[k], fog[k]) << c.name << " fog component " << k;
            // The clear colour takes red, green and blue from the fog, but its alpha is expected
            // to be 1 whatever the fog's alpha is.
            EXPECT_FLOAT_EQ(clear[k], k < 3 ? fog[k] : 1.0f) << c.name << " clear component " << k;
        }
        // Read before anything is drawn, so the centre pixel still holds the clear colour.
        EXPECT_TRUE(near(readPixel(300, 200), bytesOf(fog))) << c.name << ": cleared";

        drawEnvironmentFrame();
        EXPECT_TRUE(near(readPixel(300, c.pixelY), bytesOf(fog))) << c.name << ": far view";
        EXPECT_EQ(countNear(readFrame(600, 400), bytesOf(other)), 0)
            << c.name << ": the other fog colour shows";
    }
}

TEST_F(Scene, ShadedWaterDrawsDarkerThanPlainWater) {
    world.cameraMode = 8; // looking down on the centre of the sea
    placeSelectedBoat(0.0f, 0.0f, 0.0f, 0.0f);
    drawEnvironmentFrame();
    // Must be read before the shade is written, as the second draw replaces this picture.
    const auto plain = readPixel(300, 200);

    World& w = world;
    // A patch of 30 by 30 points around the middle of the grid, index 75 of 150, which is where
    // the camera looks.
    for (int a = 60; a < 90; ++a) {
        for (int b = 60; b < 90; ++b) {
            w.waterGrid[a][b].shade = 0.5f;
        }
    }
    drawEnvironmentFrame();
    const auto shaded = readPixel(300, 200);
    // Equality is allowed per channel because one that is saturated in both pictures cannot show
    // the shade. The sum below must drop by more than 15: from 600 to 584 at most.
    for (int k = 0; k < 3; ++k) {
        EXPECT_LE(shaded[k], plain[k]) << "channel " << k;
    }
    // Blue saturates under the two lights; red and green show the shade.
    EXPECT_LT(shaded[0] + shaded[1] + shaded[2] + 15, plain[0] + plain[1] + plain[2]);
}

TEST_F(Scene, SunSphereShowsAtItsPlace) {
    // From the centre of the sea, looking along the line to the sun.
    world.cameraMode = 7;
    placeSelectedBoat(2.0f, 2.6f, -13.0f, 0.0f);
    drawEnvironmentFrame();
    const auto centre = readPixel(300, 200);
    EXPECT_GE(centre[0], 250);
    EXPECT_GE(centre[1], 250);
    EXPECT_LE(centre[2], 10);
    EXPECT_GT(countNear(readFrame(600, 400), {255, 255, 0}), 200);

    // Only the sun glows: its emission is reset before the terrain.
    float emission[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The array starts at ones, so a query that wrote nothing could not pass for a reset emission.
    glGetMaterialfv(GL_FRONT, GL_EMISSION, emission);
    EXPECT_EQ(emission[0] + emission[1] + emission[2], 0.0f);
}

// Culling is a global switch, turned back on at the end for later tests. The checks in between are
// EXPECTs, which do not return early, so a failed count still reaches that line.
TEST_F(Scene, SurfacesSubmitExactlyTheirStrips) {
    beginFrame();
    const World& w = world;
    const unsigned n = unsigned(w.waterSize);
    const unsigned t = unsigned(w.terrainSize);
    // Every strip, with nothing left out for lying outside the view.
    cullHiddenGeometry = false;
    // A strip of v vertices makes v - 2 triangles.
    EXPECT_EQ(primitivesOf(drawWater), (n + 60) * (2 * (n + 60) - 2)); // 210 strips of 420
    // With t = 150 this is 149 * 298 = 44402 triangles; the water above, with n = 150, gives 210 *
    // 418 = 87780.
    EXPECT_EQ(primitivesOf(drawTerrain), (t - 1) * (2 * t - 2));       // 149 strips of 300
    EXPECT_EQ(primitivesOf(drawNormals), (n - 1) * (n - 1));           // one line per point
    // drawSkyAndSun draws the terrain as well, so its triangles are taken off. The dome alone
    // makes 100 * 198 = 19800, and the strict comparison requires the sun to add some.
    const unsigned sky = primitivesOf(drawSkyAndSun) - primitivesOf(drawTerrain);
    EXPECT_GT(sky, 100u * 198u) << "the dome's 100 strips of 200 and the sun";
    cullHiddenGeometry = true;
}
