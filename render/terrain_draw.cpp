// Draws the terrain: textured, vertex-coloured strips with an underwater shimmer and a skirt.
// Reads the World, writes none of it, and leaves the GL state as it found it.
#include "render/terrain_draw.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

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

// Per frame: the outcode of every terrain point; the vertices of the points that are drawn, each
// once, at i n + j; which of them are filled; the runs of one strip; and the index list that
// draws every run of every strip as one strip.
uint8_t pointCodes[gridCapacity][gridCapacity];
TerrainVertex terrainVertices[gridCapacity * gridCapacity];
uint8_t vertexFilled[gridCapacity * gridCapacity];
StripRun stripRuns[gridCapacity / 2 + 1];
constexpr int indexCapacity = (gridCapacity - 1) * (2 * gridCapacity + 2 * (gridCapacity / 2 + 1));
GLuint stripIndices[indexCapacity];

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
                cullHiddenGeometry
                    ? outcode(view, x, w.terrainGrid[i][j].height,
                              terrainSkirtCoordinate(j, n, w.terrainSpacing, w.halfTerrainZ))
                    : 0;
        }
    }
}

// Fills vertex [i][j] unless this frame has filled it already.
void fillVertex(const World& w, int i, int j) {
    const int k = i * w.terrainSize + j;
    if (!vertexFilled[k]) {
        terrainVertices[k] = terrainVertex(w, i, j);
        vertexFilled[k] = 1;
    }
}

// Appends one run of strip i, the pairs A for cell [i][j] and B for cell [i + 1][j], to the
// index list. A run after the first is joined to the one before by repeating the last index
// before it and its own first index: the four triangles this makes have two equal corners, so
// they cover no pixel, and each run still starts at an even place, which keeps its winding.
int appendStripRun(const World& w, int i, const StripRun& run, int count) {
    const int n = w.terrainSize;
    const GLuint first = GLuint(i * n + run.firstPair);
    if (count > 0) {
        stripIndices[count] = stripIndices[count - 1];
        stripIndices[count + 1] = first;
        count += 2;
    }
    for (int j = run.firstPair; j < run.firstPair + run.pairCount; ++j) {
        fillVertex(w, i, j);
        fillVertex(w, i + 1, j);
        stripIndices[count] = GLuint(i * n + j);
        stripIndices[count + 1] = GLuint((i + 1) * n + j);
        count += 2;
    }
    return count;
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

    // The strips go as one indexed strip over vertices shared by neighbouring strips, so each
    // is transformed and lit once, leaving out the runs that lie wholly outside the view.
    computePointCodes(w, currentViewVolume());
    std::memset(vertexFilled, 0, size_t(n) * size_t(n));
    int indexCount = 0;
    for (int i = 0; i + 1 < n; ++i) {
        const int runCount =
            visibleStripRuns(pointCodes[i], pointCodes[i + 1], n, runJoinGap, stripRuns);
        for (int r = 0; r < runCount; ++r) {
            indexCount = appendStripRun(w, i, stripRuns[r], indexCount);
        }
    }
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glColorPointer(3, GL_FLOAT, sizeof(TerrainVertex), terrainVertices[0].color);
    glNormalPointer(GL_FLOAT, sizeof(TerrainVertex), terrainVertices[0].normal);
    glTexCoordPointer(2, GL_FLOAT, sizeof(TerrainVertex), terrainVertices[0].texCoord);
    glVertexPointer(3, GL_FLOAT, sizeof(TerrainVertex), terrainVertices[0].position);
    if (indexCount > 0) {
        // The lowest index is the first run's first; the highest is the last run's last.
        glDrawRangeElements(GL_TRIANGLE_STRIP, stripIndices[0], stripIndices[indexCount - 1],
                            indexCount, GL_UNSIGNED_INT, stripIndices);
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
