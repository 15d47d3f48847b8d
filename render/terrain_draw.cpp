// Draws the terrain: textured, vertex-coloured strips with an underwater shimmer and a skirt.
// Reads the World, writes none of it, and leaves the GL state as it found it.
#include "render/terrain_draw.h"

#include <GL/gl.h>

#include <cmath>

#include "render/material.h"
#include "render/textures.h"
#include "render/view_read.h"
#include "render/view_volume.h"
#include "world/world.h"

namespace {

constexpr float skirtReach = 250.0f; // world units beyond the grid edge
constexpr int runJoinGap = 2;        // hidden quads worth drawing rather than starting a new draw

struct TerrainVertex {
    float color[3];
    float normal[3];
    float texCoord[2];
    float position[3];
};

// Per frame: the outcode of every terrain point; one strip's vertices, refilled for each run
// (GL copies client arrays when a draw is made); the runs of the strip.
uint8_t pointCodes[gridCapacity][gridCapacity];
TerrainVertex stripVertices[2 * gridCapacity];
StripRun stripRuns[gridCapacity / 2 + 1];

TerrainVertex terrainVertex(const World& w, int i, int j) {
    const int n = w.terrainSize;
    const TerrainCell& c = w.terrainGrid[i][j];
    const float shimmer = terrainShimmer(c.height, c.phase, w.frameCount);
    return {{c.color.r + shimmer, c.color.g + shimmer, c.color.b + shimmer},
            {c.normal.x, c.normal.y, c.normal.z},
            {terrainTexCoord(i, n), terrainTexCoord(j, n)},
            {terrainSkirtCoordinate(i, n, w.terrainSpacing, w.halfTerrainX), c.height,
             terrainSkirtCoordinate(j, n, w.terrainSpacing, w.halfTerrainZ)}};
}

void computePointCodes(const World& w, const ViewVolume& view) {
    const int n = w.terrainSize;
    for (int i = 0; i < n; ++i) {
        const float x = terrainSkirtCoordinate(i, n, w.terrainSpacing, w.halfTerrainX);
        for (int j = 0; j < n; ++j) {
            pointCodes[i][j] =
                outcode(view, x, w.terrainGrid[i][j].height,
                        terrainSkirtCoordinate(j, n, w.terrainSpacing, w.halfTerrainZ));
        }
    }
}

// The vertex pairs of one run of strip i: A for cell [i][j], then B for cell [i + 1][j].
void fillStripRun(const World& w, int i, const StripRun& run) {
    for (int j = run.firstPair; j < run.firstPair + run.pairCount; ++j) {
        stripVertices[2 * j] = terrainVertex(w, i, j);
        stripVertices[2 * j + 1] = terrainVertex(w, i + 1, j);
    }
}

} // namespace

float terrainShimmer(float height, float phase, int frameCount) {
    if (!(height < 0.0f)) {
        return 0.0f;
    }
    return float(0.13 * std::sin(double(phase) + double(frameCount) * 0.25));
}

float terrainSkirtCoordinate(int k, int n, float spacing, float half) {
    if (k == 0) {
        return -skirtReach - half;
    }
    if (k == n - 1) {
        return skirtReach + half;
    }
    return float(k) * spacing - half;
}

float terrainTexCoord(int k, int n) {
    double index = k;
    if (k == 0) {
        index = -skirtReach;
    } else if (k == n - 1) {
        index = skirtReach;
    }
    return float(index / n / 0.2);
}

void drawTerrain() {
    const World& w = world;
    const int n = w.terrainSize;
    static const Material material = {
        {0.6f, 0.55f, 0.45f, 1.0f}, {0.6f, 0.55f, 0.45f, 1.0f}, {0.6f, 0.55f, 0.45f, 1.0f}, 10.0f};

    glPushMatrix();
    bindObjectLinear(Seabed);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    // Colour tracking lets the per-vertex colours stand for ambient and diffuse.
    glEnable(GL_COLOR_MATERIAL);
    setMaterial(material);

    // The strips go as vertex arrays, leaving out the runs that lie wholly outside the view.
    computePointCodes(w, currentViewVolume());
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glColorPointer(3, GL_FLOAT, sizeof(TerrainVertex), stripVertices[0].color);
    glNormalPointer(GL_FLOAT, sizeof(TerrainVertex), stripVertices[0].normal);
    glTexCoordPointer(2, GL_FLOAT, sizeof(TerrainVertex), stripVertices[0].texCoord);
    glVertexPointer(3, GL_FLOAT, sizeof(TerrainVertex), stripVertices[0].position);
    for (int i = 0; i + 1 < n; ++i) {
        const int runCount =
            visibleStripRuns(pointCodes[i], pointCodes[i + 1], n, runJoinGap, stripRuns);
        for (int r = 0; r < runCount; ++r) {
            fillStripRun(w, i, stripRuns[r]);
            glDrawArrays(GL_TRIANGLE_STRIP, 2 * stripRuns[r].firstPair, 2 * stripRuns[r].pairCount);
        }
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // Arrays leave the current values as they were; give them those of the last vertex, cell
    // [n - 1][n - 1], as a vertex-by-vertex drawing would leave them (with colour tracking still
    // on, so the material follows as well).
    const TerrainVertex end = terrainVertex(w, n - 1, n - 1);
    glColor3fv(end.color);
    glNormal3fv(end.normal);
    glTexCoord2fv(end.texCoord);
    // Hands the terrain to the rasteriser threads while the objects after it are submitted.
    glFlush();

    disableTexturing();
    glDisable(GL_CULL_FACE);
    glDisable(GL_COLOR_MATERIAL);
    glPopMatrix();
}
