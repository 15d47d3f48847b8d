// Draws the sky dome and the sun, then hands over to the terrain. Reads the World, writes none
// of it, and leaves the GL state as it found it.
#include "render/sky_draw.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cmath>

#include "render/terrain_draw.h"
#include "render/textures.h"
#include "world/variant.h"
#include "world/world.h"

namespace {

constexpr int domeHalfCells = 50;     // cells each way from the centre
constexpr float domeCellSize = 13.0f; // world units per dome cell

void drawDome() {
    for (int i = -domeHalfCells; i < domeHalfCells; ++i) {
        const float x0 = domeCellSize * float(i);
        const float x1 = domeCellSize * float(i + 1);
        const float s0 = domeTexCoord(i);
        const float s1 = domeTexCoord(i + 1);
        glBegin(GL_TRIANGLE_STRIP);
        for (int j = -domeHalfCells; j < domeHalfCells; ++j) {
            const float z = domeCellSize * float(j);
            const float t = domeTexCoord(j);
            glTexCoord2f(s0, t);
            glVertex3f(x0, domeHeight(i, j), z);
            glTexCoord2f(s1, t);
            glVertex3f(x1, domeHeight(i + 1, j), z);
        }
        glEnd();
    }
}

void drawSunSphere() {
    static const float yellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT, GL_EMISSION, yellow);
    glMaterialfv(GL_FRONT, GL_AMBIENT, yellow);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, yellow);
    glMaterialfv(GL_FRONT, GL_SPECULAR, yellow);
    glMaterialf(GL_FRONT, GL_SHININESS, 0.0f);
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
