// Camera placement for the nine modes: eye, target and the fog choice; no GL here.
#include "render/camera_placement.h"

#include <cmath>

#include "math/vec3.h"
#include "world/world.h"

namespace {

// Holds a world coordinate on the water square widened by 0.1; the lower bound is tested first.
float clampToSea(float v, float half) {
    const float lo = -half - 0.1f;
    const float hi = half + 0.1f;
    if (v < lo) {
        v = lo;
    }
    if (v > hi) {
        v = hi;
    }
    return v;
}

Vec3 point(double x, double y, double z) {
    return {float(x), float(y), float(z)};
}

// Holds a point's x and z over the sea, as clampToSea does for each.
void holdOverSea(Vec3& p, const World& w) {
    p.x = clampToSea(p.x, w.halfWaterX);
    p.z = clampToSea(p.z, w.halfWaterZ);
}

} // namespace

CameraView computeCameraView(const World& w) {
    const Boat& b = w.boats[w.selectedBoat];
    const double X = double(b.x) * w.waterSpacing - w.halfWaterX;
    const double Z = double(b.z) * w.waterSpacing - w.halfWaterZ;
    const double Y = double(b.y) / w.heightScale;
    const double h = double(b.heading) * degreesToRadians;
    // The eye of the chase and side views lags behind the turn, so it swings out while turning.
    const double theta = (double(b.heading) - 5.0 * double(b.turnRate)) * degreesToRadians;
    const double f = double(w.frameCount);

    CameraView v{};
    switch (w.cameraMode) {
    case 1:
        v.eye = point(X + 4.0 * std::sin(theta), 0.5, Z + 4.0 * std::cos(theta));
        v.target = point(X - 4.0 * std::sin(h), 1.3, Z - 4.0 * std::cos(h));
        holdOverSea(v.eye, w);
        break;
    case 2:
        v.eye = point(X - 0.4 * std::sin(h), Y + 0.3, Z - 0.4 * std::cos(h));
        v.target = point(X - 3.0 * std::sin(h), 0.5, Z - 3.0 * std::cos(h));
        holdOverSea(v.target, w);
        break;
    case 3:
        v.eye = point(X - 3.0 * std::sin(h), 0.5, Z - 3.0 * std::cos(h));
        v.target = point(X + 3.0 * std::sin(h), 1.3, Z + 3.0 * std::cos(h));
        holdOverSea(v.eye, w);
        break;
    case 4:
        // The eye's height is held as a float before the under-water test.
        v.eye = point(14.0 * std::cos(f / 70.0), 5.0 + 9.0 * std::sin(0.02 * f),
                      14.0 * std::sin(f / 70.0));
        v.target = point(0.0, 0.0, 0.0);
        v.underwater = v.eye.y < 0.0f;
        break;
    case 5:
        // The target height is the boat's y in height units, not divided by heightScale.
        v.eye = point(X + 6.0 * std::sin(theta), 1.5, Z + 6.0 * std::cos(theta));
        v.target = point(X - 3.0 * std::sin(h), b.y, Z - 3.0 * std::cos(h));
        holdOverSea(v.eye, w);
        break;
    case 6:
        v.eye = point(X - 4.0 * std::cos(theta), 0.8, Z + 4.0 * std::sin(theta));
        v.target = point(X, 1.0, Z);
        holdOverSea(v.eye, w);
        break;
    case 7: {
        const int c = w.waterSize / 2;
        v.eye = point(0.0, double(w.waterGrid[c][c].height) / w.heightScale + 1.0, 0.0);
        v.target = point(X, Y + 0.3, Z);
        break;
    }
    case 8:
        v.eye = point(X, 8.0, Z + 3.0);
        v.target = point(X, 0.0, Z);
        break;
    default:
        // Mode 0, the fixed view from under the water. The keys set only 0 to 8.
        v.eye = point(10.0, -3.0, 17.0);
        v.target = point(0.0, 0.0, 0.0);
        v.underwater = true;
        break;
    }
    return v;
}
