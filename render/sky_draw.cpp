// Draws the sky dome and the sun, then hands over to the terrain. Reads the World, writes none
// of it, and leaves the GL state as it found it.
#include "render/sky_draw.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cmath>

#include "render/material.h"
#include "render/terrain_draw.h"
#include "render/textures.h"
#include "render/view_read.h"
#include "render/view_volume.h"
#include "world/variant.h"
#include "world/world.h"

namespace {

constexpr int domeHalfCells = 50;     // cells each way from the centre
constexpr float domeCellSize = 13.0f; // world units per dome cell

constexpr int domeSide = 2 * domeHalfCells; // strips, and vertex pairs per strip
constexpr int runJoinGap = 2; // hidden quads worth drawing rather than starting a new draw

struct DomeVertex {
    float texCoord[2];
    float position[3];
};

// The dome never changes: its strips are computed once, strip after strip, and only the runs
// in view are drawn. Its texture moves by the texture matrix, not by these coordinates.
DomeVertex domeVertices[domeSide][2 * domeSide];
bool domeVerticesReady = false;
uint8_t domeCodes[domeSide + 1][domeSide]; // per frame, [i + 50][j + 50]
StripRun domeRuns[domeSide / 2 + 1];

DomeVertex domeVertex(int i, int j) {
    return {{domeTexCoord(i), domeTexCoord(j)},
            {domeCellSize * float(i), domeHeight(i, j), domeCellSize * float(j)}};
}

void computeDomeVertices() {
    for (int i = -domeHalfCells; i < domeHalfCells; ++i) {
        for (int j = -domeHalfCells; j < domeHalfCells; ++j) {
            const int strip = i + domeHalfCells;
            const int pair = j + domeHalfCells;
            domeVertices[strip][2 * pair] = domeVertex(i, j);
            domeVertices[strip][2 * pair + 1] = domeVertex(i + 1, j);
        }
    }
    domeVerticesReady = true;
}

void drawDome() {
    if (!domeVerticesReady) {
        computeDomeVertices();
    }
    const ViewVolume view = currentViewVolume();
    for (int i = -domeHalfCells; i <= domeHalfCells; ++i) {
        for (int j = -domeHalfCells; j < domeHalfCells; ++j) {
            domeCodes[i + domeHalfCells][j + domeHalfCells] =
                outcode(view, domeCellSize * float(i), domeHeight(i, j), domeCellSize * float(j));
        }
    }
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    for (int strip = 0; strip < domeSide; ++strip) {
        const int runCount = visibleStripRuns(domeCodes[strip], domeCodes[strip + 1], domeSide,
                                              runJoinGap, domeRuns);
        if (runCount == 0) {
            continue;
        }
        glTexCoordPointer(2, GL_FLOAT, sizeof(DomeVertex), domeVertices[strip][0].texCoord);
        glVertexPointer(3, GL_FLOAT, sizeof(DomeVertex), domeVertices[strip][0].position);
        for (int r = 0; r < runCount; ++r) {
            glDrawArrays(GL_TRIANGLE_STRIP, 2 * domeRuns[r].firstPair, 2 * domeRuns[r].pairCount);
        }
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // Arrays leave the current texture coordinate as it was; give it the last vertex's.
    glTexCoord2fv(domeVertices[domeSide - 1][2 * domeSide - 1].texCoord);
    // Hands the dome to the rasteriser threads now, so they fill it in while the terrain is
    // still being submitted.
    glFlush();
}

void drawSunSphere() {
    static const float yellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    static const Material sun = {
        {1.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f}, 0.0f};
    glMaterialfv(GL_FRONT, GL_EMISSION, yellow);
    setMaterial(sun);
    glPushMatrix();
    glTranslatef(sunPosition[0], sunPosition[1], sunPosition[2]);
    glutSolidSphere(4.0, 20, 20);
    glPopMatrix();
}

} // namespace

float domeHeight(int i, int j) {
    // Highest over the centre, sinking 0.2 per cell of distance towards the rim.
    return float(30.0 - 0.2 * std::sqrt(double(i) * i + double(j) * j));
}

float domeTexCoord(int i) {
    return float(i) / 80.0f;
}

SkyDrift skyDrift(int frameCount) {
    return {float(frameCount) / 1600.0f, float(frameCount) / 2500.0f};
}

void drawSkyAndSun() {
    const World& w = world;

    // The dome shows its texture unlit; seen from below, so its front faces are culled.
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glCullFace(GL_FRONT);
    glEnable(GL_CULL_FACE);
    glDisable(GL_COLOR_MATERIAL);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    bindObjectLinear(SkyDome);

    const SkyDrift drift = skyDrift(w.frameCount);
    glPushMatrix();
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glTranslatef(drift.s, drift.t, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glNormal3f(0.0f, -1.0f, 0.0f);
    drawDome();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    disableTexturing();

    glCullFace(GL_BACK);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (drawSun) {
        drawSunSphere();
    }
    // Nothing drawn later glows.
    static const float noEmission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT, GL_EMISSION, noEmission);
    glDisable(GL_CULL_FACE);
    glEnable(GL_FOG);

    drawTerrain();
}
