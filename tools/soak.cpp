// selvane-soak: runs the simulation on several seeded worlds for many ticks each and checks
// that it stays finite and within its ranges. Arguments: ticks per world (default 1000000),
// then the seeds (default five fixed ones). Plain code; no GL here.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "gen/world_build.h"
#include "tools/soak_run.h"

// Reads the tick count and the seeds, then gives each seed its own freshly built world and steps
// it through soakTick until the ticks run out or a fault text comes back. Each world prints one
// line of figures, and a failed one does not stop those after it. The exit status is 0 when no
// world failed, 1 when one did and 2 for bad arguments.
int main(int argc, char** argv) {
    long long ticks = 1000000;
    if (argc > 1) {
        char* end = nullptr;
        ticks = std::strtoll(argv[1], &end, 10);
        // No digits at all leaves end at the start of the argument; trailing characters, as in
        // "10x", leave it short of the terminator.
        if (end == argv[1] || *end != '\0' || ticks < 1) {
            std::fprintf(stderr, "usage: %s [ticks per world, at least 1] [seeds...]\n", argv[0]);
            return 2;
        }
    }
    std::vector<unsigned> seeds = {1u, 2u, 3u, 2024u, 77777u};
    if (argc > 2) {
        seeds.clear();
        for (int i = 2; i < argc; ++i) {
            unsigned seed = 0;
            if (readSeed(argv[i], seed) != SeedReading::seed) {
                std::fprintf(stderr,
                             "%s: a seed is a whole number from 0 to 4294967295, not '%s'\n",
                             argv[0], argv[i]);
                return 2;
            }
            seeds.push_back(seed);
        }
    }
    bool failed = false;
    for (unsigned seed : seeds) {
        prepareSoakWorld(seed);
        // Seeded afresh for each world, so its actions do not depend on which seeds ran before.
        std::mt19937 actions(seed);
        SoakFigures figures;
        std::string fault;
        for (long long t = 0; t < ticks && fault.empty(); ++t) {
            // The water is checked every 100 ticks and on the last: 250 ticks check at t = 0, 100,
            // 200 and 249.
            fault = soakTick(actions, t % 100 == 0 || t == ticks - 1, false, figures);
        }
        std::printf(
            "seed %u: %lld ticks, %lld shots, %lld key changes, %lld ticks with a boat "
            "pushed past the border; largest drift %.4g, wave %.4g, roll rate %.4g: %s\n",
            seed, static_cast<long long>(figures.ticks),
            static_cast<long long>(figures.shellsFired), static_cast<long long>(figures.keyChanges),
            static_cast<long long>(figures.collisionTicks), figures.largestDrift,
            figures.largestWave, figures.largestRollRate, fault.empty() ? "ok" : fault.c_str());
        failed = failed || !fault.empty();
    }
    std::printf("%s\n", failed ? "FAILED" : "all worlds ok");
    return failed ? 1 : 0;
}
