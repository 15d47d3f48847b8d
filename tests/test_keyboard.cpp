// The delivered keys, as the input model takes them: command keys, held-key flags and their
// entries, and a held key's repeated presses. F1 rebuilds the world and needs GL; it is tested in
// test_gl_keyboard.
#include <cstdint>
#include <gtest/gtest.h>

#include <GL/glut.h>

#include <cstring>
#include <functional>
#include <vector>

#include "app/input.h"
#include "app/platform.h"
#include "world/world.h"

namespace {

class KeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetWorld();
        keyPresses = KeyPresses{};
        keyFocus = KeyFocus{};
    }
    void TearDown() override {
        keyPresses = KeyPresses{};
        keyFocus = KeyFocus{};
    }

    // Indices of the keyState entries that are set.
    static std::vector<int> setEntries() {
        std::vector<int> set;
        for (int i = 0; i < keyStateSize; ++i) {
            if (world.keyState[i] != 0) {
                set.push_back(i);
            }
        }
        return set;
    }
};

TEST_F(KeyboardTest, HeldLettersShareTheUpperCaseEntryWhicheverCase) {
    struct Case {
        unsigned char down;
        unsigned char up;
        int entry;
    };
    const Case cases[] = {
        {'c', 'C', 323}, {'C', 'c', 323}, {'c', 'c', 323}, {'s', 'S', 339}, {'S', 's', 339},
        {'x', 'X', 344}, {'X', 'x', 344}, {'z', 'Z', 346}, {'Z', 'z', 346}, {'Z', 'Z', 346},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "down '" << c.down << "' up '" << c.up << "'");
        resetWorld();
        keyPressed({false, c.down});
        EXPECT_EQ(setEntries(), std::vector<int>{c.entry});
        keyReleased({false, c.up});
        EXPECT_TRUE(setEntries().empty());
    }
}

TEST_F(KeyboardTest, OtherOrdinaryKeysSetTheirOwnEntryOnly) {
    struct Case {
        unsigned char key;
        int entry;
    };
    // The digit 0 is not a camera key; 'a' and 'A' are different keys; 255 is the last entry.
    const Case cases[] = {{'0', 304}, {'a', 353}, {'A', 321}, {0, 256}, {'\r', 269}, {255, 511}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << int(c.key));
        resetWorld();
        keyPressed({false, c.key});
        EXPECT_EQ(setEntries(), std::vector<int>{c.entry});
        EXPECT_EQ(world.cameraMode, 0);
        keyReleased({false, c.key});
        EXPECT_TRUE(setEntries().empty());
    }
}

TEST_F(KeyboardTest, CommandKeysSetNoFlag) {
    const unsigned char commands[] = {' ', '1', '2', '3', '4', '5', '6', '7', '8',
                                      '9', 'W', 'w', 'Q', 'q', 'E', 'e', 'R', 'r'};
    for (unsigned char key : commands) {
        SCOPED_TRACE(testing::Message() << "key '" << key << "'");
        keyPressed({false, key});
        EXPECT_TRUE(setEntries().empty());
    }
}

TEST_F(KeyboardTest, DigitsOneToNineChooseCameraModesZeroToEight) {
    for (unsigned char key = '1'; key <= '9'; ++key) {
        keyPressed({false, key});
        EXPECT_EQ(world.cameraMode, key - '1') << "key '" << key << "'";
    }
    keyPressed({false, '0'});
    EXPECT_EQ(world.cameraMode, 8);
}

TEST_F(KeyboardTest, WTogglesTheNormalsOverlayInEitherCase) {
    struct Case {
        unsigned char key;
        int before;
        int after;
    };
    // Any value other than 0 counts as on and turns off.
    const Case cases[] = {{'W', 0, 1}, {'w', 1, 0}, {'w', 0, 1}, {'W', 7, 0}, {'w', -1, 0}};
    for (const Case& c : cases) {
        world.showNormals = c.before;
        keyPressed({false, c.key});
        EXPECT_EQ(world.showNormals, c.after) << "key '" << c.key << "' from " << c.before;
    }
}

