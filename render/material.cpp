// Sets a front-face material.
#include "render/material.h"

#include <GL/gl.h>

// Back faces keep their own material, which shows under two-sided lighting.
void setMaterialColours(const Material& m) {
    glMaterialfv(GL_FRONT, GL_AMBIENT, m.ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, m.diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, m.specular);
}

void setMaterial(const Material& m) {
    setMaterialColours(m);
    // Outside 0 to 128, GL records GL_INVALID_VALUE and keeps the previous exponent.
    glMaterialf(GL_FRONT, GL_SHININESS, m.shininess);
}
