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
// Seeds from SELVANE_SEED when it holds a whole number, else from the clock, and keeps the seed
// in worldSeed.
void seedGenerator();

// Reads a seed as SELVANE_SEED must hold one: a decimal whole number, optionally signed, from 0
// to 4294967295 (leading zeros allowed). Anything but a sign and digits (spaces, fractions, hex,
// nothing) is not a whole number; a whole number beyond that range is out of range. Seed is set
// only when the text holds a seed.
enum class SeedReading { seed, notWholeNumber, outOfRange };
SeedReading readSeed(const char* text, unsigned& seed);
void calmWater();
void setWaterTunables();
void placeFleet();
void freeShells();
void placeTrees();
