// Replaying the standard generator, so tests can check which draws a step took.
#pragma once

#include <cstdlib>
#include <vector>

// The first `count` values the generator gives after seeding with `seed`.
inline std::vector<int> recordDraws(unsigned seed, int count) {
    std::srand(seed);
    std::vector<int> draws(count);
    for (int& d : draws) {
        d = std::rand();
    }
    return draws;
}

// The value the generator gives after exactly `count` draws from `seed`.
inline int valueAfterDraws(unsigned seed, long count) {
    std::srand(seed);
    for (long n = 0; n < count; ++n) {
        std::rand();
    }
    return std::rand();
}
