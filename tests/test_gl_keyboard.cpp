// F1 rebuilds the world from inside the delivered key: what it keeps and what it resets, once
// per press. The display's detectable auto-repeat and the keys it groups.
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include "app/input.h"
#include "app/x11_keyboard.h"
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

    keyPressed({true, GLUT_KEY_F1});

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

TEST(GlKeyboardTest, F1HeldRebuildsOnceUntilItsRelease) {
    ensureGlContext();
    resetWorld();
    keyPresses = KeyPresses{};
    keyPresses.ignoreRepeats = 1;
    World& w = world;
    keyPressed({true, GLUT_KEY_F1});
    EXPECT_EQ(w.boats[0].gunYaw, 180.0f);
    w.boats[0].gunYaw = 7.0f;
    for (int i = 0; i < 5; ++i) {
        keyPressed({true, GLUT_KEY_F1});
    }
    EXPECT_EQ(w.boats[0].gunYaw, 7.0f) << "a repeat of F1 built a new world";
    keyReleased({true, GLUT_KEY_F1});
    keyPressed({true, GLUT_KEY_F1});
    EXPECT_EQ(w.boats[0].gunYaw, 180.0f) << "a new press of F1 built no new world";
    keyPresses = KeyPresses{};
    EXPECT_EQ(glErrorNow(), 0u);
}

TEST(GlKeyboardTest, TheDisplayGrantsDetectableRepeatAndGroupsEachKeysCharacters) {
    ensureGlContext();
    keyPresses = KeyPresses{};
    ASSERT_TRUE(useDetectableKeyRepeat()) << "the X server has no detectable auto-repeat";
    ASSERT_TRUE(watchKeyEvents());
    const KeyPresses& p = keyPresses;
    EXPECT_EQ(p.ignoreRepeats, 1);
    const int one = keyPressEntry('1');
    // Shift and Control change the character a key gives, not the key.
    EXPECT_TRUE(onSameKey(one, keyPressEntry('!')));
    EXPECT_FALSE(onSameKey(one, keyPressEntry('2')));
    EXPECT_TRUE(onSameKey(keyPressEntry('C'), keyPressEntry('c' & 0x1f))); // Control-C gives 3
    EXPECT_FALSE(onSameKey(keyPressEntry('C'), keyPressEntry('Z')));
    EXPECT_FALSE(onSameKey(keyPressEntry(' '), keyPressEntry('C')));
    // Space and 2 both give NUL with Control, and are still two keys.
    EXPECT_TRUE(onSameKey(keyPressEntry(' '), keyPressEntry(0)));
    EXPECT_TRUE(onSameKey(keyPressEntry('2'), keyPressEntry(0)));
    EXPECT_FALSE(onSameKey(keyPressEntry(' '), keyPressEntry('2')));
    EXPECT_TRUE(onSameKey(GLUT_KEY_LEFT, GLUT_KEY_LEFT));
    EXPECT_TRUE(onSameKey(GLUT_KEY_F1, GLUT_KEY_F1));
    EXPECT_FALSE(onSameKey(GLUT_KEY_F1, GLUT_KEY_LEFT));
    // The window's events are followed on a connection of the program's own, and each key
    // code's entries are known: the arrow on its own, the modifiers the toolkit reports.
    EXPECT_EQ(keyFocus.watching, 1);
    const auto codesGiving = [](int entry) {
        int codes = 0;
        for (int k = 0; k < keyCodeCount; ++k) {
            codes += keyGives(k, entry) ? 1 : 0;
        }
        return codes;
    };
    EXPECT_GE(codesGiving(GLUT_KEY_LEFT), 1);
    EXPECT_GE(codesGiving(keyPressEntry('C')), 1);
    EXPECT_GE(codesGiving(GLUT_KEY_SHIFT_L), 1);
    for (int k = 0; k < keyCodeCount; ++k) {
        if (keyGives(k, GLUT_KEY_LEFT)) {
            EXPECT_FALSE(keyGives(k, keyPressEntry('C'))) << "key code " << k;
        }
    }
    keyPresses = KeyPresses{};
}

} // namespace
