// Launches and moves the shells; no GL here.
#include "sim/shells.h"

#include <cmath>

#include "world/world.h"

void fireShell(float x, float y, float z, float vx, float vy, float vz, int owner) {
    (void)x, (void)y, (void)z, (void)vx, (void)vy, (void)vz, (void)owner;
}

void fireSelectedBoatGun() {}

void stepShells() {}
