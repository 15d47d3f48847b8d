// The sounds made in code: noise, damped sines and simple filters, each clip scaled to its own
// peak. Plain code: no audio library here, and no draw of the World's generator.
#include "sound/synthesis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double twoPi = 6.283185307179586;

struct ClipShape {
    SoundClip clip;
    double seconds; // length of the clip (of one turn of a loop)
    float peak;     // of full scale
    bool loops;
};

// Loudest first: the shot is the one sound that may come near full scale; a loop stays low, as
// it plays on under everything.
constexpr ClipShape clipShapes[soundClipCount] = {
    {SoundClip::Shot, 0.7, 0.9f, false},
    {SoundClip::Splash, 0.9, 0.7f, false},
    {SoundClip::Knock, 0.35, 0.8f, false},
    // 25 turns of the engine's 50 Hz firing, so the loop joins on a whole turn.
    {SoundClip::Engine, 0.5, 0.5f, true},
    {SoundClip::Sea, 4.0, 0.35f, true},
};

const ClipShape& shapeOf(SoundClip clip) {
    return clipShapes[int(clip)];
}

// A one-pole low-pass filter: each sample moves toward the input by a share set by the cut-off.
struct LowPass {
    double y = 0.0;
    double step(double x, double cutoffHz) {
        const double a = 1.0 - std::exp(-twoPi * cutoffHz / soundSampleRate);
        y += a * (x - y);
        return y;
    }
};

// Scales the samples so that the largest magnitude is `peak`.
void scaleToPeak(std::vector<float>& samples, float peak) {
    float largest = 0.0f;
    for (float s : samples) {
        largest = std::max(largest, std::fabs(s));
    }
    if (largest <= 0.0f) {
        return;
    }
    const float factor = peak / largest;
    for (float& s : samples) {
        s *= factor;
    }
}

// The last few milliseconds fall to silence, so a one-shot clip never ends on a step.
void fadeOut(std::vector<float>& samples, double seconds) {
    const int n = std::min(int(samples.size()), int(seconds * soundSampleRate));
    for (int i = 0; i < n; ++i) {
        samples[samples.size() - 1 - i] *= float(i) / float(n);
    }
}

// A muzzle blast: a burst of noise whose brightness falls fast, over a low thump that slides
// down in pitch, with a longer rumble behind.
std::vector<float> makeShot(SoundRandom& r, int count) {
    std::vector<float> out(count);
    LowPass blast;
    double thumpPhase = 0.0;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / soundSampleRate;
        const double attack = std::min(1.0, t / 0.002);
        const double cutoff = 600.0 + 5400.0 * std::exp(-t / 0.04);
        const double noise = blast.step(soundNoise(r), cutoff);
        const double noiseEnvelope = attack * (std::exp(-t / 0.05) + 0.25 * std::exp(-t / 0.25));
        thumpPhase += twoPi * (45.0 + 45.0 * std::exp(-t / 0.08)) / soundSampleRate;
        const double thump = 0.8 * attack * std::exp(-t / 0.09) * std::sin(thumpPhase);
        out[i] = float(noise * noiseEnvelope * 3.0 + thump);
    }
    return out;
}

// Water thrown up and falling back: dulling noise with a soft attack, and a few bubbles, short
// sines that rise in pitch as they close.
std::vector<float> makeSplash(SoundRandom& r, int count) {
    std::vector<float> out(count);
    LowPass wash;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / soundSampleRate;
        const double attack = std::min(1.0, t / 0.015);
        const double cutoff = 800.0 + 2200.0 * std::exp(-t / 0.12);
        out[i] = float(wash.step(soundNoise(r), cutoff) * 3.0 * attack * std::exp(-t / 0.18));
    }
    for (int b = 0; b < 6; ++b) {
        const double start = 0.03 + 0.2 * (soundNoise(r) + 1.0);
        const double baseHz = 500.0 + 450.0 * (soundNoise(r) + 1.0);
        const double life = 0.04;
        const int first = int(start * soundSampleRate);
        const int length = int(life * soundSampleRate);
        double phase = 0.0;
        for (int k = 0; k < length && first + k < count; ++k) {
            const double u = double(k) / length;
            phase += twoPi * baseHz * (1.0 + 0.5 * u) / soundSampleRate;
            out[first + k] += float(0.3 * std::sin(3.14159265 * u) * std::sin(phase));
        }
    }
    return out;
}

