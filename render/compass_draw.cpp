// Draws the compass.
#include "render/compass_draw.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include "world/world.h"

void drawCompass() {}

void drawNeedle(float angle) {
    (void)angle;
}
