// Compiles and draws the tree model.
#include "render/tree_draw.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include "world/world.h"

void buildTreeList() {}

void drawTrees() {}
