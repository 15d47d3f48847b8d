// Draws the sky dome and the sun.
#include "render/sky_draw.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cmath>

#include "render/terrain_draw.h"
#include "render/textures.h"
#include "world/variant.h"
#include "world/world.h"

float domeHeight(int i, int j) {
    (void)i;
    (void)j;
    return 0.0f;
}

void drawSkyAndSun() {
    drawTerrain();
}
