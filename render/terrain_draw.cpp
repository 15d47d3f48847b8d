// Draws the terrain: textured, vertex-coloured strips with an underwater shimmer and a skirt.
// Reads the World, writes none of it, and leaves the GL state as it found it.
#include "render/terrain_draw.h"

#include <GL/gl.h>

#include <cmath>

#include "render/textures.h"
#include "world/world.h"

namespace {

constexpr float skirtReach = 250.0f; // world units beyond the grid edge

void terrainVertex(const TerrainCell& c, float x, float z, float s, float t, int frameCount) {
    const float shimmer = terrainShimmer(c.height, c.phase, frameCount);
    glColor3f(c.color.r + shimmer, c.color.g + shimmer, c.color.b + shimmer);
    glNormal3f(c.normal.x, c.normal.y, c.normal.z);
    glTexCoord2f(s, t);
    glVertex3f(x, c.height, z);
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
    static const float material[4] = {0.6f, 0.55f, 0.45f, 1.0f};

    glPushMatrix();
    bindObjectLinear(Seabed);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    // Colour tracking lets the per-vertex colours stand for ambient and diffuse.
    glEnable(GL_COLOR_MATERIAL);
    glMaterialfv(GL_FRONT, GL_AMBIENT, material);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, material);
    glMaterialfv(GL_FRONT, GL_SPECULAR, material);
    glMaterialf(GL_FRONT, GL_SHININESS, 10.0f);

    for (int i = 0; i + 1 < n; ++i) {
        const float xa = terrainSkirtCoordinate(i, n, w.terrainSpacing, w.halfTerrainX);
        const float xb = terrainSkirtCoordinate(i + 1, n, w.terrainSpacing, w.halfTerrainX);
        const float sa = terrainTexCoord(i, n);
        const float sb = terrainTexCoord(i + 1, n);
        glBegin(GL_TRIANGLE_STRIP);
        for (int j = 0; j < n; ++j) {
            const float z = terrainSkirtCoordinate(j, n, w.terrainSpacing, w.halfTerrainZ);
            const float t = terrainTexCoord(j, n);
            terrainVertex(w.terrainGrid[i][j], xa, z, sa, t, w.frameCount);
            terrainVertex(w.terrainGrid[i + 1][j], xb, z, sb, t, w.frameCount);
        }
        glEnd();
    }

    disableTexturing();
    glDisable(GL_CULL_FACE);
    glDisable(GL_COLOR_MATERIAL);
    glPopMatrix();
}
