// Turns mouse events into free-camera motion and ripples on the water. No drawing here: the
// next frame, which the timer asks for, shows what they changed.
#include "app/mouse.h"

#include <cstdlib>

#include "render/free_camera.h"
#include "render/pointer_pick.h"
#include "sim/water.h"
#include "world/world.h"

MouseState mouseState;

namespace {

constexpr int leftButton = 0;
constexpr int rightButton = 2;

void clickAt(int x, int y, int width, int height) {
    MouseState& m = mouseState;
    const World& w = world;
    int row = 0;
    int column = 0;
    if (pickWaterCell(w, activeCameraView(w), x, y, width, height, row, column)) {
        rippleWater(row, column);
        m.rippleRow = row;
        m.rippleColumn = column;
        ++m.ripples;
    }
}

} // namespace

void mouseDrag(int x, int y) {
    MouseState& m = mouseState;
    if (m.leftDown != 0 && m.dragging == 0 &&
        (std::abs(x - m.pressX) > clickSlop || std::abs(y - m.pressY) > clickSlop)) {
        m.dragging = 1;
    }
    const bool orbiting = m.leftDown != 0 && m.dragging != 0;
    if (!orbiting && m.rightDown == 0) {
        return;
    }
    const int dx = x - m.lastX;
    const int dy = y - m.lastY;
    if (dx == 0 && dy == 0) {
        return;
    }
    // A drag in one of the nine views takes that view over, so the scene answers at once.
    enterFreeCamera(world);
    if (orbiting) {
        orbitFreeCamera(freeCamera, dx, dy);
    }
    if (m.rightDown != 0) {
        panFreeCamera(freeCamera, dx, dy, world);
    }
    m.lastX = x;
    m.lastY = y;
}

void mouseButton(int button, bool down, int x, int y, int width, int height) {
    MouseState& m = mouseState;
    if (down && (button == wheelTowardButton || button == wheelAwayButton)) {
        enterFreeCamera(world);
        zoomFreeCamera(freeCamera, button == wheelTowardButton ? 1 : -1, world);
        return;
    }
    if (button != leftButton && button != rightButton) {
        return;
    }
    if (down) {
        if (m.leftDown == 0 && m.rightDown == 0) {
            m.lastX = x;
            m.lastY = y;
        }
        if (button == leftButton) {
            m.leftDown = 1;
            m.dragging = 0;
            m.pressX = x;
            m.pressY = y;
        } else {
            m.rightDown = 1;
        }
        return;
    }
    // The release carries the pointer's last position, which a coalesced motion may not have.
    mouseDrag(x, y);
    if (button == leftButton) {
        if (m.leftDown != 0 && m.dragging == 0) {
            clickAt(m.pressX, m.pressY, width, height);
        }
        m.leftDown = 0;
        m.dragging = 0;
    } else {
        m.rightDown = 0;
    }
}
