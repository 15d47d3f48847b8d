// A built world made calm and known for the scene's GL tests: flat water, a flat seabed, the
// selected boat where a test puts it. Frames are drawn here without swapping, so the back buffer
// can be read afterwards.
#pragma once

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include "app/frame_draw.h"
#include "gen/world_build.h"
#include "gl_context.h"
#include "render/sky_draw.h"
#include "render/water_draw.h"
#include "world/world.h"

// After buildWorld (textures, fixed render state), flattens the water and the seabed so that
// pictures do not depend on the generated island or on ripples.
inline void prepareCalmScene() {
    buildWorld();
    World& w = world;
    for (int a = 0; a < w.waterSize; ++a) {
        for (int b = 0; b < w.waterSize; ++b) {
            WaterCell& c = w.waterGrid[a][b];
            c.height = 0.0f;
            c.velocity = 0.0f;
            c.shade = 1.0f;
            c.normal = {0.0f, 1.0f, 0.0f};
        }
    }
    for (int i = 0; i < w.terrainSize; ++i) {
        for (int j = 0; j < w.terrainSize; ++j) {
            TerrainCell& c = w.terrainGrid[i][j];
            c.height = -3.0f;
            c.normal = {0.0f, 1.0f, 0.0f};
            c.color = {0.5f, 0.45f, 0.35f};
            c.phase = float((i * 7 + j) % 500);
        }
    }
    w.frameCount = 0;
    w.showNormals = 0;
}

// A fixture for the scene's GL tests: the context, and a calm built world.
class CalmScene : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureGlContext();
        prepareCalmScene();
        ASSERT_EQ(glErrorNow(), 0u);
    }
};

// Puts the selected boat at a world position (x, y, z) with a heading.
inline void placeSelectedBoat(float x, float y, float z, float heading) {
    World& w = world;
    Boat& b = w.boats[w.selectedBoat];
    b.x = (x + w.halfWaterX) / w.waterSpacing;
    b.z = (z + w.halfWaterZ) / w.waterSpacing;
    b.y = y * w.heightScale;
    b.heading = heading;
    b.turnRate = 0.0f;
    b.speed = 0.0f;
}

// Sky, sun, terrain and water, finished but not swapped.
inline void drawEnvironmentFrame() {
    beginFrame();
    drawSkyAndSun();
    drawWater();
    glFinish();
}

// Triangles or lines that an operation hands to GL, counted before clipping and culling.
inline unsigned primitivesOf(void (*draw)()) {
    auto genQueries = reinterpret_cast<PFNGLGENQUERIESPROC>(glutGetProcAddress("glGenQueries"));
    auto beginQuery = reinterpret_cast<PFNGLBEGINQUERYPROC>(glutGetProcAddress("glBeginQuery"));
    auto endQuery = reinterpret_cast<PFNGLENDQUERYPROC>(glutGetProcAddress("glEndQuery"));
    auto queryResult =
        reinterpret_cast<PFNGLGETQUERYOBJECTUIVPROC>(glutGetProcAddress("glGetQueryObjectuiv"));
    auto deleteQueries =
        reinterpret_cast<PFNGLDELETEQUERIESPROC>(glutGetProcAddress("glDeleteQueries"));
    if (!genQueries || !beginQuery || !endQuery || !queryResult || !deleteQueries) {
        ADD_FAILURE() << "no primitive queries in this GL";
        return 0;
    }
    GLuint q = 0;
    genQueries(1, &q);
    beginQuery(GL_PRIMITIVES_GENERATED, q);
    draw();
    endQuery(GL_PRIMITIVES_GENERATED);
    GLuint n = 0;
    queryResult(q, GL_QUERY_RESULT, &n);
    deleteQueries(1, &q);
    return n;
}
