// Draws the boats.
#include "render/boat_draw.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>

#include "math/vec3.h"
#include "render/normal_vertex.h"
#include "render/textures.h"
#include "world/world.h"

void drawFleet() {}

void drawSailboat(int index) {
    (void)index;
}

void drawMotorboat(int index) {
    (void)index;
}

void drawSelectionMarker() {}

void drawBox(float height, float halfWidth, float halfDepth) {
    (void)height;
    (void)halfWidth;
    (void)halfDepth;
}
