// Draws the terrain.
#include "render/terrain_draw.h"

#include <GL/gl.h>

#include <cmath>

#include "render/textures.h"
#include "world/world.h"

float terrainShimmer(float height, float phase, int frameCount) {
    (void)height;
    (void)phase;
    (void)frameCount;
    return 0.0f;
}

void drawTerrain() {}
