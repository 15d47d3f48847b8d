// Draws the water surface and its skirt, the border markers and the normals overlay. Reads the
// World, writes none of it, and leaves the GL state as it found it.
#include "render/water_draw.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cmath>

#include "render/textures.h"
#include "world/world.h"

namespace {

constexpr float skirtStep = 50.0f; // world units per skirt step
constexpr int skirtSteps = 30;     // skirt steps on every side of the grid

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
    static const float ambient[4] = {0.28f, 0.33f, 1.0f, 0.2f};
    static const float diffuse[4] = {0.5f, 0.55f, 1.0f, 0.8f};
    static const float specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};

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
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 50.0f);

    for (int a = -skirtSteps; a < n + skirtSteps; ++a) {
        const float xa = waterSkirtCoordinate(a, n, w.waterSpacing, w.halfWaterX);
        const float xb = waterSkirtCoordinate(a + 1, n, w.waterSpacing, w.halfWaterX);
        glBegin(GL_TRIANGLE_STRIP);
        for (int b = -skirtSteps; b < n + skirtSteps; ++b) {
            const float z = waterSkirtCoordinate(b, n, w.waterSpacing, w.halfWaterZ);
            const float shade = waterPointInside(a, b, n) ? w.waterGrid[a][b].shade : 1.0f;
            glColor4f(0.28f * shade, 0.33f * shade, 1.0f * shade, 0.45f);
            const SurfacePoint pa = surfacePoint(w, a, b);
            glNormal3f(pa.normal.x, pa.normal.y, pa.normal.z);
            glVertex3f(xa, pa.height, z);
            const SurfacePoint pb = surfacePoint(w, a + 1, b);
            glNormal3f(pb.normal.x, pb.normal.y, pb.normal.z);
            glVertex3f(xb, pb.height, z);
        }
        glEnd();
    }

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
    static const float ambient[4] = {0.9f, 0.13f, 0.0f, 1.0f};
    static const float diffuse[4] = {0.8f, 0.1f, 0.0f, 1.0f};
    static const float specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float p = 3.0f * w.waterSpacing;
    const float q = float(n - 3) * w.waterSpacing;

    auto markerAt = [](float x, float y, float z) {
        glPushMatrix();
        glTranslatef(x, y, z);
        drawMarker();
        glPopMatrix();
    };

    glPushMatrix();
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 30.0f);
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
