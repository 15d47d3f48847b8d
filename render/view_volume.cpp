// The view volume and the strip runs it keeps; plain arithmetic, no GL here.
#include "render/view_volume.h"

#include <cmath>

bool cullHiddenGeometry = true;

namespace {

// Clip coordinates are compared with a share of |w| (plus a little) to spare, so a point counts
// as beyond a plane only when it is clearly so, whatever the rounding of the matrices. Beside
// the side planes 1 % of the view's half width is ample. Depth is squeezed: far away, one world
// unit moves z / w by under 0.001, so the near and far planes get a much finer share (still some
// ten world units at the far plane, well above the rounding of the clip coordinates).
constexpr float sideMargin = 0.01f;
constexpr float depthMargin = 1e-5f;
constexpr float sphereMargin = 1.0f; // world units added to every radius

} // namespace

ViewVolume makeViewVolume(const float modelview[16], const float projection[16]) {
    ViewVolume v{};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += double(projection[k * 4 + r]) * modelview[c * 4 + k];
            }
            v.clip[c * 4 + r] = float(sum);
        }
    }
    // Row r of the clip matrix gives the clip coordinate r of a world point; the planes are the
    // sums and differences of the w row with the x, y and z rows.
    auto row = [&](int r, int c) { return double(v.clip[c * 4 + r]); };
    for (int p = 0; p < 6; ++p) {
        const int axis = p / 2;
        const double sign = p % 2 == 0 ? 1.0 : -1.0;
        double plane[4];
        for (int c = 0; c < 4; ++c) {
            plane[c] = row(3, c) + sign * row(axis, c);
        }
        double length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        if (length == 0.0) {
            length = 1.0;
        }
        for (int c = 0; c < 4; ++c) {
            v.planes[p][c] = float(plane[c] / length);
        }
    }
    return v;
}

uint8_t outcode(const ViewVolume& v, float x, float y, float z) {
    const float* m = v.clip;
    const float cx = m[0] * x + m[4] * y + m[8] * z + m[12];
    const float cy = m[1] * x + m[5] * y + m[9] * z + m[13];
    const float cz = m[2] * x + m[6] * y + m[10] * z + m[14];
    const float cw = m[3] * x + m[7] * y + m[11] * z + m[15];
    const float side = sideMargin * (std::fabs(cw) + 1.0f);
    const float depth = depthMargin * (std::fabs(cw) + 1.0f);
    uint8_t code = 0;
    code |= cx + cw < -side ? 1 : 0;
    code |= cw - cx < -side ? 2 : 0;
    code |= cy + cw < -side ? 4 : 0;
    code |= cw - cy < -side ? 8 : 0;
    code |= cz + cw < -depth ? 16 : 0;
    code |= cw - cz < -depth ? 32 : 0;
    return code;
}

bool sphereOutside(const ViewVolume& v, float x, float y, float z, float radius) {
    for (const auto& p : v.planes) {
        if (p[0] * x + p[1] * y + p[2] * z + p[3] < -(radius * 1.01f + sphereMargin)) {
            return true;
        }
    }
    return false;
}

int visibleStripRuns(const uint8_t* codesA, const uint8_t* codesB, int pairs, int joinGap,
                     StripRun* runs) {
    int count = 0;
    int lastQuad = -1; // last quad kept so far
    for (int q = 0; q + 1 < pairs; ++q) {
        const bool hidden = (codesA[q] & codesB[q] & codesA[q + 1] & codesB[q + 1]) != 0;
        if (hidden) {
            continue;
        }
        if (count > 0 && q - lastQuad - 1 <= joinGap) {
            runs[count - 1].pairCount = q + 2 - runs[count - 1].firstPair;
        } else {
            runs[count++] = {q, 2};
        }
        lastQuad = q;
    }
    return count;
}
