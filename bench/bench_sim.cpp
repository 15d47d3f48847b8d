// Speed of the simulation tick and of the world build, on a seeded world. No GL here.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "gen/world_build.h"
#include "sim/boats.h"
#include "sim/shells.h"
#include "sim/tick.h"
#include "sim/water.h"
#include "world/world.h"

namespace {

// A seeded world that has run for a while, so the water is lively and some shells are flying.
void prepareLivelyWorld() {
    resetWorld();
    setenv("SELVANE_SEED", "12345", 1);
    buildWorldData();
    for (int t = 0; t < 500; ++t) {
        if (t % 25 == 0) {
            fireSelectedBoatGun();
        }
        stepSimulation();
    }
}

void BM_Tick(benchmark::State& state) {
    prepareLivelyWorld();
    int t = 0;
    for (auto _ : state) {
        if (++t % 25 == 0) {
            fireSelectedBoatGun();
        }
        stepSimulation();
    }
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond);

void BM_StepWater(benchmark::State& state) {
    prepareLivelyWorld();
    for (auto _ : state) {
        stepWater();
        clearWaterEdges();
    }
}
BENCHMARK(BM_StepWater)->Unit(benchmark::kMicrosecond);

void BM_WaterNormals(benchmark::State& state) {
    prepareLivelyWorld();
    for (auto _ : state) {
        computeWaterNormals();
    }
}
BENCHMARK(BM_WaterNormals)->Unit(benchmark::kMicrosecond);

void BM_BoatsAndShells(benchmark::State& state) {
    prepareLivelyWorld();
    for (auto _ : state) {
        applyHeldKeys();
        stepBoats();
        stepShells();
    }
}
BENCHMARK(BM_BoatsAndShells)->Unit(benchmark::kMicrosecond);

void BM_BuildWorldData(benchmark::State& state) {
    resetWorld();
    setenv("SELVANE_SEED", "12345", 1);
    for (auto _ : state) {
        buildWorldData();
    }
}
BENCHMARK(BM_BuildWorldData)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
