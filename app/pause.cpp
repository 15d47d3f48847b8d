// The pause rules: which timer calls tick, and the held keys let go when time stops.
#include "app/pause.h"

PauseState pauseState;

namespace {

constexpr int tickReadEntries[] = {keyLeft,       keyUp,       keyRight,        keyDown,
                                   keyGunYawDown, keyGunYawUp, keyGunPitchDown, keyGunPitchUp};

} // namespace

TimerTurn timerTurn(const PauseState& pause, int value) {
    if (value != pause.chain) {
        return TimerTurn::Ended;
    }
    return pause.paused != 0 ? TimerTurn::Frame : TimerTurn::Tick;
}

void pauseTime(PauseState& pause, World& w) {
    pause.paused = 1;
    for (int entry : tickReadEntries) {
        w.keyState[entry] = 0;
    }
}

int resumeTime(PauseState& pause) {
    pause.paused = 0;
    ++pause.chain;
    return pause.chain;
}

bool actsThroughTime(int entry) {
    for (int e : tickReadEntries) {
        if (e == entry) {
            return true;
        }
    }
    return false;
}
