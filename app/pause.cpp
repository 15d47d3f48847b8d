// The pause rules: the held keys let go when time stops, and which timer chain ticks.
#include "app/pause.h"

#include "app/platform.h"

// Switches one shared flag between paused and running, and tells timer calls of the current chain
// from stale ones by number.
PauseState pauseState;

namespace {

// Both pauseTime and actsThroughTime go by this list, so an entry added here is also released at a
// pause.
constexpr int tickReadEntries[] = {keyLeft,       keyUp,       keyRight,        keyDown,
                                   keyGunYawDown, keyGunYawUp, keyGunPitchDown, keyGunPitchUp};

} // namespace

void togglePause() {
    PauseState& p = pauseState;
    if (p.paused == 0) {
        pauseTime(p, world);
        return;
    }
    p.paused = 0;
    platform.restartTicks();
}

void pauseTime(PauseState& pause, World& w) {
    pause.paused = 1;
    for (int entry : tickReadEntries) {
        w.keyState[entry] = 0;
    }
}

bool actsThroughTime(int entry) {
    for (int e : tickReadEntries) {
        if (e == entry) {
            return true;
        }
    }
    return false;
}

bool isLiveChain(const TickChain& chain, int value) {
    return value == chain.live;
}

int startNewChain(TickChain& chain) {
    // From 0 the first restart gives 1, so a call still armed with 0 then fails isLiveChain.
    ++chain.live;
    return chain.live;
}
