// Reads the current matrices from GL for the culling of the drawing steps; changes no state.
#include "render/view_read.h"

#include <GL/gl.h>

ViewVolume currentViewVolume() {
    if (!cullHiddenGeometry) {
        return ViewVolume{};
    }
    float modelview[16];
    float projection[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    return makeViewVolume(modelview, projection);
}
