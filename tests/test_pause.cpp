// The pause rules: that going on restarts the ticks once and only the newest timer chain ticks,
// the held keys let go when time stops, and what the keys and the mouse do while it stands still.
#include <gtest/gtest.h>

#include <utility>

#include "app/commands.h"
#include "app/input.h"
#include "app/mouse.h"
#include "app/overlays.h"
#include "app/pause.h"
#include "app/platform.h"
#include "app/settings.h"
#include "gen/world_build.h"
#include "render/free_camera.h"
#include "world/world.h"

// Each timer chain carries the number it was started with. Starting another makes the earlier
// numbers stale, so a timer still pending from before a pause cannot tick alongside the new chain.
TEST(Pause, OnlyTheNewestTimerChainTicks) {
    TickChain chain{};
    EXPECT_TRUE(isLiveChain(chain, 0));
    const int first = startNewChain(chain);
    const int second = startNewChain(chain);
    struct Case {
        int value;
        bool live;
    };
    // The number after the newest is not live either: a chain must match exactly, not merely be
    // recent enough.
    const Case cases[] = {{0, false}, {first, false}, {second, true}, {second + 1, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(isLiveChain(chain, c.value), c.live) << c.value;
    }
}

TEST(Pause, StoppingTimeLetsGoOfTheHeldKeysTheTickReadsAndNoOthers) {
    World& w = world;
    resetWorld();
    const int held[] = {keyLeft,       keyUp,       keyRight,        keyDown,
                        keyGunYawDown, keyGunYawUp, keyGunPitchDown, keyGunPitchUp};
    // With every flag set beforehand, clearing one too many shows as clearly as clearing one too
    // few.
    for (int entry = 0; entry < keyStateSize; ++entry) {
        w.keyState[entry] = 1;
    }
    PauseState p{};
    pauseTime(p, w);
    EXPECT_EQ(p.paused, 1);
    int cleared = 0;
    for (int entry = 0; entry < keyStateSize; ++entry) {
        bool isHeld = false;
        for (int h : held) {
            isHeld = isHeld || h == entry;
        }
        EXPECT_EQ(actsThroughTime(entry), isHeld) << entry;
        EXPECT_EQ(w.keyState[entry], isHeld ? 0 : 1) << entry;
        cleared += w.keyState[entry] == 0 ? 1 : 0;
    }
    // The count also catches two of the named keys sharing one entry, which the loop above would
    // accept.
    EXPECT_EQ(cleared, 8);
}

namespace {

// The keys through their callbacks, with time paused by the P key itself.
class PausedKeys : public ::testing::Test {
  protected:
    // Input, camera, pause and settings are globals shared between tests, so each is put back to a
    // known state before the P key is used.
    void SetUp() override {
        resetWorld();
        // The clicks below are picked against the terrain, which needs the half extents; the
        // ground is then laid flat at -3, under the water, so that no hill hides the surface.
        computeHalfExtents();
        World& w = world;
        for (int i = 0; i < w.terrainSize; ++i) {
            for (int j = 0; j < w.terrainSize; ++j) {
                w.terrainGrid[i][j].height = -3.0f;
            }
        }
        w.boats[0] = Boat{};
        w.boats[0].x = 80.0f;
        w.boats[0].z = 60.0f;
        w.boats[0].scale = 1.0f;
        w.boats[0].gunPitch = 45.0f;
        keyPresses = KeyPresses{};
        keyFocus = KeyFocus{};
        mouseState = MouseState{};
        freeCamera = FreeCamera{};
        pauseState = PauseState{};
        overlayState = OverlayState{};
        settings = defaultSettings();
        restarts = 0;
        // The restart is replaced by a counter, so going on starts no real timer here. The lambda
        // captures nothing and can reach the count because it is static.
        platform.restartTicks = [] { ++restarts; };
    }
    // Leaves time running and a restart that does nothing, so later tests do not feed this
    // fixture's counter.
    void TearDown() override {
        pauseState = PauseState{};
        platform.restartTicks = [] {};
    }

    // The platform's restarts of the ticks asked for.
    static inline int restarts = 0;

    static int shellsInFlight() {
        int n = 0;
        for (int s = 0; s < world.shellSlots; ++s) {
            n += world.shells[s].active;
        }
        return n;
    }
    // Adding the flags gives the number of keys held, as long as each flag is 0 or 1.
    static int flagsSet() {
        int n = 0;
        for (int e = 0; e < keyStateSize; ++e) {
            n += world.keyState[e];
        }
        return n;
    }
    // A press and its release, of a character or a special key.
    static void tap(bool special, int key) {
        // The release ends the press, so the next tap of the same key is a new press and not a
        // repeat.
        keyPressed({special, key});
        keyReleased({special, key});
    }
};

} // namespace

TEST_F(PausedKeys, PAndThePauseKeyStopTimeAndGoingOnRestartsTheTicksOnce) {
    struct Case {
        bool special;
        int key;
        bool heard; // a key the toolkit does not deliver, heard in the display's events
    };
    const Case cases[] = {{false, 'p', false}, {false, 'P', false}, {true, keyPause, true}};
    int expected = 0;
    for (const Case& c : cases) {
        // Each key is used twice, first to stop time and then to go on. Only going on adds a
        // restart, so the expected count reads 0, 1, then 1, 2, then 2, 3 over the three keys.
        for (bool stops : {true, false}) {
            if (c.heard) {
                keyHeard({c.special, c.key});
            } else {
                tap(c.special, c.key);
            }
            EXPECT_EQ(pauseState.paused, stops ? 1 : 0) << c.key;
            expected += stops ? 0 : 1;
            EXPECT_EQ(restarts, expected) << c.key;
        }
    }
    EXPECT_EQ(flagsSet(), 0) << "the pause keys keep no flag";
}

TEST_F(PausedKeys, KeysThatActThroughTimeDoNothingAndLeaveNothingToActLater) {
    tap(false, 'p');
    ASSERT_EQ(pauseState.paused, 1);
    // These keys are pressed and not released, so a flag kept back during the pause would show up
    // when time goes on.
    keyPressed({true, keyLeft});
    keyPressed({true, keyUp});
    keyPressed({false, 'c'});
    keyPressed({false, 'X'});
    keyPressed({false, ' '});
    EXPECT_EQ(flagsSet(), 0);
    EXPECT_EQ(shellsInFlight(), 0);
    // A click on the water under the camera raises no ripple; the same click does once time
    // goes on.
    mouseButton(0, true, 300, 200, 600, 400);
    // Press and release at the same pixel make a click; this one is at the middle of a 600 by 400
    // window.
    mouseButton(0, false, 300, 200, 600, 400);
    EXPECT_EQ(mouseState.ripples, 0);
    tap(false, 'p');
    EXPECT_EQ(flagsSet(), 0) << "a key pressed while paused does not act when time goes on";
    mouseButton(0, true, 300, 200, 600, 400);
    mouseButton(0, false, 300, 200, 600, 400);
    EXPECT_EQ(mouseState.ripples, 1);
    // The space pressed during the pause is still down, so it is let go first to make the next
    // press a new one. Exactly one shell then shows that the earlier press was not saved up.
    keyReleased({false, ' '});
    keyPressed({false, ' '});
    EXPECT_EQ(shellsInFlight(), 1);
}

TEST_F(PausedKeys, AKeyHeldWhenTimeStopsIsLetGoAndActsOnlyWhenPressedAgain) {
    keyPressed({true, keyLeft});
    keyPressed({false, 'z'});
    // Makes sure both keys really were held, or the zeros below would prove nothing.
    ASSERT_EQ(flagsSet(), 2);
    tap(false, 'p');
    EXPECT_EQ(flagsSet(), 0);
    // Going on does not bring the flags back, even though the keys have not been released yet.
    tap(false, 'p');
    EXPECT_EQ(flagsSet(), 0);
    keyReleased({true, keyLeft});
    keyPressed({true, keyLeft});
    EXPECT_EQ(world.keyState[keyLeft], 1);
}

TEST_F(PausedKeys, TheViewTheOverlaysAndTheBoatsLooksStillChangeWhilePaused) {
    tap(false, 'p');
    struct Case {
        bool special;
        int key;
        const char* what;
        // A plain function pointer: the checks capture nothing and read the globals directly.
        bool (*done)();
    };
    // The order matters, as each key acts on the state the ones before it left: '?' closes the
    // panel 'h' has just opened, and '0' comes last so that the free camera is active for the drag
    // below.
    const Case cases[] = {
        {false, '5', "camera 5", [] { return world.cameraMode == 4; }},
        {false, 'w', "normals", [] { return world.showNormals == 1; }},
        {false, 'q', "kind", [] { return world.boats[0].kind == Motorboat; }},
        {false, 'e', "bigger", [] { return world.boats[0].scale > 1.0f; }},
        {false, 'h', "keys panel", [] { return overlayState.keysPanel == 1; }},
        {false, '?', "keys panel off", [] { return overlayState.keysPanel == 0; }},
        {false, 'f', "frame rate", [] { return settings.showFrameRate == 1; }},
        {false, '0', "free camera", [] { return freeCamera.active == 1; }},
    };
    for (const Case& c : cases) {
        tap(c.special, c.key);
        EXPECT_TRUE(c.done()) << c.what;
    }
    // A drag still turns the free camera.
    const float yaw = freeCamera.yaw;
    mouseButton(0, true, 300, 200, 600, 400);
    // A drag of 50 pixels sideways only; the check asks that the yaw changes, not which way or by
    // how much.
    mouseDrag(350, 200);
    mouseButton(0, false, 350, 200, 600, 400);
    EXPECT_NE(freeCamera.yaw, yaw);
    EXPECT_EQ(pauseState.paused, 1);
    // None of the keys or the drag moved the world's time on.
    EXPECT_EQ(world.frameCount, 0);
}
