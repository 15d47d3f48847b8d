// Sends a point as its own unit normal and then as a vertex.
#include "render/normal_vertex.h"

#include <GL/gl.h>

#include "math/vec3.h"

void emitNormalVertex(float x, float y, float z) {
    Vec3 n{x, y, z};
    normalizeIfNonZero(n);
    const float normal[3] = {n.x, n.y, n.z};
    glNormal3fv(normal);
    glVertex3f(x, y, z);
}
