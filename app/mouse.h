// The mouse: drags and the wheel steer the free camera, a click raises a ripple on the water
// under the pointer. Never touches keyState; the input model (app/input.h) passes the events on.
#pragma once

#include <cstdint>

// What the buttons are doing. Plain data, so that a test can reset it (mouseState =
// MouseState{}).
struct MouseState {
    int32_t leftDown;          // 1 from a left press to its release; mouseButton
    int32_t rightDown;         // 1 from a right press to its release; mouseButton
    int32_t dragging;          // 1 once the left press has moved beyond clickSlop; mouseDrag
    int32_t pressX;            // window pixels, origin top left: where the left button went down
    int32_t pressY;            // as pressX, down the window
    int32_t lastX;             // window pixels: the pointer as far as drags have been applied
    int32_t lastY;             // as lastX, down the window
    int32_t rippleRow = -1;    // the water cell of the last click that raised a ripple, -1
    int32_t rippleColumn = -1; // before the first
    int32_t ripples;           // clicks that raised a ripple
};

extern MouseState mouseState;

// Pixels a left press may move, in x or y, and still count as a click.
constexpr int clickSlop = 3;

// The button numbers, as the toolkit gives them: 0 left, 2 right; the wheel comes as presses of
// buttons 3 (toward the screen) and 4 (away).
constexpr int wheelTowardButton = 3;
constexpr int wheelAwayButton = 4;

// A button press (down true) or release at window pixel (x, y) of a width x height window.
void mouseButton(int button, bool down, int x, int y, int width, int height);

// The pointer at (x, y) while a button is down.
void mouseDrag(int x, int y);