TEST_F(KeyboardTest, QAlternatesTheSelectedBoatsKindOnly) {
    world.boats[0].kind = Sailboat;
    world.boats[1].kind = Sailboat;
    keyPressed({false, 'q'});
    EXPECT_EQ(world.boats[0].kind, Motorboat);
    keyPressed({false, 'Q'});
    EXPECT_EQ(world.boats[0].kind, Sailboat);
    keyPressed({false, 'Q'});
    EXPECT_EQ(world.boats[0].kind, Motorboat);
    EXPECT_EQ(world.boats[1].kind, Sailboat);
}

TEST_F(KeyboardTest, EAndRChangeTheSelectedBoatsScaleWithinLimits) {
    struct Case {
        unsigned char key;
        float before;
        float after;
    };
    const Case cases[] = {
        {'E', 1.59f, 1.5f},  {'e', 1.48f, 1.5f}, {'E', 1.5f, 1.5f}, {'e', 1.0f, 1.05f},
        {'R', 1.59f, 1.54f}, {'r', 0.52f, 0.5f}, {'R', 0.5f, 0.5f}, {'r', 0.6f, 0.55f},
        {'R', 0.3f, 0.5f},   {'E', 0.3f, 0.35f},
    };
    for (const Case& c : cases) {
        world.boats[0].scale = c.before;
        world.boats[1].scale = c.before;
        keyPressed({false, c.key});
        EXPECT_NEAR(world.boats[0].scale, c.after, 1e-6f)
            << "key '" << c.key << "' on " << c.before;
        EXPECT_EQ(world.boats[1].scale, c.before);
    }
}

TEST_F(KeyboardTest, SpaceLaunchesOneShellFromTheSelectedBoat) {
    world.boats[0].x = 40.0f;
    world.boats[0].z = 60.0f;
    world.boats[0].gunYaw = 180.0f;
    world.boats[0].gunPitch = 45.0f;
    keyPressed({false, ' '});
    int inFlight = 0;
    for (int s = 0; s < world.shellSlots; ++s) {
        inFlight += world.shells[s].active;
    }
    EXPECT_EQ(inFlight, 1);
    EXPECT_EQ(world.shells[0].active, 1);
    EXPECT_EQ(world.shells[0].owner, 0);
    EXPECT_EQ(world.shells[0].x, 40.0f);
    EXPECT_EQ(world.shells[0].z, 60.0f);
}

TEST_F(KeyboardTest, SpecialKeysInRangeAreHeldByTheirCode) {
    const int codes[] = {
        GLUT_KEY_LEFT, GLUT_KEY_UP, GLUT_KEY_RIGHT, GLUT_KEY_DOWN, GLUT_KEY_F2, 0, 255};
    for (int code : codes) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        keyPressed({true, code});
        EXPECT_EQ(setEntries(), std::vector<int>{code});
        keyReleased({true, code});
        EXPECT_TRUE(setEntries().empty());
    }
}

TEST_F(KeyboardTest, SpecialUpOfF1ClearsItsEntry) {
    world.keyState[GLUT_KEY_F1] = 1;
    keyReleased({true, GLUT_KEY_F1});
    EXPECT_TRUE(setEntries().empty());
}

TEST_F(KeyboardTest, SpecialCodesOutsideTheTableAreNotRecorded) {
    // Every flag set, so a stray write of either value would show.
    for (int probe : {0, 1}) {
        std::memset(world.keyState, probe, sizeof world.keyState);
        uint8_t before[keyStateSize];
        std::memcpy(before, world.keyState, sizeof before);
        for (int code : {-1, -256, 256, 300, 511, 512, 100000}) {
            keyPressed({true, code});
            keyReleased({true, code});
        }
        EXPECT_EQ(std::memcmp(before, world.keyState, sizeof before), 0) << "flags " << probe;
    }
}

