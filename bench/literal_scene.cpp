// The reference frame in plain immediate mode: every strip of the dome, the terrain and the
// water is sent vertex by vertex, each value computed on the spot. Kept deliberately naive so
// that the program's drawing can be measured and checked against it; never optimise it.
#include "bench/literal_scene.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cmath>

#include "app/frame_draw.h"
#include "render/boat_draw.h"
#include "render/compass_draw.h"
#include "render/shell_draw.h"
#include "render/textures.h"
#include "render/tree_draw.h"
#include "render/view_volume.h"
#include "render/water_draw.h"
#include "world/variant.h"
#include "world/world.h"

namespace {

// A cone with its tip at 30 that falls 0.2 per index step from the centre: (0, 0) gives 30, and
// the corner (-50, -50), about 70.7 steps out, gives about 15.9.
float literalDomeHeight(int i, int j) {
    return float(30.0 - 0.2 * std::sqrt(double(i) * i + double(j) * j));
}

// Brightness added to terrain below height 0, swinging between -0.13 and 0.13 about once in 25
// frames; the cell's phase keeps neighbours from pulsing together when their phases differ.
float literalShimmer(const TerrainCell& c, int frameCount) {
    if (!(c.height < 0.0f)) {
        return 0.0f;
    }
    return float(0.13 * std::sin(double(c.phase) + double(frameCount) * 0.25));
}

// Terrain index k along one axis: the border ring stands 250 units beyond the grid edge.
float literalTerrainCoordinate(int k, int n, float spacing, float half) {
    // The outermost cells are moved outwards rather than added: index 0 lands at -250 - half
    // instead of -half, so n cells still give n coordinates.
    if (k == 0) {
        return -250.0f - half;
    }
    if (k == n - 1) {
        return 250.0f + half;
    }
    return float(k) * spacing - half;
}

// Amounts to 5 * index / n, with the border ring's index replaced by -250 or 250. For n = 100, k =
// 50 gives 2.5, k = 0 gives -12.5 and k = 99 gives 12.5.
float literalTerrainTexCoord(int k, int n) {
    double index = k;
    if (k == 0) {
        index = -250.0;
    } else if (k == n - 1) {
        index = 250.0;
    }
    return float(index / n / 0.2);
}

// Colour, normal and texture coordinates must come before glVertex3f, which emits the vertex with
// whatever is current.
void literalTerrainVertex(const TerrainCell& c, float x, float z, float s, float t,
                          int frameCount) {
    const float shimmer = literalShimmer(c, frameCount);
    glColor3f(c.color.r + shimmer, c.color.g + shimmer, c.color.b + shimmer);
    glNormal3fv(&c.normal.x);
    glTexCoord2f(s, t);
    glVertex3f(x, c.height, z);
}

// Water skirt index k along one axis: 50-unit steps outside the grid.
float literalWaterCoordinate(int k, int n, float spacing, float half) {
    if (k <= 0) {
        return float(k) * 50.0f - half;
    }
    if (k <= n - 1) {
        return float(k) * spacing - half;
    }
    // Counted from n, so k = n lies exactly on the edge at half, and k = n + 30 lies 1500 units
    // beyond it.
    return float(k - n) * 50.0f + half;
}

// Guards each read of the water grid, since the drawing loops run from -30 to n + 30. Row and
// column 0 count as outside too, so they are drawn flat.
bool literalInside(int a, int b, int n) {
    return a >= 1 && a <= n - 1 && b >= 1 && b <= n - 1;
}

void literalWaterVertex(const World& w, int a, int b, float x, float z) {
    if (literalInside(a, b, w.waterSize)) {
        const WaterCell& c = w.waterGrid[a][b];
        glNormal3fv(&c.normal.x);
        glVertex3f(x, c.height / w.heightScale, z);
    } else {
        glNormal3f(0.0f, 1.0f, 0.0f);
        glVertex3f(x, 0.0f, z);
    }
}

} // namespace

