// Building a new random world: the plain-data steps, and buildWorld, which also loads the
// textures and sets the fixed GL state.
#pragma once

// The whole build, in order: half extents, textures, seed, calm water, water tunables, fleet,
// shells, terrain, overlay off, fixed render state, lights, tree list, trees, final state.
// Needs the GL context.
void buildWorld();

// The same build without any GL step (no textures, render state or tree list): the World's
// data ends exactly as buildWorld leaves it. For tests, tools and benchmarks.
void buildWorldData();

// The plain-data steps, each usable on its own.
void computeHalfExtents();
void seedGenerator(); // from SELVANE_SEED when it holds a whole number, else from the clock

// Reads a seed as SELVANE_SEED must hold one: a decimal whole number that fits 32 unsigned bits.
// Anything else (signs, spaces, fractions, overflow, nothing) is refused and seed is unchanged.
bool parseSeed(const char* text, unsigned& seed);
void calmWater();
void setWaterTunables();
void placeFleet();
void freeShells();
void placeTrees();
