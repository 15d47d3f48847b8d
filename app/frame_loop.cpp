// Runs the tick and fits the view; the platform calls both.
#include "app/frame_loop.h"

#include <GL/gl.h>

#include "app/platform.h"
#include "app/screenshot.h"
#include "app/session.h"
#include "app/state_trace.h"
#include "render/projection.h"
#include "sim/tick.h"

void runTick() {
    // A SIGTERM or SIGINT ends the program here, between ticks, with its settings written.
    followEndSignals();
    stepSimulation();
    followScreenshots();
    traceState("tick", 0);
    platform.redraw();
}

void resizeView(int width, int height) {
    glViewport(0, 0, width, height);
    applyProjection(width, height);
}
