// Pause and photo mode: whether time stands still, what stops when it does, and the timer chain
// a platform restarts when it goes on. Plain code: the keys and the frame loop ask it.
#pragma once

#include <cstdint>

#include "world/world.h"

struct PauseState {
    int32_t paused; // 1 while no tick runs and frames are still drawn; the pause keys
};

extern PauseState pauseState;

// Stops time, or lets it go on: the ticks start again one whole period later (the platform's
// restartTicks), so that going on never brings the held-back ticks in a burst.
void togglePause();

// Stops time: sets paused and lets go of the held keys the tick reads, so that nothing acts
// when time goes on until it is pressed again.
void pauseTime(PauseState& pause, World& w);

// Whether a keyState entry is one the tick reads: a held key, which acts only through time.
bool actsThroughTime(int entry);

// A chain of timer calls, each arming the next with the chain's value: a restart starts a new
// chain, and a call of an older one ends it instead of ticking.
struct TickChain {
    int32_t live; // the value of the chain that ticks: 0 from start, one more at each restart
};

bool isLiveChain(const TickChain& chain, int value);
// The value to arm the new chain with.
int startNewChain(TickChain& chain);
