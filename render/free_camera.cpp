// The mouse's orbit camera: its state, the drags and wheel steps that change it, and the view it
// gives. No GL here.
#include "render/free_camera.h"

#include <algorithm>
#include <cmath>

#include "render/projection.h"
#include "world/world.h"

FreeCamera freeCamera;

namespace {

constexpr double radiansToDegrees = 1.0 / degreesToRadians;
constexpr double halfFieldOfView = fieldOfViewDegrees / 2.0 * degreesToRadians;

// An angle in degrees brought into -180 .. 180.
double wrapDegrees(double a) {
    a = std::fmod(a, 360.0);
    if (a > 180.0) {
        a -= 360.0;
    }
    if (a < -180.0) {
        a += 360.0;
    }
    return a;
}

} // namespace

float freeCameraFarthest(const World& w) {
    // The sea's square lies inside a sphere of its half diagonal round the centre; a sphere
    // fits in the view cone from a distance of its radius over the sine of the half angle.
    const double radius = std::hypot(double(w.halfWaterX), double(w.halfWaterZ));
    return float(radius / std::sin(halfFieldOfView));
}

FreeCamera freeCameraFrom(const CameraView& view) {
    const double dx = double(view.eye.x) - view.target.x;
    const double dy = double(view.eye.y) - view.target.y;
    const double dz = double(view.eye.z) - view.target.z;
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    FreeCamera c{};
    c.target = view.target;
    if (distance == 0.0) {
        // No direction to keep: the eye steps back along +z to the nearest distance.
        c.distance = freeCameraNearest;
        return c;
    }
    c.distance = float(distance);
    c.pitch = float(std::asin(std::clamp(dy / distance, -1.0, 1.0)) * radiansToDegrees);
    c.yaw = float(std::atan2(dx, dz) * radiansToDegrees);
    return c;
}

void orbitFreeCamera(FreeCamera& c, int dx, int dy) {
    const double step = freeCameraDegreesPerPixel;
    c.yaw = float(wrapDegrees(double(c.yaw) - step * dx));
    const double pitch = double(c.pitch) + step * dy;
    c.pitch = float(std::clamp(pitch, -double(freeCameraPitchLimit), double(freeCameraPitchLimit)));
}

void zoomFreeCamera(FreeCamera& c, int steps, const World& w) {
    const double d = double(c.distance) * std::pow(double(freeCameraZoomFactor), -double(steps));
    c.distance = float(std::clamp(d, double(freeCameraNearest), double(freeCameraFarthest(w))));
}

void panFreeCamera(FreeCamera& c, int dx, int dy, const World& w) {
    const double yaw = double(c.yaw) * degreesToRadians;
    // Horizontal directions of the view: forward from the eye toward the target, and right.
    const double forwardX = -std::sin(yaw);
    const double forwardZ = -std::cos(yaw);
    const double rightX = std::cos(yaw);
    const double rightZ = -std::sin(yaw);
    const double scale = double(freeCameraPanPerPixel) * c.distance;
    const double x = c.target.x + scale * (-dx * rightX + dy * forwardX);
    const double z = c.target.z + scale * (-dx * rightZ + dy * forwardZ);
    c.target.x = float(std::clamp(x, -double(w.halfWaterX), double(w.halfWaterX)));
    c.target.z = float(std::clamp(z, -double(w.halfWaterZ), double(w.halfWaterZ)));
}

CameraView freeCameraView(const FreeCamera& c) {
    const double yaw = double(c.yaw) * degreesToRadians;
    const double pitch = double(c.pitch) * degreesToRadians;
    const double d = c.distance;
    CameraView v{};
    v.target = c.target;
    v.eye = {float(c.target.x + d * std::cos(pitch) * std::sin(yaw)),
             float(c.target.y + d * std::sin(pitch)),
             float(c.target.z + d * std::cos(pitch) * std::cos(yaw))};
    v.underwater = v.eye.y < 0.0f;
    return v;
}

CameraView activeCameraView(const World& w) {
    return freeCamera.active != 0 ? freeCameraView(freeCamera) : computeCameraView(w);
}

void enterFreeCamera(const World& w) {
    if (freeCamera.active != 0) {
        return;
    }
    freeCamera = freeCameraFrom(computeCameraView(w));
    freeCamera.active = 1;
}

void leaveFreeCamera() {
    freeCamera.active = 0;
}
