// Sets the fixed render state of a world build.
#include "render/render_state.h"

#include <GL/gl.h>

void applyFixedRenderState() {}

void setupLights() {}

void applyFinalRenderState() {}
