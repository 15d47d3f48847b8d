// The simulation tick: the phases in their fixed order; no GL here.
#include "sim/tick.h"

#include <cstdint>
#include <limits>

#include "sim/boats.h"
#include "sim/shells.h"
#include "sim/water.h"
#include "world/world.h"

void beginTick() {
    World& w = world;
    // After about 497 days of ticks the counter starts again from 0 rather than overflowing.
    w.frameCount = w.frameCount == std::numeric_limits<int32_t>::max() ? 0 : w.frameCount + 1;
    stepWater();
    clearWaterEdges();
    computeWaterNormals();
    if (w.selectedBoat >= 0) {
        applyHeldKeys();
    }
}

void stepSimulation() {
    beginTick();
    stepBoats();
    stepShells();
}
