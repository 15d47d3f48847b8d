// The world build against a real GL context: the fixed render state, the tree, shell and compass
// drawing and their state discipline, and repeated rebuilds leaving nothing behind.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "gen/world_build.h"
#include "gl_context.h"
#include "render/compass_draw.h"
#include "render/shell_draw.h"
#include "render/tree_draw.h"
#include "world/world.h"

namespace {

// Builds the world in a live GL context before each test, with the seed fixed so that the same
// world comes out. The tests then read back GL state, saved matrices, pixels and object names and
// compare them with what the build and the drawing steps promise. They share the global world and
// whatever GL state the last build or draw left, so a test that changes state such as fog or
// lighting turns it back on itself. The rebuild test counts live names before and after many
// builds.
class GlWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureGlContext();
        // The last argument overwrites a seed already in the caller's environment. This has to
        // come before buildWorld for the build to see it.
        setenv("SELVANE_SEED", "1357", 1);
        buildWorld();
        glErrorNow();
    }
    void TearDown() override {
        unsetenv("SELVANE_SEED");
    }
};

// Meant for parameters with four components. A single-value one such as the spot cutoff would fill
// only got[0] and leave the rest at zero.
void expectVec4(GLenum light, GLenum param, const float (&want)[4], const char* what) {
    float got[4] = {};
    glGetLightfv(light, param, got);
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(got[k], want[k]) << what << " component " << k;
    }
}

float number(GLenum name) {
    float v = 0.0f;
    glGetFloatv(name, &v);
    return v;
}

// Live GL names from 1 up to a bound well past the highest name in use.
int liveNames(GLboolean (*isName)(GLuint), GLuint highest) {
    // Names 1 to 4096 are checked at the least, and twice the highest when that is more: 6 gives
    // 4096, 3000 gives 6000. An object named above the bound is not counted.
    GLuint bound = std::max<GLuint>(4096, highest * 2);
    int live = 0;
    for (GLuint n = 1; n <= bound; ++n) {
        live += isName(n) ? 1 : 0;
    }
    return live;
}

// GL counts a name as a texture only once it has been bound, so one that was merely generated does
// not show up in liveNames.
GLboolean isTexture(GLuint n) {
    return glIsTexture(n);
}

GLboolean isList(GLuint n) {
    return glIsList(n);
}

GLuint highestName() {
    const World& w = world;
    GLuint h = w.treeList;
    for (uint32_t id : w.textureIds) {
        h = std::max<GLuint>(h, id);
    }
    return h;
}

// The second field of statm counts resident pages. With 4096-byte pages each is 4 KiB, so 5000
// pages give 20000. If the file cannot be read the result is 0.
long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