// A hull struck: three damped modes of a wooden body and a short click of noise.
std::vector<float> makeKnock(SoundRandom& r, int count) {
    struct Mode {
        double hz;
        double decay; // seconds to fall by e
        double amplitude;
    };
    static constexpr Mode modes[] = {{160.0, 0.06, 1.0}, {390.0, 0.03, 0.6}, {810.0, 0.015, 0.3}};
    std::vector<float> out(count);
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / soundSampleRate;
        double s = t < 0.004 ? 0.5 * soundNoise(r) * (1.0 - t / 0.004) : 0.0;
        for (const Mode& m : modes) {
            s += m.amplitude * std::exp(-t / m.decay) * std::sin(twoPi * m.hz * t);
        }
        out[i] = float(s);
    }
    return out;
}

// One turn of a small engine: a 50 Hz hum and its next two harmonics, which all fit the loop a
// whole number of times, and a noisy pulse at each firing.
std::vector<float> makeEngine(SoundRandom& r, int count) {
    constexpr int firingPeriod = soundSampleRate / 50;
    std::vector<float> out(count);
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / soundSampleRate;
        const double sinceFiring = double(i % firingPeriod) / soundSampleRate;
        const double hum = 0.6 * std::sin(twoPi * 50.0 * t) +
                           0.35 * std::sin(twoPi * 100.0 * t + 0.5) +
                           0.2 * std::sin(twoPi * 150.0 * t + 1.0);
        const double pulse = 0.5 * soundNoise(r) * std::exp(-sinceFiring / 0.004);
        out[i] = float(hum + pulse);
    }
    return out;
}

// The wash of the sea: deep noise and a little bright noise, swelling and falling once and
// twice a turn. The turn's last quarter second is faded into its first, so the loop joins.
std::vector<float> makeSea(SoundRandom& r, int count) {
    const int overlap = soundSampleRate / 4;
    std::vector<float> raw(count + overlap);
    LowPass deep;
    LowPass bright;
    for (int i = 0; i < count + overlap; ++i) {
        const double turn = double(i) / count;
        const double swell =
            0.6 + 0.25 * std::sin(twoPi * turn) + 0.15 * std::sin(twoPi * 2 * turn);
        const double n = soundNoise(r);
        raw[i] = float(swell * (deep.step(n, 400.0) * 4.0 + 0.3 * bright.step(n, 2000.0)));
    }
    std::vector<float> out(raw.begin(), raw.begin() + count);
    for (int i = 0; i < overlap; ++i) {
        const float w = float(i) / float(overlap);
        out[i] = raw[i] * w + raw[count + i] * (1.0f - w);
    }
    return out;
}

} // namespace

bool clipLoops(SoundClip clip) {
    return shapeOf(clip).loops;
}

float clipPeak(SoundClip clip) {
    return shapeOf(clip).peak;
}

float soundNoise(SoundRandom& r) {
    uint32_t x = r.state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    r.state = x;
    return float(double(x) / 2147483647.5 - 1.0);
}

std::vector<float> synthesiseClip(SoundClip clip, SoundRandom& r) {
    const ClipShape& shape = shapeOf(clip);
    const int count = int(std::lround(shape.seconds * soundSampleRate));
    std::vector<float> samples;
    switch (clip) {
    case SoundClip::Shot:
        samples = makeShot(r, count);
        break;
    case SoundClip::Splash:
        samples = makeSplash(r, count);
        break;
    case SoundClip::Knock:
        samples = makeKnock(r, count);
        break;
    case SoundClip::Engine:
        samples = makeEngine(r, count);
        break;
    case SoundClip::Sea:
        samples = makeSea(r, count);
        break;
    }
    if (!shape.loops) {
        fadeOut(samples, 0.02);
    }
    scaleToPeak(samples, shape.peak);
    return samples;
}

std::vector<int16_t> toPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // A value that is no number at all is silence, not whatever the conversion makes of it.
        const float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        out[i] = int16_t(std::lround(s * 32767.0f));
    }
    return out;
}
