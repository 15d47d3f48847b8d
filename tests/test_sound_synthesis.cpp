// The synthesised clips: their length, their peak against full scale, no value that is no
// number, loops that join, the same clips at every start, and the World's generator untouched.
#include <cstdint>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "random_draws.h"
#include "sound/synthesis.h"

namespace {

struct ClipCase {
    SoundClip clip;
    const char* name;
    double seconds;
};

const ClipCase clipCases[] = {
    {SoundClip::Shot, "shot", 0.7},    {SoundClip::Splash, "splash", 0.9},
    {SoundClip::Knock, "knock", 0.35}, {SoundClip::Engine, "engine", 0.5},
    {SoundClip::Sea, "sea", 4.0},
};

float largest(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) {
        peak = std::fmax(peak, std::fabs(s));
    }
    return peak;
}

} // namespace

TEST(SoundSynthesis, EveryClipHasItsLengthAndPeakAndOnlyFiniteSamplesInRange) {
    SoundRandom random;
    for (const ClipCase& c : clipCases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> samples = synthesiseClip(c.clip, random);
        EXPECT_EQ(samples.size(), size_t(std::lround(c.seconds * soundSampleRate)));
        int notFinite = 0;
        for (float s : samples) {
            notFinite += std::isfinite(s) ? 0 : 1;
        }
        ASSERT_EQ(notFinite, 0);
        EXPECT_NEAR(largest(samples), clipPeak(c.clip), 1e-4);
        EXPECT_LE(clipPeak(c.clip), 0.9f) << "room left below full scale for a mix";
        if (!clipLoops(c.clip)) {
            // A one-shot clip ends in silence, and is loud near its start.
            EXPECT_EQ(samples.back(), 0.0f);
            const std::vector<float> head(samples.begin(), samples.begin() + samples.size() / 4);
            EXPECT_NEAR(largest(head), clipPeak(c.clip), 1e-4);
        }
    }
}

TEST(SoundSynthesis, LoopsJoinWithoutAStep) {
    SoundRandom random;
    for (const ClipCase& c : clipCases) {
        const std::vector<float> samples = synthesiseClip(c.clip, random);
        if (!clipLoops(c.clip)) {
            continue;
        }
        SCOPED_TRACE(c.name);
        // The step from the last sample to the first is no larger than the clip's own steps.
        float steepest = 0.0f;
        for (size_t i = 1; i < samples.size(); ++i) {
            steepest = std::fmax(steepest, std::fabs(samples[i] - samples[i - 1]));
        }
        EXPECT_LE(std::fabs(samples.front() - samples.back()), steepest);
    }
}

TEST(SoundSynthesis, TheClipsAreTheSameAtEveryStartAndLeaveTheWorldsGeneratorAlone) {
    const int next = valueAfterDraws(4242, 0);
    std::srand(4242);
    SoundRandom first;
    SoundRandom second;
    for (const ClipCase& c : clipCases) {
        EXPECT_EQ(synthesiseClip(c.clip, first), synthesiseClip(c.clip, second)) << c.name;
    }
    EXPECT_EQ(std::rand(), next);
}

TEST(SoundSynthesis, PcmHoldsFullScaleAndTurnsNonNumbersToSilence) {
    const std::vector<float> in = {0.0f, 1.0f, -1.0f, 2.5f, -7.0f, 0.5f, NAN, INFINITY};
    const std::vector<int16_t> want = {0, 32767, -32767, 32767, -32767, 16384, 0, 0};
    EXPECT_EQ(toPcm16(in), want);
}
