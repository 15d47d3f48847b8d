// Draws a line of text in window coordinates over the scene; every state it changes is pushed
// and popped.
#include "render/notice_draw.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <cstring>

void drawNotice(const char* text) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The small font is readable at 600 x 400; on a large window the larger one.
    void* font = viewport[2] >= 1200 ? GLUT_BITMAP_HELVETICA_18 : GLUT_BITMAP_HELVETICA_12;
    const int lineHeight = viewport[2] >= 1200 ? 26 : 18;
    const int textWidth = glutBitmapLength(font, reinterpret_cast<const unsigned char*>(text));

    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, viewport[2], 0.0, viewport[3], -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);

    // A dark band under the text keeps it readable over sky and sea alike.
    const float margin = 6.0f;
    glColor4f(0.0f, 0.0f, 0.0f, 0.6f);
    glBegin(GL_QUADS);
    glVertex2f(margin, margin);
    glVertex2f(margin, margin + float(lineHeight));
    glVertex2f(margin * 3.0f + float(textWidth), margin + float(lineHeight));
    glVertex2f(margin * 3.0f + float(textWidth), margin);
    glEnd();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glRasterPos2f(margin * 2.0f, margin + float(lineHeight) * 0.3f);
    glutBitmapString(font, reinterpret_cast<const unsigned char*>(text));

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}
