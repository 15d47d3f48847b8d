// Sets the fixed render state of a world build: shading, depth, faces, lighting, fog, lights,
// texture environment and blend function. Draws nothing; no frame sets this state again.
#include "render/render_state.h"

#include <GL/gl.h>

void applyFixedRenderState() {
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT, GL_FILL);
    glPolygonMode(GL_BACK, GL_FILL);

    glEnable(GL_DEPTH_TEST);
    // The models wind their front faces clockwise.
    glFrontFace(GL_CW);
    glDepthFunc(GL_LEQUAL);

    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
    glEnable(GL_FOG);

    // The fog mode and colour are chosen per frame by the camera; these serve both modes.
    glFogf(GL_FOG_START, 200.0f);
    glFogf(GL_FOG_END, 600.0f);
    glFogf(GL_FOG_DENSITY, 0.04f);
    glHint(GL_FOG_HINT, GL_NICEST);
}

void setupLights() {
    static const float sunAmbient[4] = {0.8f, 0.8f, 0.6f, 1.0f};
    static const float sunDiffuse[4] = {0.8f, 0.8f, 0.6f, 1.0f};
    static const float sunSpecular[4] = {0.8f, 0.7f, 0.6f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, sunAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, sunDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, sunSpecular);
    glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 90.0f);
    glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 0.0f);
    glEnable(GL_LIGHT0);
    // Light 1's colours and both positions are given every frame.
    glEnable(GL_LIGHT1);
}

void applyFinalRenderState() {
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    // Loading the reflection texture left GL_DECAL; lit textured surfaces need GL_MODULATE.
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
