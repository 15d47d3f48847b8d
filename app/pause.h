// Pause and photo mode: whether time stands still, which timer chain runs the ticks, and what
// stops when time does. Plain code: the timer callback and the keys ask it what to do.
#pragma once

#include <cstdint>

#include "world/world.h"

struct PauseState {
    int32_t paused; // 1 while no tick runs; the pause keys
    // The value the live timer chain is armed with: 0 from start, one more at every resume,
    // when a new chain starts one tick period later and the old one ends at its next call.
    int32_t chain;
};

extern PauseState pauseState;

// What a call of the timer armed with `value` does.
enum class TimerTurn {
    Tick,  // re-arm, run one tick, ask for a frame
    Frame, // re-arm and ask for a frame: time is paused, the view can still move
    Ended, // nothing: a chain that a resume replaced
};
TimerTurn timerTurn(const PauseState& pause, int value);

// Stops time: sets paused and lets go of the held keys the tick reads, so that nothing acts
// when time goes on until it is pressed again.
void pauseTime(PauseState& pause, World& w);

// Lets time go on: clears paused and returns the value to arm the new timer chain with.
int resumeTime(PauseState& pause);

// Whether a keyState entry is one the tick reads: a held key, which acts only through time.
bool actsThroughTime(int entry);
