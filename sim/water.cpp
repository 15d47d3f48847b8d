// Advances the water grid; no GL here.
#include "sim/water.h"

#include <cstdlib>

#include "math/vec3.h"
#include "world/world.h"

void stepWater() {}

void clearWaterEdges() {}

void computeWaterNormals() {}
