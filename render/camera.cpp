// Applies the camera placement and its fog to GL.
#include "render/camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "render/camera_placement.h"
#include "world/variant.h"
#include "world/world.h"

void setCamera() {}
