// Which sounds the shells make, found by comparing the shell slots with how they were at the
// last look: a shot where a slot has been filled, a splash where a shell has gone under the
// surface, a knock where one has struck a boat. Reads the World, never changes it; fixed
// buffers only, so the per-tick path allocates nothing.
#pragma once

#include <cstdint>

#include "math/vec3.h"
#include "sound/synthesis.h"
#include "world/world.h"

struct SoundEvent {
    SoundClip clip; // Shot, Splash or Knock
    Vec3 place;     // world units, where it happens
};

// Room for every slot to make two sounds between two looks.
constexpr int soundEventCapacity = 2 * shellCapacity;

struct SoundEvents {
    int32_t count; // entries of list in use; the caller empties it once they are played
    SoundEvent list[soundEventCapacity];
};

// The shell slots as last seen. Plain data, so that a test can reset it.
struct ShellWatch {
    int16_t active[shellCapacity]; // the slot's active flag at the last look
    uint8_t under[shellCapacity];  // 1 while the shell was below the water surface over it
    Vec3 place[shellCapacity];     // grid cells and height units, as the Shell's x, y, z
};

// Between ticks (before a tick, or at a frame): a slot in flight that was free, or that has
// been filled again since (a rebuild and a shot in between), is a shot from where the shell
// starts. Slots freed outside a tick (a rebuild) make no sound.
void noteShots(ShellWatch& watch, const World& w, SoundEvents& events);

// Right after a tick: a falling shell now below the surface that was above it is a splash at
// the surface; a shell freed away from the sea floor, or within reach of a boat, struck it.
void noteShellFlight(ShellWatch& watch, const World& w, SoundEvents& events);

// A point of the water grid (cells and height units) in world units.
Vec3 worldPlace(const World& w, float x, float y, float z);
