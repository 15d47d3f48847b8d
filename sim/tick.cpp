// The simulation tick: the phases in their fixed order; no GL here.
#include "sim/tick.h"

#include "sim/boats.h"
#include "sim/shells.h"
#include "sim/water.h"
#include "world/world.h"

void stepSimulation() {
    World& w = world;
    w.frameCount += 1;
    stepWater();
    clearWaterEdges();
    computeWaterNormals();
    if (w.selectedBoat >= 0) {
        applyHeldKeys();
    }
    stepBoats();
    stepShells();
}
