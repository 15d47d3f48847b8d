// Draws the programs' icon at one size, pixel by pixel; no GL and no window system here.
#include "render/icon_picture.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float pi = 3.14159265f;

struct Rgb {
    float r, g, b; // 0 to 255
};

Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float clamp01(float x) {
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

uint8_t toByte(float v) {
    return uint8_t(std::lround(clamp01(v / 255.0f) * 255.0f));
}

// What one size draws: the widths that are whole pixels, and the details it has room for.
struct IconLayout {
    int size;        // pixels across
    int samples;     // per pixel along each axis
    float mastHalf;  // half the mast's width, in icon widths
    float swell;     // height of the wave on the horizon, in icon widths
    bool details;    // crests, pennant, rail, shading and outline
    float outline;   // width of the dark outline inside the rim, in pixels
    float crestHalf; // half a crest's thickness, in icon widths
};

IconLayout layoutFor(int size) {
    IconLayout l{};
    l.size = size;
    if (size <= 64) {
        // One sample a pixel: every edge is a pixel's edge, so a small icon stays sharp. A mast
        // narrower than a pixel could fall between two pixel centres and vanish.
        l.samples = 1;
        l.mastHalf = std::max(0.02f, 0.55f / float(size));
        // Below 48 pixels the wave is less than half a pixel high and shows only as stray
        // pixels on a straight horizon.
        l.swell = size >= 48 ? 0.012f : 0.0f;
        return l;
    }
    l.samples = 4;
    l.mastHalf = std::max(0.011f, 1.0f / float(size));
    l.swell = 0.012f;
    l.details = true;
    l.outline = float(size) / 96.0f;
    l.crestHalf = 0.6f / float(size) + 0.002f;
    return l;
}

const Rgb skyTop{62, 124, 214};
const Rgb skyLow{170, 205, 240};
const Rgb seaNear{10, 60, 120};
const Rgb seaFar{40, 110, 170};
const Rgb sail{240, 234, 218};
const Rgb sailShade{212, 204, 186};
const Rgb hull{150, 98, 54};
const Rgb keel{108, 68, 36};
const Rgb rail{198, 144, 90};
const Rgb pennant{196, 52, 44};
const Rgb crest{205, 228, 246};
const Rgb outline{18, 44, 88};

// The colour at one point of the icon, u from 0 (left) to 1 (right), v from 0 (top) to 1
// (bottom).
Rgb colourAt(const IconLayout& l, float u, float v) {
    float wave = l.swell * std::sin(2.0f * pi * 5.0f * u);
    Rgb c = v < 0.62f + wave ? mix(skyTop, skyLow, v / 0.62f)
                             : mix(seaFar, seaNear, (v - 0.62f) / 0.38f);
    if (l.details && v >= 0.62f + wave) {
        // Broken crest lines, further apart toward the viewer.
        const float rows[] = {0.7f, 0.79f, 0.89f};
        for (int k = 0; k < 3; ++k) {
            float line = rows[k] + 0.008f * std::sin(2.0f * pi * (3.0f * u + 0.3f * k));
            bool dash = std::sin(2.0f * pi * (2.0f * u + 0.37f * k)) > 0.2f;
            if (dash && std::fabs(v - line) < l.crestHalf) {
                c = mix(c, crest, 0.45f);
            }
        }
    }
    // The sail: a triangle from the mast top down to the boom, leaning on the mast.
    float mast = 0.52f;
    if (v > 0.16f && v < 0.58f && u < mast && u > mast - 0.34f * (v - 0.16f) / 0.42f) {
        c = l.details ? mix(sail, sailShade, (mast - u) / 0.34f) : sail;
    }
    if (l.details && u > mast && u < mast + 0.09f && v > 0.12f &&
        v < 0.165f - 0.045f * (u - mast) / 0.09f) {
        c = pennant;
    }
    if (std::fabs(u - mast) < l.mastHalf && v > 0.12f && v < 0.62f) {
        c = hull;
    }
    // The hull: a trapezoid on the waterline, wider at the deck.
    float deck = 0.6f;
    float depth = 0.12f;
    float half = 0.3f - 0.1f * (v - deck) / depth;
    if (v > deck && v < deck + depth && std::fabs(u - 0.48f) < half) {
        c = hull;
        if (l.details) {
            c = v < deck + 0.016f ? rail : mix(hull, keel, (v - deck) / depth);
        }
    }
    if (l.outline > 0.0f) {
        float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * float(l.size);
        if (r > float(l.size) / 2.0f - 1.0f - l.outline) {
            c = mix(c, outline, 0.6f);
        }
    }
    return c;
}

} // namespace

std::vector<uint8_t> iconPixels(int size) {
    if (size < 1) {
        return {};
    }
    const IconLayout l = layoutFor(size);
    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4);
    const int n = l.samples;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgb sum{0.0f, 0.0f, 0.0f};
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) {
                    float u = (x + (i + 0.5f) / n) / size;
                    float v = (y + (j + 0.5f) / n) / size;
                    Rgb c = colourAt(l, u, v);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            }
            Rgb c{sum.r / float(n * n), sum.g / float(n * n), sum.b / float(n * n)};
            // A disc with a soft rim of one pixel.
            float u = (x + 0.5f) / size;
            float v = (y + 0.5f) / size;
            float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * size;
            float alpha = clamp01(size / 2.0f - 1.0f - r + 0.5f);
            uint8_t* p = &rgba[(size_t(y) * size + x) * 4];
            p[0] = toByte(c.r);
            p[1] = toByte(c.g);
            p[2] = toByte(c.b);
            p[3] = uint8_t(std::lround(alpha * 255.0f));
        }
    }
    return rgba;
}
