// The unattended run, as a screensaver: boat 0 steering itself as the other boats wander, its gun
// turned and fired now and then, and the camera touring the views. Plain code; no GL here.
#pragma once

#include <cstdint>

// The views the tour shows, in order, as cameraMode values: chase high, beside the boat, the
// orbit round the centre, chase low, from above, ahead of the boat looking back.
inline constexpr int32_t tourCameraModes[] = {5, 6, 4, 1, 8, 3};
constexpr int tourViewCount = int(sizeof tourCameraModes / sizeof tourCameraModes[0]);

// Plain data, so that a test can start one afresh (autopilot = Autopilot{}).
struct Autopilot {
    uint32_t random;   // state of the generator of boat 0's wander, aims and shot times
    int32_t nextShot;  // ticks left until boat 0 may fire again; steerUnattended
    float aimYaw;      // degrees, 90..270 (180 forward): where the gun turns to; steerUnattended
    float aimPitch;    // degrees from the vertical, 35..65; steerUnattended
    int32_t tourTicks; // ticks each view of the tour is held, 1 or more; startAutopilot
    int32_t tourTick;  // ticks into the tour, 0 .. tourTicks * tourViewCount - 1; steerUnattended
};

// Ticks between boat 0's shots: shotTicksLeast and up to shotTicksSpread more, drawn at each
// shot, or longer when its gun has not reached the new aim by then.
constexpr int32_t shotTicksLeast = 100;  // two seconds between shots at least
constexpr int32_t shotTicksSpread = 150; // and up to three more

// Starts the unattended run: the generator from `seed`, the first shot a little way off, each
// view held for `tourSeconds` of ticks (50 a second), the tour at its first view.
void startAutopilot(Autopilot& a, uint32_t seed, int tourSeconds);

// Before each tick of the unattended run: boat 0 wanders in speed and turn rate as the other
// boats do, its gun turns toward the aim at the rates the gun keys give and, once there and the
// time for a shot has come, fires (unless the boat is capsized) and takes a new aim; the camera
// moves on through the tour. Changes boat 0, the shells and cameraMode of the World.
void steerUnattended(Autopilot& a);

// The cameraMode the tour shows `tourTick` ticks into it.
int32_t tourCameraMode(const Autopilot& a);
