// Draws the water surface and its skirt, the border markers and the normals overlay. Reads the
// World, writes none of it, and leaves the GL state as it found it.
#include "render/water_draw.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cmath>

#include "render/material.h"
#include "render/textures.h"
#include "render/view_read.h"
#include "render/view_volume.h"
#include "world/world.h"

namespace {

constexpr float skirtStep = 50.0f;                       // world units per skirt step
constexpr int skirtSteps = 30;                           // skirt steps on every side of the grid
constexpr int maxPoints = gridCapacity + 2 * skirtSteps; // surface points per side at most
constexpr int runJoinGap = 2;   // hidden quads worth drawing rather than starting a new draw
constexpr int flushStrips = 50; // strips submitted between two flushes

struct SurfacePoint {
    float height; // world y
    Vec3 normal;
};

SurfacePoint surfacePoint(const World& w, int a, int b) {
    if (!waterPointInside(a, b, w.waterSize)) {
        return {0.0f, {0.0f, 1.0f, 0.0f}};
    }
    const WaterCell& c = w.waterGrid[a][b];
    return {c.height / w.heightScale, c.normal};
}

struct Rgba {
    float c[4];
};

// The colour of the vertex pair at (a, b): the shade of that point, or plain outside the grid.
Rgba pairColour(const World& w, int a, int b) {
    const float shade = waterPointInside(a, b, w.waterSize) ? w.waterGrid[a][b].shade : 1.0f;
    return {{0.28f * shade, 0.33f * shade, 1.0f * shade, 0.45f}};
}

struct SurfaceVertex {
    float color[4];
    float normal[3];
    float position[3];
};

SurfaceVertex surfaceVertex(const World& w, int a, int b, const Rgba& colour) {
    const int n = w.waterSize;
    const SurfacePoint p = surfacePoint(w, a, b);
    return {{colour.c[0], colour.c[1], colour.c[2], colour.c[3]},
            {p.normal.x, p.normal.y, p.normal.z},
            {waterSkirtCoordinate(a, n, w.waterSpacing, w.halfWaterX), p.height,
             waterSkirtCoordinate(b, n, w.waterSpacing, w.halfWaterZ)}};
}

// Per frame: the outcode of every surface point, [a + skirtSteps][b + skirtSteps]; one strip's
// vertices, refilled for each run (GL copies client arrays when a draw is made); the runs.
uint8_t surfaceCodes[maxPoints + 1][maxPoints];
SurfaceVertex stripVertices[2 * maxPoints];
StripRun stripRuns[maxPoints / 2 + 1];

void computeSurfaceCodes(const World& w, const ViewVolume& view) {
    const int n = w.waterSize;
    const int points = n + 2 * skirtSteps;
    for (int row = 0; row <= points; ++row) {
        const int a = row - skirtSteps;
        const float x = waterSkirtCoordinate(a, n, w.waterSpacing, w.halfWaterX);
        for (int col = 0; col < points; ++col) {
            const int b = col - skirtSteps;
            surfaceCodes[row][col] =
                outcode(view, x, surfacePoint(w, a, b).height,
                        waterSkirtCoordinate(b, n, w.waterSpacing, w.halfWaterZ));
        }
    }
}

// The vertex pairs of one run of strip a: A at (a, b), then B at (a + 1, b), one colour each.
void fillSurfaceRun(const World& w, int a, const StripRun& run) {
    for (int p = run.firstPair; p < run.firstPair + run.pairCount; ++p) {
        const int b = p - skirtSteps;
        const Rgba colour = pairColour(w, a, b);
        stripVertices[2 * p] = surfaceVertex(w, a, b, colour);
        stripVertices[2 * p + 1] = surfaceVertex(w, a + 1, b, colour);
    }
}

} // namespace

float waterSkirtCoordinate(int k, int n, float spacing, float half) {
    if (k <= 0) {
        return float(k) * skirtStep - half;
    }
    if (k <= n - 1) {
        return float(k) * spacing - half;
    }
    return float(k - n) * skirtStep + half;
}

bool waterPointInside(int a, int b, int n) {
    return a >= 1 && a <= n - 1 && b >= 1 && b <= n - 1;
}

float waterTexturePulse(int frameCount) {
    return float(0.49 * std::sin(double(frameCount) / 150.0) + 0.5);
}

