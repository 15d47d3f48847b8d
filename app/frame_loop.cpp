// Runs the tick and fits the view; the platform calls both.
#include "app/frame_loop.h"

#include <GL/gl.h>

#include "app/overlays.h"
#include "app/pause.h"
#include "app/platform.h"
#include "app/screenshot.h"
#include "app/session.h"
#include "app/state_trace.h"
#include "render/projection.h"
#include "sim/tick.h"
#include "sound/sound.h"

void runTick() {
    // A SIGTERM or SIGINT ends the program here, between ticks, with its settings written.
    followEndSignals();
    // While time is paused only the frame is asked for, so that the view still follows the
    // cameras and the mouse. The sound hears the shots fired since the last tick, then the
    // tick's splashes and knocks.
    if (pauseState.paused == 0) {
        soundBeforeTick();
        stepSimulation();
        soundAfterTick();
        noteTick(frameMeter, steadyMs());
    }
    followScreenshots();
    if (pauseState.paused == 0) {
        traceState("tick", 0);
    }
    platform.redraw();
}

void resizeView(int width, int height) {
    glViewport(0, 0, width, height);
    applyProjection(width, height);
}
