// The program's frame against the literal reference frame, which draws the dome, the terrain
// and the water vertex by vertex and every object without culling: on llvmpipe the two back
// buffers must be identical byte for byte, for several seeds, ticks and camera modes.
#include <cstdint>
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/frame_draw.h"
#include "app/glut_window.h"
#include "bench/literal_scene.h"
#include "gen/world_build.h"
#include "gl_context.h"
#include "render/camera.h"
#include "render/sky_draw.h"
#include "render/water_draw.h"
#include "sim/shells.h"
#include "sim/tick.h"
#include "world/world.h"

namespace {

constexpr int width = 600;
constexpr int height = 400;

// A seeded world after some ticks, with a shell fired now and then so some are in the air.
void buildSeededWorld(const char* seed, int ticks) {
    setenv("SELVANE_SEED", seed, 1);
    buildWorld();
    unsetenv("SELVANE_SEED");
    for (int t = 0; t < ticks; ++t) {
        if (t % 30 == 0) {
            fireSelectedBoatGun();
        }
        stepSimulation();
    }
}

std::vector<uint8_t> frameOf(void (*display)()) {
    display();
    return readFrame(width, height);
}

// The first differing pixel, for the failure message.
std::string firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t differing = 0;
    size_t first = a.size();
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) {
            first = first == a.size() ? i : first;
            ++differing;
        }
    }
    if (differing == 0) {
        return "identical";
    }
    const size_t pixel = first / 4;
    return std::to_string(differing) + " bytes differ, first at x " +
           std::to_string(pixel % width) + ", y " + std::to_string(pixel / width);
}

size_t distinctColours(const std::vector<uint8_t>& frame) {
    std::vector<bool> seen(1 << 18, false);
    size_t count = 0;
    for (size_t i = 0; i + 3 < frame.size(); i += 4) {
        const unsigned key = (frame[i] >> 2) << 12 | (frame[i + 1] >> 2) << 6 | frame[i + 2] >> 2;
        if (!seen[key]) {
            seen[key] = true;
            ++count;
        }
    }
    return count;
}

struct Case {
    const char* seed;
    int ticks;
    int cameraMode;
    int showNormals;
};

const Case cases[] = {
    {"1", 0, 0, 0},
    {"1", 0, 4, 0},
    {"1", 120, 1, 0},
    {"1", 120, 8, 1},
    {"4242", 60, 0, 1},
    {"4242", 60, 1, 0},
    {"4242", 200, 2, 0},
    {"4242", 200, 3, 0},
    {"4242", 200, 4, 1},
    {"4242", 200, 5, 0},
    {"4242", 200, 6, 0},
    {"4242", 200, 7, 0},
    {"4242", 200, 8, 0},
    {"987", 333, 4, 0},
    {"987", 333, 8, 0},
    {"987", 333, 1, 1},
    // In mode 4 the eye dips under the water near tick 236 and is far above it near 79.
    {"987", 236, 4, 0},
    {"987", 79, 4, 0},
};

TEST(PictureIdentity, ProgramFrameEqualsLiteralFrame) {
    ensureGlContext();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("seed ") + c.seed + ", ticks " + std::to_string(c.ticks) +
                     ", camera mode " + std::to_string(c.cameraMode) + ", normals " +
                     std::to_string(c.showNormals));
        buildSeededWorld(c.seed, c.ticks);
        world.cameraMode = c.cameraMode;
        world.showNormals = c.showNormals;

        const std::vector<uint8_t> literal = frameOf(displayLiteralScene);
        const std::vector<uint8_t> program = frameOf(displayScene);
        // A picture, not an empty buffer: sky, sea, land and boats give many colours.
        EXPECT_GT(distinctColours(literal), 50u);
        EXPECT_TRUE(program == literal) << firstDifference(program, literal);
        EXPECT_EQ(glErrorNow(), 0u);
        EXPECT_EQ(stateDisciplineViolations(), "");
    }
}

// What a drawing step leaves behind for the steps after it: the current colour, normal and
// texture coordinate and the front material.
struct LeftState {
    float values[4 * 7 + 1];
    bool operator==(const LeftState& o) const {
        for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i) {
            if (values[i] != o.values[i]) {
                return false;
            }
        }
        return true;
    }
};

LeftState leftState() {
    LeftState s{};
    float* v = s.values;
    glGetFloatv(GL_CURRENT_COLOR, v);
    glGetFloatv(GL_CURRENT_NORMAL, v + 4);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, v + 8);
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, v + 12);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, v + 16);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, v + 20);
    glGetMaterialfv(GL_FRONT, GL_EMISSION, v + 24);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, v + 28);
    return s;
}

LeftState stateAfter(void (*draw)()) {
    glLoadIdentity();
    setCamera();
    placeLights();
    draw();
    return leftState();
}

TEST(PictureIdentity, DrawingStepsLeaveTheLiteralCurrentValues) {
    ensureGlContext();
    struct Step {
        const char* name;
        void (*program)();
        void (*literal)();
    };
    const Step steps[] = {
        {"sky, sun and terrain", drawSkyAndSun, literalDrawSkyAndSun},
        {"water", drawWater, literalDrawWater},
    };
    for (int mode : {0, 4, 8}) {
        buildSeededWorld("4242", 90);
        world.cameraMode = mode;
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(s.name) + ", camera mode " + std::to_string(mode));
            const LeftState literal = stateAfter(s.literal);
            const LeftState program = stateAfter(s.program);
            EXPECT_TRUE(program == literal);
        }
    }
    glFinish();
}

} // namespace
