// Draws the compass in eye space over the finished scene; reads the World only.
#include "render/compass_draw.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include "world/world.h"

void drawCompass() {
    const World& w = world;
    static const float baseAmbient[4] = {0.03f, 0.2f, 0.6f, 1.0f};
    static const float baseDiffuse[4] = {0.02f, 0.2f, 0.6f, 1.0f};
    static const float baseSpecular[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    static const float needleAmbient[4] = {1.0f, 0.1f, 0.0f, 1.0f};
    static const float needleDiffuse[4] = {1.0f, 0.1f, 0.0f, 1.0f};
    static const float needleSpecular[4] = {0.8f, 0.8f, 0.8f, 1.0f};

    // Identity modelview: the compass stands still in the view whatever the camera does.
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glMaterialfv(GL_FRONT, GL_AMBIENT, baseAmbient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, baseDiffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, baseSpecular);
    glMaterialf(GL_FRONT, GL_SHININESS, 20.0f);
    glTranslatef(0.0f, 4.0f, -10.0f);
    glScalef(0.7f, 0.7f, 0.7f);

    glPushMatrix();
    glScalef(1.0f, 0.3f, 1.0f);
    glutSolidSphere(1.0, 10, 10);
    glPopMatrix();

    // The attribute push restores the base material once the needles are drawn.
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glTranslatef(0.0f, 0.3f, 0.0f);
    glScalef(1.0f, 0.2f, 1.0f);
    glMaterialfv(GL_FRONT, GL_AMBIENT, needleAmbient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, needleDiffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, needleSpecular);
    glMaterialf(GL_FRONT, GL_SHININESS, 60.0f);
    drawNeedle(w.compassBase);
    drawNeedle(w.boats[w.selectedBoat].heading);
    glPopAttrib();
    glPopMatrix();

    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
}

void drawNeedle(float angle) {
    glPushMatrix();
    glRotatef(-angle, 0.0f, 1.0f, 0.0f);
    glutSolidCone(0.2, 0.8, 7, 8);
    glPopMatrix();
}
