// Moves the boats and lets them push and shade the water; no GL here.
#include "sim/boats.h"

#include <cmath>
#include <cstdlib>

#include "world/world.h"

void applyHeldKeys() {}

void stepBoats() {}
