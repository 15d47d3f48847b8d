// Draws the shells in flight as small dark spheres; reads the World only.
#include "render/shell_draw.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include "render/material.h"
#include "world/world.h"

void drawShells() {
    const World& w = world;
    static const Material shell = {
        {0.1f, 0.1f, 0.1f, 1.0f}, {0.1f, 0.1f, 0.1f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, 70.0f};
    glPushMatrix();
    // One material for all shells, set even when none is in flight.
    setMaterial(shell);
    for (int n = 0; n < w.shellSlots; ++n) {
        const Shell& s = w.shells[n];
        if (s.active != 1) {
            continue;
        }
        glPushMatrix();
        glTranslatef(s.x * w.waterSpacing - w.halfWaterX, s.y / w.heightScale,
                     s.z * w.waterSpacing - w.halfWaterZ);
        glRotatef(s.spin, 1.0f, 0.0f, 0.0f);
        glutSolidSphere(s.radius, 7, 7);
        glPopMatrix();
    }
    glPopMatrix();
}
