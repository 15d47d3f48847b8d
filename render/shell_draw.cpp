// Draws the shells.
#include "render/shell_draw.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include "world/world.h"

void drawShells() {}
