// A real GL context for tests: one freeglut window of 600 x 400 on the display, with the
// program's projection. Tests run in the build folder, where the image files are.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Opens the window on first use and makes its context current. Without a display the test
// program ends with the reason; a renderer other than Mesa's llvmpipe fails the test.
void ensureGlContext();

// The renderer string of the current context.
std::string glRendererName();

// RGBA bytes of the back buffer's pixel at (x, y), origin bottom left.
std::array<uint8_t, 4> readPixel(int x, int y);

// The whole back buffer as RGBA rows, bottom row first.
std::vector<uint8_t> readFrame(int width, int height);

// One integer of GL state (glGetIntegerv).
int glInteger(unsigned name);

// The first GL error since the last call, or GL_NO_ERROR (0).
unsigned glErrorNow();

// Depths of the modelview, projection, texture and attribute stacks.
struct StackDepths {
    int modelview;
    int projection;
    int texture;
    int attrib;
    bool operator==(const StackDepths& o) const {
        return modelview == o.modelview && projection == o.projection && texture == o.texture &&
               attrib == o.attrib;
    }
};
StackDepths stackDepths();

// What the drawing discipline requires between two drawing operations. Empty when it holds;
// otherwise the names of what is wrong.
std::string stateDisciplineViolations();
