// Long runs of the simulation on seeded worlds, with random firing and held keys, checking
// after each boat's border step and after each tick that every value is finite and within the
// ranges the steps keep. Plain code; no GL here.
#pragma once

#include <cstdint>
#include <random>
#include <string>

// Figures gathered over a run, for the summary.
struct SoakFigures {
    int64_t ticks = 0;
    int64_t shellsFired = 0;
    int64_t keyChanges = 0;
    int64_t collisionTicks = 0; // ticks in which some boat ended outside the border
    double largestDrift = 0.0;  // largest |vx| or |vz| of a boat after a tick
    double largestWave = 0.0;   // largest |height| of a water cell seen at a check
    double largestRollRate = 0.0;
};

// Resets the World to its program-start values and builds a world from this seed.
void prepareSoakWorld(unsigned seed);

// One tick. With wholeTick false the phases run in the order of stepSimulation, the boats
// taken step by step so that each boat is checked right after its border step; with wholeTick
// true stepSimulation runs and only the checks after the tick are made. Before the tick, now and
// then, fires the selected boat's gun, presses or releases a held key, or changes the selected
// boat's kind or size as the command keys do. Returns an empty string, or the first violation.
std::string soakTick(std::mt19937& actions, bool checkWater, bool wholeTick, SoakFigures& figures);
