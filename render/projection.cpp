// Loads the scene's perspective projection.
#include "render/projection.h"

#include <GL/glu.h>

void applyProjection(int width, int height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A minimised window reports a height of 0; treating it as 1 keeps the aspect finite.
    const double aspect = double(width) / double(height > 0 ? height : 1);
    gluPerspective(fieldOfViewDegrees, aspect, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