// Draws the terrain as well, at its end, so a caller must not call literalDrawTerrain again for
// the same frame.
void literalDrawSkyAndSun() {
    const World& w = world;
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    // The dome is seen from beneath, so the faces to drop are the opposite ones from the terrain,
    // whose strips have the same winding.
    glCullFace(GL_FRONT);
    glEnable(GL_CULL_FACE);
    glDisable(GL_COLOR_MATERIAL);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    bindObjectLinear(SkyDome);
    glPushMatrix();
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    // Scrolls the sky by one texture unit in 1600 frames along s and in 2500 along t.
    glTranslatef(float(w.frameCount) / 1600.0f, float(w.frameCount) / 2500.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glNormal3f(0.0f, -1.0f, 0.0f);
    for (int i = -50; i < 50; ++i) {
        glBegin(GL_TRIANGLE_STRIP);
        for (int j = -50; j < 50; ++j) {
            glTexCoord2f(float(i) / 80.0f, float(j) / 80.0f);
            glVertex3f(13.0f * float(i), literalDomeHeight(i, j), 13.0f * float(j));
            glTexCoord2f(float(i + 1) / 80.0f, float(j) / 80.0f);
            glVertex3f(13.0f * float(i + 1), literalDomeHeight(i + 1, j), 13.0f * float(j));
        }
        glEnd();
    }
    // Each matrix stack has its own push, so the mode must be switched before each pop.
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    disableTexturing();

    glCullFace(GL_BACK);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (drawSun) {
        static const float yellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
        // Emission makes the sun yellow whatever the lights do.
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
    // Material state persists: without this reset, what is drawn after the sun would glow yellow
    // too.
    static const float noEmission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT, GL_EMISSION, noEmission);
    glDisable(GL_CULL_FACE);
    // Comes after the dome and the sun, so that the terrain is drawn with fog on.
    glEnable(GL_FOG);

    literalDrawTerrain();
}

void literalDrawTerrain() {
    const World& w = world;
    const int n = w.terrainSize;
    static const float material[4] = {0.6f, 0.55f, 0.45f, 1.0f};
    glPushMatrix();
    bindObjectLinear(Seabed);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glEnable(GL_COLOR_MATERIAL);
    // With GL_COLOR_MATERIAL enabled, the properties it tracks follow glColor instead of these
    // values.
    glMaterialfv(GL_FRONT, GL_AMBIENT, material);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, material);
    glMaterialfv(GL_FRONT, GL_SPECULAR, material);
    glMaterialf(GL_FRONT, GL_SHININESS, 10.0f);
    // Each strip joins rows i and i + 1, so i stops at n - 2 to keep i + 1 inside the grid.
    // Swapping the two vertices of a pair would reverse the winding and cull the visible side.
    for (int i = 0; i <= n - 2; ++i) {
        glBegin(GL_TRIANGLE_STRIP);
        for (int j = 0; j <= n - 1; ++j) {
            const float z = literalTerrainCoordinate(j, n, w.terrainSpacing, w.halfTerrainZ);
            const float t = literalTerrainTexCoord(j, n);
            literalTerrainVertex(w.terrainGrid[i][j],
                                 literalTerrainCoordinate(i, n, w.terrainSpacing, w.halfTerrainX),
                                 z, literalTerrainTexCoord(i, n), t, w.frameCount);
            literalTerrainVertex(
                w.terrainGrid[i + 1][j],
                literalTerrainCoordinate(i + 1, n, w.terrainSpacing, w.halfTerrainX), z,
                literalTerrainTexCoord(i + 1, n), t, w.frameCount);
        }
        glEnd();
    }
    disableTexturing();
    glDisable(GL_CULL_FACE);
    glDisable(GL_COLOR_MATERIAL);
    glPopMatrix();
}

void literalDrawWater() {
    const World& w = world;
    const int n = w.waterSize;
    static const float ambient[4] = {0.28f, 0.33f, 1.0f, 0.2f};
    static const float diffuse[4] = {0.5f, 0.55f, 1.0f, 0.8f};
    static const float specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Stays between 0.01 and 0.99, so the texture scale never reaches zero or turns negative; one
    // cycle takes about 942 frames, starting from 0.5 at frame 0.
    const float s = float(0.49 * std::sin(double(w.frameCount) / 150.0) + 0.5);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glScalef(s, s, s);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    bindSphereMapped(SkyReflection);
    glEnable(GL_BLEND);
    // The translucent surface is tested against depth but not written to it, so it hides nothing
    // drawn later.
    glDepthMask(GL_FALSE);
    glEnable(GL_COLOR_MATERIAL);
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 50.0f);
    // Thirty skirt steps on either side; the last strip reaches a + 1 = n + 30.
    for (int a = -30; a <= n + 29; ++a) {
        glBegin(GL_TRIANGLE_STRIP);
        for (int b = -30; b <= n + 29; ++b) {
            // One colour serves both vertices of the pair: row a + 1 takes the shade of row a
            // here, and its own in the next strip.
            const float shade = literalInside(a, b, n) ? w.waterGrid[a][b].shade : 1.0f;
            glColor4f(0.28f * shade, 0.33f * shade, 1.0f * shade, 0.45f);
            const float z = literalWaterCoordinate(b, n, w.waterSpacing, w.halfWaterZ);
            literalWaterVertex(w, a, b, literalWaterCoordinate(a, n, w.waterSpacing, w.halfWaterX),
                               z);
            literalWaterVertex(w, a + 1, b,
                               literalWaterCoordinate(a + 1, n, w.waterSpacing, w.halfWaterX), z);
        }
        glEnd();
    }
    glDisable(GL_COLOR_MATERIAL);
    // Needed before the next frame as well, because glClear leaves the depth buffer untouched
    // while the mask is off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    disableTexturing();
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void displayLiteralScene() {
    const World& w = world;
    // The program's own steps draw every object here, hidden or not.
    const bool culling = cullHiddenGeometry;
    // The flag is shared with the program's own frames, which alternate with these in the
    // benchmark, so the saved value must be put back before returning.
    cullHiddenGeometry = false;
    beginFrame();
    literalDrawSkyAndSun();
    drawTrees();
    drawFleet();
    drawShells();
    drawBorderMarkers();
    // Blending mixes the water with what is already in the colour buffer, so the seabed, trees,
    // boats and shells have to be drawn first.
    literalDrawWater();
    if (w.showNormals == 1) {
        drawNormals();
    }
    drawCompass();
    // Waits until the drawing is complete, so that a caller's timing covers the rendering and not
    // just the submission of commands.
    glFinish();
    glutSwapBuffers();
    cullHiddenGeometry = culling;
}
