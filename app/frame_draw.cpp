// Draws one frame: camera, clear, lights, then every part of the scene in order. No toolkit here.
#include "app/frame_draw.h"

#include <GL/gl.h>

#include "app/overlays.h"
#include "app/screenshot.h"
#include "render/boat_draw.h"
#include "render/camera.h"
#include "render/compass_draw.h"
#include "render/free_camera.h"
#include "render/shell_draw.h"
#include "render/sky_draw.h"
#include "render/status_line_draw.h"
#include "render/tree_draw.h"
#include "render/water_draw.h"
#include "sound/sound.h"
#include "world/world.h"

void placeLights() {
    static const float light1Position[4] = {0.0f, 13.0f, -20.0f, 0.0f};
    static const float light1Ambient[4] = {0.8f, 0.8f, 0.65f, 1.0f};
    static const float light1Diffuse[4] = {0.95f, 0.95f, 0.9f, 1.0f};
    static const float light1Specular[4] = {0.9f, 0.94f, 0.72f, 1.0f};
    glPushMatrix();
    glLightfv(GL_LIGHT1, GL_POSITION, light1Position);
    glLightfv(GL_LIGHT1, GL_AMBIENT, light1Ambient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, light1Diffuse);
    glLightfv(GL_LIGHT1, GL_SPECULAR, light1Specular);
    glPopMatrix();
    glPushMatrix();
    glLightfv(GL_LIGHT0, GL_POSITION, sunPosition);
    glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, sunDirection);
    glPopMatrix();
}

void beginFrame() {
    glLoadIdentity();
    setCamera();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    placeLights();
}

void drawFrame() {
    const World& w = world;
    const double startMs = steadyMs();
    beginFrame();
    drawSkyAndSun();
    drawTrees();
    drawFleet();
    drawShells();
    drawBorderMarkers();
    drawWater();
    if (w.showNormals == 1) {
        drawNormals();
    }
    drawCompass();
    // The scene as it is seen; what is drawn over it from here on stays out of a screenshot.
    takeRequestedScreenshot();
    drawScreenshotNotice();
    if (const char* line = soundStatusLine()) {
        drawStatusLine(line);
    }
    // The sound is heard from the view on screen.
    soundFrame(activeCameraView(w));
    // The drawing area's size, whoever shows it: the viewport fitted to it (resizeView).
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    drawOverlays(viewport[2], viewport[3]);
    glFinish();
    const double endMs = steadyMs();
    noteFrame(frameMeter, startMs, endMs);
    renewFigures(frameMeter, endMs);
}
