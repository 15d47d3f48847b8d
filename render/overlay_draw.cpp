// Submits the laid-out overlay text to GL with the toolkit's fonts: a translucent backing, then
// the text. Every change is undone by the attribute and matrix pushes around it.
#include "render/overlay_draw.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>

namespace {

// Window pixels in, the scene's projection and view kept on their stacks; only the overlay's
// own state is set inside.
void beginOverlay(int width, int height) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, double(width), 0.0, double(height), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glViewport(0, 0, width, height);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_CLIP_PLANE0);
    glDisable(GL_CLIP_PLANE1);
    glDisable(GL_COLOR_MATERIAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void endOverlay() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void drawBacking(const PixelBox& box) {
    glColor4f(0.0f, 0.03f, 0.1f, 0.78f);
    glBegin(GL_QUADS);
    glVertex2f(box.x, box.y);
    glVertex2f(box.x + box.width, box.y);
    glVertex2f(box.x + box.width, box.y + box.height);
    glVertex2f(box.x, box.y + box.height);
    glEnd();
}

void setTone(TextTone tone) {
    switch (tone) {
    case TextTone::Title:
        glColor4f(0.6f, 0.85f, 1.0f, 1.0f);
        break;
    case TextTone::Key:
        glColor4f(1.0f, 0.85f, 0.35f, 1.0f);
        break;
    case TextTone::Plain:
        glColor4f(0.95f, 0.95f, 0.92f, 1.0f);
        break;
    }
}

void* bitmapFont(OverlayFont font) {
    return font == OverlayFont::Bitmap8x13 ? GLUT_BITMAP_8_BY_13 : GLUT_BITMAP_9_BY_15;
}

void drawText(const PlacedText& piece, const FontSize& size) {
    setTone(piece.tone);
    const unsigned char* text = reinterpret_cast<const unsigned char*>(piece.text.c_str());
    if (size.font == OverlayFont::Stroke) {
        const float scale = size.lineHeight / strokeLineUnits;
        glPushMatrix();
        glTranslatef(piece.x, piece.y, 0.0f);
        glScalef(scale, scale, 1.0f);
        glutStrokeString(GLUT_STROKE_MONO_ROMAN, text);
        glPopMatrix();
        return;
    }
    // A raster position outside the window would drop the whole string, so the position is
    // taken inside and then moved by an empty bitmap, which is never clipped.
    glRasterPos2f(0.0f, 0.0f);
    glBitmap(0, 0, 0.0f, 0.0f, piece.x, piece.y, nullptr);
    glutBitmapString(bitmapFont(size.font), text);
}

void prepareFont(const FontSize& size) {
    if (size.font == OverlayFont::Stroke) {
        // Strokes as thick as a bitmap font's at this size, smoothed by the blending on.
        glLineWidth(std::max(1.0f, size.lineHeight / 14.0f));
        glEnable(GL_LINE_SMOOTH);
    }
}

} // namespace

void drawHelpPanel(const HelpLayout& layout, int width, int height) {
    beginOverlay(width, height);
    drawBacking(layout.panel);
    prepareFont(layout.size);
    for (const PlacedText& piece : layout.pieces) {
        drawText(piece, layout.size);
    }
    endOverlay();
}

void drawLabel(const LabelLayout& label, int width, int height) {
    beginOverlay(width, height);
    drawBacking(label.box);
    prepareFont(label.size);
    drawText(label.piece, label.size);
    endOverlay();
}
