// Draws a line of text in window pixels over the scene, with the toolkit's bitmap font; every
// state it changes is pushed and popped.
#include "render/status_line_draw.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

void drawStatusLine(const char* text) {
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, double(viewport[2]), 0.0, double(viewport[3]), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const unsigned char* line = reinterpret_cast<const unsigned char*>(text);
    // The shadow one pixel down and right keeps the line readable on the bright sky and foam.
    glColor3f(0.0f, 0.0f, 0.0f);
    glRasterPos2i(11, 9);
    glutBitmapString(GLUT_BITMAP_HELVETICA_18, line);
    glColor3f(1.0f, 1.0f, 1.0f);
    glRasterPos2i(10, 10);
    glutBitmapString(GLUT_BITMAP_HELVETICA_18, line);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}
