// Runs the tick and fits the view; the platform calls both.
#include "app/frame_loop.h"

#include <GL/gl.h>

#include "app/platform.h"
#include "app/state_trace.h"
#include "render/projection.h"
#include "sim/tick.h"
#include "sound/sound.h"

void runTick() {
    // The sound hears the shots fired since the last tick, then the tick's splashes and knocks.
    soundBeforeTick();
    stepSimulation();
    soundAfterTick();
    traceState("tick", 0);
    platform.redraw();
}

void resizeView(int width, int height) {
    glViewport(0, 0, width, height);
    applyProjection(width, height);
}