TEST_F(GlWorld, BuildSetsTheFixedRenderState) {
    EXPECT_EQ(glInteger(GL_SHADE_MODEL), GL_SMOOTH);
    // GL writes two values for this query, front then back, so it needs an array and not a single
    // integer.
    GLint polygonModes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygonModes);
    EXPECT_EQ(polygonModes[0], GL_FILL);
    EXPECT_EQ(polygonModes[1], GL_FILL);
    for (GLenum cap : {GL_DEPTH_TEST, GL_LIGHTING, GL_NORMALIZE, GL_FOG, GL_LIGHT0, GL_LIGHT1}) {
        EXPECT_TRUE(glIsEnabled(cap)) << "capability 0x" << std::hex << cap;
    }
    // GL starts with GL_LESS and GL_CCW, so this check and the next fail if the build leaves
    // either setting alone.
    EXPECT_EQ(glInteger(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(glInteger(GL_FRONT_FACE), GL_CW);
    EXPECT_EQ(number(GL_FOG_START), 200.0f);
    EXPECT_EQ(number(GL_FOG_END), 600.0f);
    EXPECT_FLOAT_EQ(number(GL_FOG_DENSITY), 0.04f);
    EXPECT_EQ(glInteger(GL_FOG_HINT), GL_NICEST);

    const float ambient[4] = {0.8f, 0.8f, 0.6f, 1.0f};
    const float specular[4] = {0.8f, 0.7f, 0.6f, 1.0f};
    expectVec4(GL_LIGHT0, GL_AMBIENT, ambient, "light 0 ambient");
    expectVec4(GL_LIGHT0, GL_DIFFUSE, ambient, "light 0 diffuse");
    expectVec4(GL_LIGHT0, GL_SPECULAR, specular, "light 0 specular");
    // Both start at a value other than the one expected, so a query that wrote nothing would fail
    // the checks below.
    float cutoff = 0.0f;
    float exponent = -1.0f;
    glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &cutoff);
    glGetLightfv(GL_LIGHT0, GL_SPOT_EXPONENT, &exponent);
    EXPECT_EQ(cutoff, 90.0f);
    EXPECT_EQ(exponent, 0.0f);

    EXPECT_EQ(glInteger(GL_LIGHT_MODEL_LOCAL_VIEWER), 1);
    GLint envMode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    EXPECT_EQ(envMode, GL_MODULATE) << "the reflection load's GL_DECAL must not survive";
    EXPECT_EQ(glInteger(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(glInteger(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(stateDisciplineViolations(), "");
    EXPECT_TRUE(glIsList(world.treeList));
    EXPECT_EQ(glErrorNow(), unsigned(GL_NO_ERROR));
}

// The plain-data build and the full build make the same world from the same seed.
TEST_F(GlWorld, FullBuildAndDataBuildAgree) {
    World& w = world;
    w.showNormals = 1;
    buildWorldData();
    // Both builds write to the same global world, so the first result must be copied before
    // buildWorld runs.
    auto data = std::make_unique<World>(w);
    // Set again after the data build, so the 0 checked at the end can only come from buildWorld
    // clearing it.
    w.showNormals = 1;
    buildWorld();
    // Comparing bytes allows no tolerance: a float that differs in its last bit fails.
    EXPECT_EQ(0, std::memcmp(data->boats, w.boats, sizeof w.boats));
    EXPECT_EQ(0, std::memcmp(data->terrainGrid, w.terrainGrid, sizeof w.terrainGrid));
    EXPECT_EQ(0, std::memcmp(data->trees, w.trees, sizeof w.trees));
    EXPECT_EQ(0, std::memcmp(data->waterGrid, w.waterGrid, sizeof w.waterGrid));
    EXPECT_EQ(data->halfTerrainX, w.halfTerrainX);
    EXPECT_EQ(data->halfWaterZ, w.halfWaterZ);
    EXPECT_EQ(w.showNormals, 0);
}

// Each drawing step leaves the discipline, the stacks and its documented last material behind.
TEST_F(GlWorld, DrawingStepsKeepTheStateDiscipline) {
    World& w = world;
    // Slots 0, 3, 6 and so on are filled, so the shells are spread through the array and not
    // packed at its start.
    for (int n = 0; n < w.shellSlots; n += 3) {
        w.shells[n] = Shell{float(10 + n), 6.0f, 40.0f, 0, 0, 0, 0.08f, float(n * 10), 1, 0};
    }
    w.boats[w.selectedBoat].heading = 270.0f;
    struct Case {
        const char* name;
        void (*draw)();
        float ambient[4];
    };
    const Case cases[] = {
        {"drawTrees", drawTrees, {0.03f, 0.2f, 0.0f, 1.0f}},
        {"drawShells", drawShells, {0.1f, 0.1f, 0.1f, 1.0f}},
        {"drawCompass", drawCompass, {0.03f, 0.2f, 0.6f, 1.0f}},
    };
    glLoadIdentity();
    // With a matrix other than the identity, a step that ends in glLoadIdentity instead of
    // restoring the caller's matrix is caught below, even if its stack depth is right.
    glTranslatef(0.0f, -5.0f, -60.0f);
    for (const Case& c : cases) {
        const StackDepths before = stackDepths();
        float modelviewBefore[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelviewBefore);
        c.draw();
        EXPECT_EQ(stateDisciplineViolations(), "") << c.name;
        EXPECT_TRUE(stackDepths() == before) << c.name;
        float modelviewAfter[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelviewAfter);
        for (int k = 0; k < 16; ++k) {
            // Exact equality is right here: popping the stack brings back the saved matrix bit for
            // bit, while undoing a move with the opposite move could leave rounding errors.
            EXPECT_EQ(modelviewAfter[k], modelviewBefore[k]) << c.name << " modelview " << k;
        }
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << c.name;
        float ambient[4] = {};
        glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(ambient[k], c.ambient[k]) << c.name << " last material " << k;
        }
        EXPECT_EQ(glErrorNow(), unsigned(GL_NO_ERROR)) << c.name;
    }
    glLoadIdentity();
}

// Something right in front of the viewer, then the compass: the compass shows over it.
TEST_F(GlWorld, CompassIsDrawnOverEverything) {
    // Fog stays off until the compass is drawn, and lighting is off for the quad alone, so its red
    // reaches the frame buffer unmixed.
    glDisable(GL_FOG);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glColor3f(1.0f, 0.0f, 0.0f);
    // One unit ahead, half the view's height is about 0.47 and half its width about 0.70, so a
    // quad reaching 5 each way fills the window. It is nearer than the compass at 10, which an
    // ordinary depth test would therefore hide. The corners run clockwise, matching the front face
    // the build sets.
    glBegin(GL_QUADS);
    glVertex3f(-5.0f, -5.0f, -1.0f);
    glVertex3f(-5.0f, 5.0f, -1.0f);
    glVertex3f(5.0f, 5.0f, -1.0f);
    glVertex3f(5.0f, -5.0f, -1.0f);
    glEnd();
    glEnable(GL_LIGHTING);
    drawCompass();
    glFinish();
    glEnable(GL_FOG);

    // The compass centre, 4 up and 10 ahead, seen through the 50-degree projection of 600 x 400.
    const int compassY = 200 + int(200.0 * 4.0 / (10.0 * 0.46630766));
    // The offset is int(171.56) = 171, so compassY is 371, and this reads the middle column three
    // rows below the centre.
    const auto base = readPixel(300, compassY - 3);
    // Same row, 270 pixels to the left. Red here shows that the quad was really drawn and that the
    // compass did not cover the whole window.
    const auto beside = readPixel(30, compassY);
    EXPECT_EQ(beside[0], 255) << "the near quad is red away from the compass";
    EXPECT_EQ(beside[2], 0);
    EXPECT_GT(base[2], base[0]) << "compass blue over the red quad: " << int(base[0]) << ","
                                << int(base[1]) << "," << int(base[2]);
    EXPECT_EQ(glErrorNow(), unsigned(GL_NO_ERROR));
}

// Every rebuild replaces its five textures and its tree list; nothing older stays alive. The
// count of rebuilds can be raised with SELVANE_REBUILDS for a long soak.
TEST_F(GlWorld, RebuildsLeaveNoObjectsBehind) {
    long rebuilds = 100;
    if (const char* text = std::getenv("SELVANE_REBUILDS")) {
        // Text that is not a number parses as 0 and becomes 10. Fewer than 10 would never reach
        // the rebuild where the memory baseline is taken, leaving it at 0.
        rebuilds = std::max(10L, std::strtol(text, nullptr, 10));
    }
    // Textures are compared with this starting count, so others living in the context do no harm.
    // Lists must be exactly one, the tree list.
    const int textures = liveNames(isTexture, highestName());
    const int lists = liveNames(isList, highestName());
    EXPECT_EQ(lists, 1);
    long residentAfter10 = 0;
    for (long n = 1; n <= rebuilds; ++n) {
        buildWorld();
        // Memory first claimed during the first ten rebuilds is part of the baseline and does not
        // count as growth.
        if (n == 10) {
            residentAfter10 = residentKiB();
        }
    }
    const long residentAfterAll = residentKiB();
    // The highest name is read afresh, so the search bound follows the names if rebuilding has
    // moved them up.
    const int texturesAfter = liveNames(isTexture, highestName());
    const int listsAfter = liveNames(isList, highestName());
    std::printf("rebuilds %ld: resident %ld KiB after 10, %ld KiB after %ld; live textures %d -> "
                "%d, display lists %d -> %d\n",
                rebuilds, residentAfter10, residentAfterAll, rebuilds, textures, texturesAfter,
                lists, listsAfter);
    EXPECT_EQ(texturesAfter, textures);
    EXPECT_EQ(listsAfter, lists);
    EXPECT_EQ(glErrorNow(), unsigned(GL_NO_ERROR));
    EXPECT_EQ(stateDisciplineViolations(), "");
#ifndef SELVANE_SANITIZED
    // The sanitizers hold freed memory back, so resident size is only meaningful without them.
    EXPECT_LT(residentAfterAll - residentAfter10, 8 * 1024L) << "resident memory grew";
#endif
}
