// The sound's keys through the input model, with no device open: M mutes and unmutes, - and +
// step the volume within its range, each shows the status line for its while, none sets a
// keyState flag, and the remembered settings follow.
#include <cstdint>
#include <gtest/gtest.h>

#include <string>

#include "app/input.h"
#include "app/settings.h"
#include "sound/sound.h"
#include "world/world.h"

namespace {

// Sends the sound keys through keyPressed and keyReleased, then reads the outcome from the global
// sound settings, the remembered settings, world.keyState and the status line. These globals
// outlive a single test, so the fixture puts the world, the keys and both sets of settings back
// first; a mute or volume left by one test would otherwise change the next.
class SoundKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        resetWorld();
        keyPresses = KeyPresses{};
        keyFocus = KeyFocus{};
        soundSettings = SoundSettings{};
        settings = defaultSettings();
    }
    // Pairs the press with its release, so a loop of calls gives separate presses and not one held
    // key.
    static void press(unsigned char key) {
        keyPressed({false, key});
        keyReleased({false, key});
    }
    static int flagsSet() {
        int n = 0;
        for (uint8_t flag : world.keyState) {
            n += flag;
        }
        return n;
    }
};

} // namespace

TEST_F(SoundKeys, MMutesAndUnmutesInEitherCase) {
    EXPECT_EQ(soundStatusLine(), nullptr);
    press('m');
    EXPECT_EQ(soundSettings.muted, 1);
    EXPECT_EQ(settings.soundMuted, 1);
    ASSERT_NE(soundStatusLine(), nullptr);
    press('M');
    EXPECT_EQ(soundSettings.muted, 0);
    EXPECT_EQ(settings.soundMuted, 0);
    EXPECT_EQ(flagsSet(), 0);
    EXPECT_EQ(soundSettings.volume, soundStartVolume);
}

TEST_F(SoundKeys, MinusAndPlusStepTheVolumeWithinItsRange) {
    struct Case {
        unsigned char key;
        int presses;
        int volume;
    };
    // The rows run on from one another with no reset between them: 3 steps down to 5 imply a start
    // of 8, one up gives 6, and the runs of 20 and 25 overshoot to hit both ends.
    const Case cases[] = {{'-', 3, 5}, {'+', 1, 6}, {'-', 20, 0}, {'+', 25, soundVolumeSteps}};
    for (const Case& c : cases) {
        for (int i = 0; i < c.presses; ++i) {
            press(c.key);
        }
        EXPECT_EQ(soundSettings.volume, c.volume) << c.key << " x" << c.presses;
        EXPECT_EQ(settings.soundVolume, c.volume);
        EXPECT_NE(std::string(soundStatusLine()).find(std::to_string(c.volume)), std::string::npos)
            << soundStatusLine();
    }
    EXPECT_EQ(flagsSet(), 0);
}

TEST_F(SoundKeys, TheStatusLineGoesAfterItsTicks) {
    press('m');
    // Stops one tick short of the line's life, so the next call is exactly the one that must take
    // it away.
    for (int t = 0; t < soundLineTicks - 1; ++t) {
        soundAfterTick();
    }
    EXPECT_NE(soundStatusLine(), nullptr);
    soundAfterTick();
    EXPECT_EQ(soundStatusLine(), nullptr);
}

TEST_F(SoundKeys, ThePresetVolumeAndMuteAreHeldWithinRange) {
    presetSound(40, true);
    EXPECT_EQ(soundSettings.volume, soundVolumeSteps);
    EXPECT_EQ(soundSettings.muted, 1);
    presetSound(-3, false);
    EXPECT_EQ(soundSettings.volume, 0);
    EXPECT_EQ(soundSettings.muted, 0);
}