int shellsInFlight() {
    int n = 0;
    for (int s = 0; s < world.shellSlots; ++s) {
        n += world.shells[s].active;
    }
    return n;
}

// As on a display that sends a held key as repeated presses and one release.
class RepeatedPressTest : public KeyboardTest {
  protected:
    void SetUp() override {
        start();
    }
    // A fresh world and no key down.
    static void start() {
        resetWorld();
        keyPresses = KeyPresses{};
        keyFocus = KeyFocus{};
        keyPresses.ignoreRepeats = 1;
        world.boats[0].scale = 1.0f;
    }
};

TEST_F(RepeatedPressTest, CommandKeysActOncePerPressHoweverManyRepeatsCome) {
    struct Case {
        unsigned char down;
        unsigned char repeat; // the character the repeats come as (Shift pressed during the hold)
        unsigned char up;
        std::function<float()> effect;
        float once;
        float twice;
    };
    const auto scale = [] { return world.boats[0].scale; };
    const Case cases[] = {
        {' ', ' ', ' ', [] { return float(shellsInFlight()); }, 1.0f, 2.0f},
        {'e', 'E', 'E', scale, 1.05f, 1.1f},
        {'R', 'R', 'r', scale, 0.95f, 0.9f},
        {'w', 'W', 'w', [] { return float(world.showNormals); }, 1.0f, 0.0f},
        {'Q', 'q', 'q', [] { return float(world.boats[0].kind); }, 1.0f, 0.0f},
        {'7', '7', '7', [] { return float(world.cameraMode); }, 6.0f, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key '" << c.down << "'");
        start();
        keyPressed({false, c.down});
        for (int i = 0; i < 25; ++i) {
            keyPressed({false, c.repeat});
        }
        EXPECT_NEAR(c.effect(), c.once, 1e-6f);
        keyReleased({false, c.up});
        EXPECT_NEAR(c.effect(), c.once, 1e-6f);
        // A new press acts again.
        keyPressed({false, c.down});
        keyPressed({false, c.repeat});
        EXPECT_NEAR(c.effect(), c.twice, 1e-6f);
        keyReleased({false, c.up});
        EXPECT_TRUE(setEntries().empty());
    }
}

TEST_F(RepeatedPressTest, HeldKeysStaySetFromPressToRelease) {
    struct Case {
        int down; // ordinary code, or a special code when special is set
        int repeat;
        int up;
        bool special;
        int entry;
    };
    const Case cases[] = {
        {GLUT_KEY_LEFT, GLUT_KEY_LEFT, GLUT_KEY_LEFT, true, keyLeft},
        {GLUT_KEY_DOWN, GLUT_KEY_DOWN, GLUT_KEY_DOWN, true, keyDown},
        {'c', 'C', 'C', false, keyGunYawDown},
        {'Z', 'Z', 'z', false, keyGunYawUp},
        {'s', 's', 's', false, keyGunPitchDown},
        {'x', 'X', 'x', false, keyGunPitchUp},
        {'a', 'a', 'a', false, 256 + 'a'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.down << (c.special ? " (special)" : ""));
        start();
        const auto down = [&c](int key) {
            c.special ? keyPressed({true, key})
                      : keyPressed({false, static_cast<unsigned char>(key)});
        };
        const auto up = [&c](int key) {
            c.special ? keyReleased({true, key})
                      : keyReleased({false, static_cast<unsigned char>(key)});
        };
        for (int press = 0; press < 2; ++press) {
            down(c.down);
            for (int i = 0; i < 25; ++i) {
                down(c.repeat);
                EXPECT_EQ(setEntries(), std::vector<int>{c.entry});
            }
            up(c.up);
            EXPECT_TRUE(setEntries().empty());
        }
    }
}

TEST_F(RepeatedPressTest, AReleaseUnmarksEveryCharacterOfItsPhysicalKey) {
    // As learnt from the display: '2', '@' and, with Control, NUL on one key; space and NUL on
    // another; '4' on the keypad with the left arrow.
    for (int entry : {keyPressEntry('2'), keyPressEntry('@'), keyPressEntry(0)}) {
        noteKeyGives(11, entry);
    }
    noteKeyGives(65, keyPressEntry(' '));
    noteKeyGives(65, keyPressEntry(0));
    noteKeyGives(83, keyPressEntry('4'));
    noteKeyGives(83, GLUT_KEY_LEFT);
    struct Case {
        unsigned char down;
        int up; // ordinary code, or GLUT_KEY_LEFT as a special key
        int camera;
    };
    // Shift or Num Lock changed during the hold, so the release came as another character.
    const Case cases[] = {{'2', '@', 1}, {'4', -GLUT_KEY_LEFT, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "down '" << c.down << "' up " << c.up);
        keyPressed({false, c.down});
        c.up < 0 ? keyReleased({true, -c.up})
                 : keyReleased({false, static_cast<unsigned char>(c.up)});
        world.cameraMode = 8;
        keyPressed({false, c.down});
        EXPECT_EQ(world.cameraMode, c.camera) << "the second press was taken for a repeat";
        keyReleased({false, c.down});
    }
    // A release of another key leaves a held key's mark: its repeats are still ignored, also
    // where the two keys only share a character that Control gives.
    keyPressed({false, 'e'});
    keyReleased({false, '2'});
    keyPressed({false, 'e'});
    EXPECT_NEAR(world.boats[0].scale, 1.05f, 1e-6f);
    keyPressed({false, ' '});
    keyPressed({false, '2'});
    keyReleased({false, '2'});
    keyPressed({false, ' '});
    EXPECT_EQ(shellsInFlight(), 1) << "a repeat of the held space fired again";
}

TEST_F(RepeatedPressTest, ReleasingEveryKeyDownClearsFlagsAndMarks) {
    // The focus moved away during the holds, so none of these releases will come.
    keyPressed({true, GLUT_KEY_LEFT});
    keyPressed({false, 'c'});
    keyPressed({false, 'A'});
    keyPressed({false, 'a'});
    keyPressed({false, 'e'});
    ASSERT_TRUE(anyKeyDown());
    releaseKeysDown();
    EXPECT_FALSE(anyKeyDown());
    for (int k = 0; k < keyStateSize; ++k) {
        EXPECT_EQ(world.keyState[k], 0) << "entry " << k;
    }
    // The next press of a key that was down is a new press and acts.
    keyPressed({false, 'e'});
    EXPECT_NEAR(world.boats[0].scale, 1.1f, 1e-6f);
}

TEST_F(KeyboardTest, WithoutDetectableRepeatEveryPressActs) {
    // The toolkit's own filter hides the repeats then; every press that reaches the callbacks
    // is a new one.
    for (int i = 0; i < 3; ++i) {
        keyPressed({false, ' '});
    }
    EXPECT_EQ(shellsInFlight(), 3);
}

int fullScreenRequests = 0;

TEST_F(RepeatedPressTest, F11AsksThePlatformForFullScreenOncePerPressAndKeepsItsFlag) {
    const PlatformRequests before = platform;
    fullScreenRequests = 0;
    platform.toggleFullScreen = [] { ++fullScreenRequests; };
    for (int press = 1; press <= 2; ++press) {
        keyPressed({true, GLUT_KEY_F11});
        keyPressed({true, GLUT_KEY_F11});
        EXPECT_EQ(fullScreenRequests, press);
        EXPECT_EQ(setEntries(), std::vector<int>{GLUT_KEY_F11});
        keyReleased({true, GLUT_KEY_F11});
        EXPECT_TRUE(setEntries().empty());
    }
    platform = before;
}

TEST(KeyboardDeathTest, EscEndsTheProgramWithStatusOne) {
    EXPECT_EXIT(keyPressed({false, 27}), ::testing::ExitedWithCode(1), "");
}

} // namespace
