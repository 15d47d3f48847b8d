// The overcast program's scene: the same sky and terrain without the sun sphere, and its grey
// fog colours.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include "gl_context.h"
#include "gl_scene_setup.h"
#include "render/terrain_draw.h"
#include "render/view_volume.h"
#include "world/variant.h"

namespace {

bool sunYellow(const uint8_t* p) {
    return p[0] > 200 && p[1] > 200 && p[2] < 80;
}

using OvercastScene = CalmScene;

} // namespace

TEST_F(OvercastScene, NoSunSphereWhereTheSunStands) {
    ASSERT_FALSE(drawSun);
    // The view of the selvane test in which the sun fills the centre of the picture.
    world.cameraMode = 7;
    placeSelectedBoat(2.0f, 2.6f, -13.0f, 0.0f);
    drawEnvironmentFrame();
    const std::vector<uint8_t> frame = readFrame(600, 400);
    int yellow = 0;
    for (int y = 170; y < 230; ++y) {
        for (int x = 270; x < 330; ++x) {
            yellow += sunYellow(&frame[(size_t(y) * 600 + x) * 4]) ? 1 : 0;
        }
    }
    EXPECT_EQ(yellow, 0);
    EXPECT_EQ(glErrorNow(), 0u);
}

TEST_F(OvercastScene, SkyIsTheDomeAloneAndNothingGlows) {
    beginFrame();
    // The dome's 100 strips of 200 vertices, 198 triangles each, and no sphere, with nothing
    // left out for lying outside the view.
    cullHiddenGeometry = false;
    EXPECT_EQ(primitivesOf(drawSkyAndSun) - primitivesOf(drawTerrain), 100u * 198u);
    cullHiddenGeometry = true;
    // The emission reset after the sun's place runs without the sun.
    float emission[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glGetMaterialfv(GL_FRONT, GL_EMISSION, emission);
    EXPECT_EQ(emission[0], 0.0f);
    EXPECT_EQ(emission[1], 0.0f);
    EXPECT_EQ(emission[2], 0.0f);
    EXPECT_EQ(stateDisciplineViolations(), "");
}
