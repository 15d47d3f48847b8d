// The program's sounds, made in code at start from a generator of their own (never the World's,
// so no draw of the scene's random sequence moves). Plain code: no audio library here.
#pragma once

#include <cstdint>
#include <vector>

constexpr int soundSampleRate = 44100; // samples per second of every clip, mono

enum class SoundClip : int32_t {
    Shot = 0,   // the gun's report
    Splash = 1, // a shell falling into the water
    Knock = 2,  // a shell striking a hull
    Engine = 3, // one motorboat engine, looped; its pitch follows the boat's speed
    Sea = 4,    // the quiet wash under everything, looped
};
constexpr int soundClipCount = 5;

// Whether the clip is played as a loop (its end joins its start without a click).
bool clipLoops(SoundClip clip);

// The peak each clip is made to, as a fraction of full scale.
float clipPeak(SoundClip clip);

// A small generator of the sounds' own: xorshift32, never seeded from the clock, so that the
// sounds are the same at every start.
struct SoundRandom {
    uint32_t state = 0x2545f491u;
};
// A uniform value in -1 .. 1.
float soundNoise(SoundRandom& r);

// The clip's samples, in -1 .. 1, at soundSampleRate.
std::vector<float> synthesiseClip(SoundClip clip, SoundRandom& r);

// The samples as signed 16-bit values, rounded and held within range.
std::vector<int16_t> toPcm16(const std::vector<float>& samples);
