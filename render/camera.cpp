// Applies the camera placement and its fog to GL; the placement itself is computed elsewhere.
#include "render/camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "render/camera_placement.h"
#include "render/free_camera.h"
#include "world/variant.h"
#include "world/world.h"

void setCamera() {
    const World& w = world;
    const CameraView v = activeCameraView(w);

    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, fogAbove);
    // The background is opaque; the fog colours' own alpha is for the fog only.
    glClearColor(fogAbove[0], fogAbove[1], fogAbove[2], 1.0f);

    gluLookAt(v.eye.x, v.eye.y, v.eye.z, v.target.x, v.target.y, v.target.z, 0.0, 1.0, 0.0);

    if (v.underwater) {
        glFogi(GL_FOG_MODE, GL_EXP);
        glFogfv(GL_FOG_COLOR, fogBelow);
        glClearColor(fogBelow[0], fogBelow[1], fogBelow[2], 1.0f);
    }
}
