// Launches and moves the shells: flight under gravity, drag under water, splashes and hits on
// boats. No GL here.
#include "sim/shells.h"

#include <cmath>

#include "math/vec3.h"
#include "sim/water.h"
#include "world/world.h"

namespace {

// Pushes the boats within reach of the shell and frees its slot; the shell's own velocity is left
// as it was, so each boat reached gets the full push.
void hitBoats(World& w, Shell& s) {
    for (int j = 0; j < w.boatCount; ++j) {
        // A shell starts at its owner's position and would otherwise strike that boat at once.
        if (j == s.owner) {
            continue;
        }
        Boat& b = w.boats[j];
        float dx = std::abs(s.x - b.x);
        const float dy = std::abs(s.y - b.y);
        const float dz = std::abs(s.z - b.z);
        if (dx == 0.0f && dy == 0.0f && dz == 0.0f) {
            s.x += 0.01f;
            dx = 0.01f;
        }
        const double distance = std::sqrt(double(dx) * dx + double(dy) * dy + double(dz) * dz);
        // trunc(distance) <= 2 holds exactly when the distance is below 3.
        if (!(distance < 3.0)) {
            continue;
        }
        const int d = int(distance);
        // The factor 1.5 carries the boat past the shell's velocity: 0.2 struck by 1.0 becomes
        // 1.4.
        b.vx += 1.5f * (s.vx - b.vx);
        // The absolute difference gives a falling shell the same vertical push as a rising one.
        b.vy += w.heightScale * std::abs(s.vy - b.vy);
        b.vz += 1.5f * (s.vz - b.vz);
        // Whole units of distance count: 2.7 adds 1.0, anything under 1 adds nothing.
        b.rollRate += 0.5f * float(d);
        // Position stays in the freed slot, because noteShellFlight reads it to place the knock.
        s.active = 0;
    }
}

} // namespace

void fireShell(float x, float y, float z, float vx, float vy, float vz, int owner) {
    World& w = world;
    for (int i = 0; i < w.shellSlots; ++i) {
        Shell& s = w.shells[i];
        if (s.active != 0) {
            continue;
        }
        s.x = x;
        s.y = y;
        s.z = z;
        s.vx = vx;
        s.vy = vy;
        s.vz = vz;
        s.owner = owner;
        // noteShellFlight and rippleWater repeat this 0.08, so change them together.
        s.radius = 0.08f;
        s.active = 1;
        return;
    }
}

void fireSelectedBoatGun() {
    World& w = world;
    const Boat& b = w.boats[w.selectedBoat];
    const double h = double(b.heading) * degreesToRadians;
    const double g = double(b.gunYaw) * degreesToRadians;
    const double p = double(b.gunPitch) * degreesToRadians;
    // Pitch is measured from the vertical and yaw 180 points forward: heading 0, yaw 180, pitch 90
    // gives vz = b.vz - speed - 1.
    const float vx = float(b.vx - std::sin(h) * b.speed + std::sin(h + g) * std::sin(p));
    const float vy = float(std::cos(p));
    const float vz = float(b.vz - std::cos(h) * b.speed + std::cos(h + g) * std::sin(p));
    fireShell(b.x, b.y, b.z, vx, vy, vz, w.selectedBoat);
}

void stepShells() {
    World& w = world;
    for (int i = 0; i < w.shellSlots; ++i) {
        Shell& s = w.shells[i];
        if (s.active != 1) {
            continue;
        }
        s.x += s.vx;
        s.y += s.vy;
        s.z += s.vz;

        if (s.y < (float(w.floorLevel) + s.radius) * w.heightScale) {
            s.active = 0;
        }

        WaterCell* cell = waterCellUnder(w, s.x, s.z, 1);
        if (cell != nullptr && cell->height > s.y) {
            s.vx *= 0.8f;
            s.vz *= 0.8f;
            // With the gravity below, a slow sinker settles at -0.15 a tick: -0.15 * 0.8 - 0.03.
            if (s.vy > -0.5f) {
                s.vy *= 0.8f;
            }
        }

        s.vy -= 0.03f;

        if (cell != nullptr) {
            const float h = cell->height;
            // Next tick's move adds this same vy, so the splash comes one tick before the
            // crossing.
            const float ahead = s.y + s.vy;
            const bool rising = s.y < h && h <= ahead;
            const bool falling = ahead <= h && h < s.y;
            if (rising || falling) {
                const float strength = std::abs(s.vy) * s.radius;
                cell->velocity += strength * 20.0f;
                cell->height += strength * 60.0f;
            }
        }

        if (s.vx != 0.0f || s.vy != 0.0f || s.vz != 0.0f) {
            s.spin = float(s.spin + 10.0 * std::sqrt(double(s.vx) * s.vx + double(s.vy) * s.vy +
                                                     double(s.vz) * s.vz));
        }

        hitBoats(w, s);
    }
}
