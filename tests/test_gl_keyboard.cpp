// F1 rebuilds the world from inside the key callback: what it keeps and what it resets.
#include <gtest/gtest.h>

#include <GL/glut.h>

#include "app/keyboard.h"
#include "gl_context.h"
#include "world/world.h"

namespace {

TEST(GlKeyboardTest, F1RebuildsTheWorldAndKeepsTheRunState) {
    ensureGlContext();
    resetWorld();
    World& w = world;
    w.frameCount = 1234;
    w.cameraMode = 5;
    w.showNormals = 1;
    w.keyState[GLUT_KEY_LEFT] = 1;
    w.keyState[keyGunYawDown] = 1;
    for (int i = 0; i < w.boatCount; ++i) {
        w.boats[i].vx = 0.1f * float(i + 1);
        w.boats[i].vz = -0.2f * float(i + 1);
        w.boats[i].gunYaw = 7.0f;
        w.boats[i].gunPitch = 3.0f;
    }
    for (int s = 0; s < w.shellSlots; ++s) {
        w.shells[s].active = 1;
    }

    onSpecialDown(GLUT_KEY_F1, 0, 0);

    EXPECT_EQ(w.frameCount, 1234);
    EXPECT_EQ(w.cameraMode, 5);
    EXPECT_EQ(w.selectedBoat, 0);
    EXPECT_EQ(w.showNormals, 0);
    for (int k = 0; k < keyStateSize; ++k) {
        const int held = k == GLUT_KEY_LEFT || k == keyGunYawDown;
        EXPECT_EQ(w.keyState[k], held) << "entry " << k; // F1 itself sets no flag
    }
    for (int i = 0; i < w.boatCount; ++i) {
        EXPECT_EQ(w.boats[i].vx, 0.1f * float(i + 1)) << "boat " << i;
        EXPECT_EQ(w.boats[i].vz, -0.2f * float(i + 1)) << "boat " << i;
        // The fleet itself is new: every gun back at its start aim.
        EXPECT_EQ(w.boats[i].gunYaw, 180.0f) << "boat " << i;
        EXPECT_EQ(w.boats[i].gunPitch, 45.0f) << "boat " << i;
    }
    for (int s = 0; s < w.shellSlots; ++s) {
        EXPECT_EQ(w.shells[s].active, 0) << "slot " << s;
    }
    EXPECT_EQ(glErrorNow(), 0u);
}

} // namespace
