// The pause rules: which timer calls tick, that a resume starts one new chain and ends the old,
// and the held keys let go when time stops.
#include <gtest/gtest.h>

#include "app/pause.h"
#include "world/world.h"

TEST(Pause, TheTimerTicksOnlyOnItsLiveChainAndOnlyWhileTimeRuns) {
    struct Case {
        PauseState state;
        int value;
        TimerTurn turn;
    };
    const Case cases[] = {
        {{0, 0}, 0, TimerTurn::Tick},  {{1, 0}, 0, TimerTurn::Frame}, {{0, 1}, 0, TimerTurn::Ended},
        {{1, 1}, 0, TimerTurn::Ended}, {{0, 3}, 3, TimerTurn::Tick},  {{0, 3}, 4, TimerTurn::Ended},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timerTurn(c.state, c.value), c.turn)
            << "paused " << c.state.paused << " chain " << c.state.chain << " value " << c.value;
    }
}

TEST(Pause, GoingOnStartsOneNewChainAndTheOldOneEnds) {
    PauseState p{};
    World& w = world;
    resetWorld();
    pauseTime(p, w);
    EXPECT_EQ(timerTurn(p, 0), TimerTurn::Frame);
    const int chain = resumeTime(p);
    EXPECT_EQ(p.paused, 0);
    EXPECT_EQ(timerTurn(p, 0), TimerTurn::Ended);
    EXPECT_EQ(timerTurn(p, chain), TimerTurn::Tick);
    // Paused and on again before the old chain's next call: only the newest chain ticks.
    pauseTime(p, w);
    const int newest = resumeTime(p);
    EXPECT_NE(newest, chain);
    EXPECT_EQ(timerTurn(p, chain), TimerTurn::Ended);
    EXPECT_EQ(timerTurn(p, newest), TimerTurn::Tick);
}

TEST(Pause, StoppingTimeLetsGoOfTheHeldKeysTheTickReadsAndNoOthers) {
    World& w = world;
    resetWorld();
    const int held[] = {keyLeft,       keyUp,       keyRight,        keyDown,
                        keyGunYawDown, keyGunYawUp, keyGunPitchDown, keyGunPitchUp};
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
    EXPECT_EQ(cleared, 8);
}
