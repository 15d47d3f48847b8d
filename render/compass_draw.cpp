// Draws the compass in eye space over the finished scene; reads the World only.
#include "render/compass_draw.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include "render/material.h"
#include "world/world.h"

void drawCompass() {
    const World& w = world;
    static const Material base = {
        {0.03f, 0.2f, 0.6f, 1.0f}, {0.02f, 0.2f, 0.6f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, 20.0f};
    static const Material needle = {
        {1.0f, 0.1f, 0.0f, 1.0f}, {1.0f, 0.1f, 0.0f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, 60.0f};

    // Identity modelview: the compass stands still in the view whatever the camera does.
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    setMaterial(base);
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
    setMaterial(needle);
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
