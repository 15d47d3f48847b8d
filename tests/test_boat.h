// A boat for tests: still, level, scale 1, gun at its start aim, at grid position (x, z).
#pragma once

#include "world/world.h"

inline Boat& placeTestBoat(int index, int kind, float x, float z) {
    Boat& b = world.boats[index];
    b = Boat{};
    b.kind = kind;
    b.x = x;
    b.z = z;
    b.scale = 1.0f;
    b.gunYaw = 180.0f;
    b.gunPitch = 45.0f;
    return b;
}
