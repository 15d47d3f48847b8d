// Steers boat 0 and tours the views when nobody is at the keys; no GL here.
#include "sim/unattended.h"

#include <cmath>
#include <cstdint>

#include "sim/shells.h"
#include "world/world.h"

namespace {

// A small generator of its own (xorshift), so that the unattended choices neither take draws
// from nor depend on the world's generator.
uint32_t nextRandom(Autopilot& a) {
    uint32_t x = a.random;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    a.random = x;
    return x;
}

void takeNewAim(Autopilot& a) {
    a.aimYaw = 90.0f + float(nextRandom(a) % 181);
    a.aimPitch = 35.0f + float(nextRandom(a) % 31);
    a.nextShot = shotTicksLeast + int32_t(nextRandom(a) % uint32_t(shotTicksSpread));
}

// Moves `value` toward `goal` by at most `step`; the yaw goes the short way round the circle
// and stays within 0 .. 360.
float turnToward(float value, float goal, float step, bool circular) {
    float difference = goal - value;
    if (circular) {
        difference = std::fmod(difference + 540.0f, 360.0f) - 180.0f;
    }
    if (std::fabs(difference) <= step) {
        return goal;
    }
    float result = value + std::copysign(step, difference);
    if (circular) {
        result = result < 0.0f ? result + 360.0f : (result >= 360.0f ? result - 360.0f : result);
    }
    return result;
}

} // namespace

void startAutopilot(Autopilot& a, uint32_t seed, int tourSeconds) {
    a = Autopilot{};
    // xorshift never leaves 0.
    a.random = seed != 0 ? seed : 0x9e3779b9u;
    a.tourTicks = tourSeconds > 0 ? tourSeconds * 50 : 1;
    takeNewAim(a);
}

void steerUnattended(Autopilot& a) {
    World& w = world;
    Boat& b = w.boats[w.selectedBoat];
    // The other boats' wander (stepBoats): a turn-rate step of -0.5 or +0.5 and a speed step of
    // -0.05 or +0.05 each tick. The tick's clamps and the turn decay of boat 0 keep both in range.
    b.turnRate = b.turnRate - 0.5f + float(nextRandom(a) % 2);
    b.speed = b.speed - 0.05f + 0.1f * float(nextRandom(a) % 2);

    // The gun keys turn the yaw 5 degrees a tick and the pitch 2.
    b.gunYaw = turnToward(b.gunYaw, a.aimYaw, 5.0f, true);
    b.gunPitch = turnToward(b.gunPitch, a.aimPitch, 2.0f, false);
    if (a.nextShot > 0) {
        --a.nextShot;
    }
    const bool aimed = b.gunYaw == a.aimYaw && b.gunPitch == a.aimPitch;
    if (a.nextShot == 0 && aimed) {
        if (std::fabs(b.roll) <= 90.0f) {
            fireSelectedBoatGun();
        }
        takeNewAim(a);
    }

    w.cameraMode = tourCameraMode(a);
    a.tourTick = (a.tourTick + 1) % (a.tourTicks * tourViewCount);
}

int32_t tourCameraMode(const Autopilot& a) {
    const int32_t view = a.tourTicks > 0 ? a.tourTick / a.tourTicks : 0;
    return tourCameraModes[view % tourViewCount];
}
