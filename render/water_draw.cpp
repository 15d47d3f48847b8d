// Draws the water.
#include "render/water_draw.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <cmath>

#include "render/textures.h"
#include "world/world.h"

float waterSkirtCoordinate(int k, int n, float spacing, float half) {
    (void)k;
    (void)n;
    (void)spacing;
    (void)half;
    return 0.0f;
}

void drawWater() {}

void drawNormals() {}

void drawBorderMarkers() {}

void drawMarker() {}
