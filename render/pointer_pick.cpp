// Casts the ray under the pointer against the mean water level and the terrain. No GL here.
#include "render/pointer_pick.h"

#include <cmath>

#include "render/projection.h"
#include "world/world.h"

namespace {

constexpr double halfFieldOfView = fieldOfViewDegrees / 2.0 * degreesToRadians;
// The ray is tested against the terrain every so many world units, a fifth of a terrain cell.
constexpr double terrainProbeStep = 0.19;

struct Direction {
    double x;
    double y;
    double z;
};

Direction unit(double x, double y, double z) {
    double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0) {
        length = 1.0;
    }
    return {x / length, y / length, z / length};
}

Direction cross(const Direction& a, const Direction& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The terrain's height at world (x, z) on the triangles it is drawn with, when the point lies
// over the inner grid (the border ring is pulled out into the far skirt and is not probed).
// Strip i pairs cell [i][j] with [i + 1][j], so each quad is cut along the diagonal from
// [i + 1][j] to [i][j + 1].
bool terrainHeightAt(const World& w, double x, double z, double& height) {
    const double u = (x + w.halfTerrainX) / w.terrainSpacing;
    const double v = (z + w.halfTerrainZ) / w.terrainSpacing;
    const double last = double(w.terrainSize - 2);
    if (!(u >= 1.0 && u < last && v >= 1.0 && v < last)) {
        return false;
    }
    const int i = int(u);
    const int j = int(v);
    const double fu = u - i;
    const double fv = v - j;
    const double h00 = w.terrainGrid[i][j].height;
    const double h10 = w.terrainGrid[i + 1][j].height;
    const double h01 = w.terrainGrid[i][j + 1].height;
    const double h11 = w.terrainGrid[i + 1][j + 1].height;
    if (fu + fv <= 1.0) {
        height = h00 + fu * (h10 - h00) + fv * (h01 - h00);
    } else {
        height = h11 + (1.0 - fu) * (h01 - h11) + (1.0 - fv) * (h10 - h11);
    }
    return true;
}

// True when the ray from the eye passes under the terrain on its way to the water at distance
// t, or the water there lies under land.
bool terrainInTheWay(const World& w, const PointerRay& ray, double t) {
    const int probes = int(std::ceil(t / terrainProbeStep));
    for (int k = 0; k <= probes; ++k) {
        const double s = k == probes ? t : k * terrainProbeStep;
        const double x = ray.origin.x + s * ray.direction.x;
        const double y = ray.origin.y + s * ray.direction.y;
        const double z = ray.origin.z + s * ray.direction.z;
        double ground = 0.0;
        if (!terrainHeightAt(w, x, z, ground)) {
            continue;
        }
        if (k == probes ? ground >= 0.0 : y < ground) {
            return true;
        }
    }
    return false;
}

} // namespace

PointerRay pointerRay(const CameraView& view, int x, int y, int width, int height) {
    const double w = width > 0 ? width : 1;
    const double h = height > 0 ? height : 1;
    // The pixel centre in normalised device coordinates, y up.
    const double ndcX = 2.0 * (x + 0.5) / w - 1.0;
    const double ndcY = 1.0 - 2.0 * (y + 0.5) / h;
    const double tanHalf = std::tan(halfFieldOfView);
    const double aspect = w / h;
    // The axes of gluLookAt with up (0, 1, 0): forward, side = forward x up, up = side x forward.
    const Direction forward =
        unit(double(view.target.x) - view.eye.x, double(view.target.y) - view.eye.y,
             double(view.target.z) - view.eye.z);
    const Direction worldUp{0.0, 1.0, 0.0};
    const Direction across = cross(forward, worldUp);
    const Direction side = unit(across.x, across.y, across.z);
    const Direction up = cross(side, forward);
    const double a = ndcX * tanHalf * aspect;
    const double b = ndcY * tanHalf;
    const Direction d = unit(forward.x + a * side.x + b * up.x, forward.y + a * side.y + b * up.y,
                             forward.z + a * side.z + b * up.z);
    return {view.eye, {float(d.x), float(d.y), float(d.z)}};
}

bool pickWaterCell(const World& w, const CameraView& view, int x, int y, int width, int height,
                   int& row, int& column) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return false;
    }
    const PointerRay ray = pointerRay(view, x, y, width, height);
    if (ray.direction.y == 0.0f) {
        return false;
    }
    const double t = -double(ray.origin.y) / ray.direction.y;
    if (!(t > 0.0)) {
        return false;
    }
    // Only what lies between the near and far planes is drawn.
    const Direction forward =
        unit(double(view.target.x) - view.eye.x, double(view.target.y) - view.eye.y,
             double(view.target.z) - view.eye.z);
    const double depth = t * (ray.direction.x * forward.x + ray.direction.y * forward.y +
                              ray.direction.z * forward.z);
    if (depth < nearPlane || depth > farPlane) {
        return false;
    }
    const double gx = (ray.origin.x + t * ray.direction.x + w.halfWaterX) / w.waterSpacing;
    const double gz = (ray.origin.z + t * ray.direction.z + w.halfWaterZ) / w.waterSpacing;
    const double low = 3.0;
    const double high = double(w.waterSize - 3);
    if (!(gx >= low && gx < high && gz >= low && gz < high)) {
        return false;
    }
    if (terrainInTheWay(w, ray, t)) {
        return false;
    }
    row = int(gx);
    column = int(gz);
    return true;
}