void drawWater() {
    const World& w = world;
    const int n = w.waterSize;
    static const Material water = {
        {0.28f, 0.33f, 1.0f, 0.2f}, {0.5f, 0.55f, 1.0f, 0.8f}, {1.0f, 1.0f, 1.0f, 1.0f}, 50.0f};

    // The reflection's scale pulses slowly, so the sky seems to move on the water.
    const float pulse = waterTexturePulse(w.frameCount);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glScalef(pulse, pulse, pulse);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    bindSphereMapped(SkyReflection);
    // Translucent, and hiding nothing drawn after it.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glEnable(GL_COLOR_MATERIAL);
    setMaterial(water);

    // The surface goes as vertex arrays, strip by strip, leaving out the runs of each strip
    // that lie wholly outside the view. The strips keep their order, so the blending of the
    // translucent surface over itself is unchanged.
    const int points = n + 2 * skirtSteps; // points along b; strips along a
    computeSurfaceCodes(w, currentViewVolume());
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glColorPointer(4, GL_FLOAT, sizeof(SurfaceVertex), stripVertices[0].color);
    glNormalPointer(GL_FLOAT, sizeof(SurfaceVertex), stripVertices[0].normal);
    glVertexPointer(3, GL_FLOAT, sizeof(SurfaceVertex), stripVertices[0].position);
    for (int row = 0; row < points; ++row) {
        const int runCount = visibleStripRuns(surfaceCodes[row], surfaceCodes[row + 1], points,
                                              runJoinGap, stripRuns);
        for (int r = 0; r < runCount; ++r) {
            fillSurfaceRun(w, row - skirtSteps, stripRuns[r]);
            glDrawArrays(GL_TRIANGLE_STRIP, 2 * stripRuns[r].firstPair, 2 * stripRuns[r].pairCount);
        }
        // Every so many strips the rasteriser threads get what is submitted so far, so that
        // they work while the rest of the surface is submitted.
        if (row % flushStrips == flushStrips - 1) {
            glFlush();
        }
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // Arrays leave the current colour and normal as they were; give them the values of the
    // surface's last vertex, as a vertex-by-vertex drawing would leave them.
    const int last = n + skirtSteps - 1;
    const SurfaceVertex end = surfaceVertex(w, last + 1, last, pairColour(w, last, last));
    glColor4fv(end.color);
    glNormal3fv(end.normal);

    glDisable(GL_COLOR_MATERIAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    disableTexturing();
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void drawNormals() {
    const World& w = world;
    const int n = w.waterSize;
    glPushMatrix();
    glEnable(GL_COLOR_MATERIAL);
    glBegin(GL_LINES);
    for (int a = 1; a <= n - 1; ++a) {
        for (int b = 1; b <= n - 1; ++b) {
            const WaterCell& c = w.waterGrid[a][b];
            const float x = float(a) * w.waterSpacing - w.halfWaterX;
            const float y = c.height / w.heightScale;
            const float z = float(b) * w.waterSpacing - w.halfWaterZ;
            glColor4f(0.0f, 0.8f, 0.0f, 1.0f);
            glVertex3f(x, y, z);
            glVertex3f(x + 0.5f * c.normal.x, y + 0.5f * c.normal.y, z + 0.5f * c.normal.z);
        }
    }
    glEnd();
    glDisable(GL_COLOR_MATERIAL);
    glPopMatrix();
}

void drawBorderMarkers() {
    const World& w = world;
    const int n = w.waterSize;
    static const Material marker = {
        {0.9f, 0.13f, 0.0f, 1.0f}, {0.8f, 0.1f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 30.0f};
    const float p = 3.0f * w.waterSpacing;
    const float q = float(n - 3) * w.waterSpacing;

    // A marker wholly outside the view is left out: its sphere and the line hanging 10 units
    // below it lie within 5.1 units of the line's middle.
    const ViewVolume view = currentViewVolume();
    auto markerAt = [&view](float x, float y, float z) {
        if (sphereOutside(view, x, y - 5.0f, z, 5.1f)) {
            return;
        }
        glPushMatrix();
        glTranslatef(x, y, z);
        drawMarker();
        glPopMatrix();
    };

    glPushMatrix();
    setMaterial(marker);
    for (int k = 0; k < n; k = int(float(k) + w.markerStep)) {
        const float along = float(k) * w.waterSpacing;
        markerAt(p - w.halfWaterX, w.waterGrid[3][k].height / w.heightScale, along - w.halfWaterZ);
        markerAt(q - w.halfWaterX, w.waterGrid[n - 3][k].height / w.heightScale,
                 along - w.halfWaterZ);
        markerAt(along - w.halfWaterX, w.waterGrid[k][3].height / w.heightScale, p - w.halfWaterZ);
        markerAt(along - w.halfWaterX, w.waterGrid[k][n - 3].height / w.heightScale,
                 q - w.halfWaterZ);
    }
    glPopMatrix();
}

void drawMarker() {
    glutSolidSphere(0.08, 10, 10);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glEnable(GL_COLOR_MATERIAL);
    glColor4f(1.0f, 0.0f, 0.0f, 0.1f);
    glBegin(GL_LINES);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, -10.0f, 0.0f);
    glEnd();
    glDisable(GL_COLOR_MATERIAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glPopAttrib();
}
