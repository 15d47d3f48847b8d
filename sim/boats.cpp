// Moves the boats: the selected boat's held keys, then the per-boat steps that push, bob, drift,
// bounce, heel, collide and shade the water. No GL here.
#include "sim/boats.h"

#include <cmath>
#include <cstdlib>

#include "math/vec3.h"
#include "sim/water.h"
#include "world/world.h"

namespace {

// The buoyancy lookup: row trunc(x), column trunc(z), with no range test of its own. Cells past
// the range in use hold height 0, and so does everything outside the grid array, on either side.
float buoyancyHeight(const World& w, float x, float z) {
    const float limit = float(gridCapacity);
    if (!(x > -1.0f && x < limit && z > -1.0f && z < limit)) {
        return 0.0f;
    }
    return w.waterGrid[int(x)][int(z)].height;
}

// The throttle and the slope drift act only near the surface: from 3 below it to 0.2 above.
bool nearSurface(const World& w, const Boat& b) {
    const WaterCell* under = waterCellUnder(w, b.x, b.z, 0);
    return under != nullptr && under->height - 3.0f <= b.y && b.y <= under->height + 0.2f;
}

void pushWater(World& w, Boat& b) {
    WaterCell* under = waterCellUnder(w, b.x, b.z, 1);
    if (under == nullptr) {
        return;
    }
    WaterCell& cell = *under;
    const float h = cell.height;
    if (!(h - 0.5f <= b.y && b.y <= h + 0.5f)) {
        return;
    }
    if (std::abs(b.roll) <= 90.0f && std::abs(b.speed) > 0.05f) {
        cell.velocity += b.speed * 0.05f;
        cell.height = h - b.speed / 1.7f;
    }
    if (std::abs(b.vy) > 0.1f) {
        cell.velocity += b.vy * 0.3f;
    }
}

void wander(Boat& b) {
    b.turnRate = b.turnRate - 0.5f + float(std::rand() % 2);
    b.speed = b.speed - 0.05f + 0.1f * float(std::rand() % 2);
}

void clampControls(Boat& b, const KindParams& k) {
    if (b.turnRate > k.maxTurn) {
        b.turnRate = k.maxTurn;
    }
    if (b.turnRate < -k.maxTurn) {
        b.turnRate = -k.maxTurn;
    }
    if (b.speed > k.maxSpeed) {
        b.speed = k.maxSpeed;
    }
    if (b.speed < 0.0f) {
        b.speed = 0.0f;
    }
}

void turnAndAdvance(Boat& b) {
    const bool upright = std::abs(b.roll) <= 90.0f;
    if (upright) {
        b.heading += b.turnRate;
    }
    if (b.heading < 0.0f) {
        b.heading += 360.0f;
    }
    if (b.heading >= 360.0f) {
        b.heading -= 360.0f;
    }
    if (upright) {
        const double angle = double(b.heading) * degreesToRadians;
        b.x = float(b.x - std::sin(angle) * b.speed);
        b.z = float(b.z - std::cos(angle) * b.speed);
    }
}

void bobAndFloat(const World& w, Boat& b) {
    b.y += b.vy;
    if (b.y > (float(w.ceilingLevel) - b.scale) * w.heightScale) {
        b.vy = -std::abs(b.vy);
    }
    if (b.y < (float(w.floorLevel) + b.scale) * w.heightScale) {
        b.vy = std::abs(b.vy);
    }

    const float h = buoyancyHeight(w, b.x, b.z);
    if (b.y > h + 1.0f) {
        b.vy -= 0.1f;
    } else if (b.y > h + 0.05f) {
        b.vy -= 0.02f;
    }
    if (b.y < h - 0.3f) {
        b.vy += 0.15f;
    } else if (b.y < h - 0.05f) {
        b.vy += 0.02f;
    }
    if (h - 0.05f <= b.y && b.y <= h + 0.05f) {
        b.vy *= 0.9f;
    }
    if (b.vy > 1.2f) {
        b.vy = 1.2f;
    }
    if (b.vy < -1.2f) {
        b.vy = -1.2f;
    }

    // Below the surface the water holds the boat back more than the air does.
    const WaterCell* under = waterCellUnder(w, b.x, b.z, 1);
    const bool submerged = under != nullptr && under->height > b.y;
    b.vy *= submerged ? 0.8f : 0.95f;
}

void bounceOffBorder(const World& w, Boat& b) {
    const float far = float(w.waterSize - 1);
    if (b.x < 1.0f) {
        b.x = 1.0f;
        b.heading = 360.0f - b.heading;
        b.turnRate = -b.turnRate;
    }
    if (b.z < 1.0f) {
        b.z = 1.0f;
        b.heading = 180.0f - b.heading;
        b.turnRate = -b.turnRate;
    }
    if (b.x > far) {
        b.x = far;
        b.heading = 360.0f - b.heading;
        b.turnRate = -b.turnRate;
    }
    if (b.z > far) {
        b.z = far;
        b.heading = 180.0f - b.heading;
        b.turnRate = -b.turnRate;
    }
}

void slideDownSlope(const World& w, Boat& b) {
    if (!nearSurface(w, b)) {
        return;
    }
    // Both indices are at most waterSize - 1 here, so the neighbours at +1 are inside the array.
    const int r = int(std::floor(b.x));
    const int c = int(std::floor(b.z));
    b.vx += 0.5f * w.waterGrid[r + 1][c].normal.x;
    b.vz += 0.5f * w.waterGrid[r][c + 1].normal.z;
}

void heel(Boat& b) {
    if (b.vx != 0.0f || b.vz != 0.0f) {
        if (std::abs(b.rollRate) < 0.06f) {
            b.rollRate = 0.1f;
        }
        const double s = std::sqrt(double(b.vx) * b.vx + double(b.vz) * b.vz);
        if (b.rollRate > 0.0f) {
            b.rollRate = float(b.rollRate + 0.5 * s);
        }
        if (b.rollRate < 0.0f) {
            b.rollRate = float(b.rollRate - 0.5 * s);
        }
    }
    b.roll += b.rollRate;
    if (std::abs(b.roll) <= 90.0f) {
        if (b.roll > 0.0f) {
            b.rollRate -= 0.3f;
        }
        if (b.roll < 0.0f) {
            b.rollRate += 0.3f;
        }
    } else {
        if (b.roll > 0.0f && b.roll < 180.0f) {
            b.rollRate += 0.4f;
        }
        if (b.roll > -180.0f && b.roll < 0.0f) {
            b.rollRate -= 0.4f;
        }
    }
    b.rollRate *= 0.94f;
    if (b.roll > 180.0f) {
        b.roll -= 360.0f;
    }
    if (b.roll < -180.0f) {
        b.roll += 360.0f;
    }
    // A boat flung by collisions can turn more than a full circle in one tick; one wrap does not
    // bring that back into -180 .. 180, so the rest of the whole turns is taken off here.
    if (!(std::abs(b.roll) <= 180.0f)) {
        b.roll = std::remainder(b.roll, 360.0f);
    }
}

// A collision pushes the two drifts apart, so boats that stay in contact (held together at a
// border or a corner) gain drift without limit. No drift can usefully exceed the width of the
// sea, which the border bounce brings a boat back from anyway.
float limitDrift(float v, float limit) {
    return std::fmax(-limit, std::fmin(v, limit));
}

// Boat b against every other boat as it stands now; only b is moved, the other boat's drift is
// pushed back.
void collide(World& w, int bi) {
    Boat& b = w.boats[bi];
    for (int j = 0; j < w.boatCount; ++j) {
        if (j == bi) {
            continue;
        }
        Boat& other = w.boats[j];
        float dx = std::abs(b.x - other.x);
        const float dz = std::abs(b.z - other.z);
        if (dx == 0.0f && dz == 0.0f) {
            b.x += 0.01f;
            dx = 0.01f;
        }
        // trunc(distance) <= 2.2 holds exactly when the distance is below 3 cells.
        const double distance = std::sqrt(double(dx) * dx + double(dz) * dz);
        if (!(distance < 3.0)) {
            continue;
        }
        b.x += 0.5f * (b.x - other.x);
        b.z += 0.5f * (b.z - other.z);
        b.vx += 0.5f * (b.vx - other.vx);
        b.vz += 0.5f * (b.vz - other.vz);
        other.vx -= 0.5f * (b.vx - other.vx);
        other.vz -= 0.5f * (b.vz - other.vz);
        const float limit = float(w.waterSize);
        b.vx = limitDrift(b.vx, limit);
        b.vz = limitDrift(b.vz, limit);
        other.vx = limitDrift(other.vx, limit);
        other.vz = limitDrift(other.vz, limit);
    }
}

void stampShadow(World& w, const Boat& b) {
    const int n = w.waterSize;
    // Far outside the grid no cell of the stamp can land in it; this also keeps the float to
    // int conversions below defined.
    const float reach = 2.0f * float(gridCapacity);
    if (!(std::abs(b.x) < reach && std::abs(b.z) < reach && std::abs(b.y) < reach)) {
        return;
    }
    const float q = b.scale / w.waterSpacing;
    const WaterCell* under = waterCellUnder(w, b.x, b.z, 0);
    const double radius = under != nullptr ? (b.y - under->height) * 0.1 + q : double(q);
    if (!(radius > -1.0)) {
        return;
    }
    const int r = int(std::fmin(radius, double(gridCapacity)));
    const int baseRow = int(std::floor(b.x));
    // The shadow slides one cell toward +z for every whole height unit above or below 0.
    const int baseColumn = int(std::floor(b.z)) + int(std::floor(std::abs(b.y)));
    for (int i = -r; i <= r; ++i) {
        for (int j = -r; j <= r; ++j) {
            const int px = baseRow + i;
            const int pz = baseColumn + j;
            if (px < 0 || px > n - 1 || pz < 0 || pz > n - 1) {
                continue;
            }
            WaterCell& cell = w.waterGrid[px][pz];
            if (cell.height > b.y) {
                continue;
            }
            const double weight =
                (i == 0 && j == 0) ? 1.0 / q : (r - std::sqrt(double(i * i + j * j))) / q;
            const double shade = (b.y - cell.height) * 0.1 + 0.5 - weight;
            cell.shade = shade > 1.0 ? 1.0f : float(shade);
        }
    }
}

} // namespace

void applyHeldKeys() {
    World& w = world;
    Boat& b = w.boats[w.selectedBoat];
    const KindParams& k = kindParams[b.kind];
    const auto held = [&](int key) { return w.keyState[key] == 1; };

    if (!held(keyLeft) && !held(keyRight)) {
        if (b.turnRate > 0.0f) {
            b.turnRate -= 0.2f;
            if (b.turnRate < 0.0f) {
                b.turnRate = 0.0f;
            }
        }
        if (b.turnRate < 0.0f) {
            b.turnRate += 0.2f;
            if (b.turnRate > 0.0f) {
                b.turnRate = 0.0f;
            }
        }
    }
    if (nearSurface(w, b)) {
        if (held(keyUp)) {
            b.speed += 0.06f;
        }
        if (held(keyDown)) {
            b.speed -= 0.06f;
        }
    }
    if (held(keyLeft)) {
        b.turnRate += k.turnStep;
    }
    if (held(keyRight)) {
        b.turnRate -= k.turnStep;
    }
    if (held(keyGunPitchUp)) {
        b.gunPitch += 2.0f;
        if (b.gunPitch > 90.0f) {
            b.gunPitch = 90.0f;
        }
    }
    if (held(keyGunPitchDown)) {
        b.gunPitch -= 2.0f;
        if (b.gunPitch < 0.0f) {
            b.gunPitch = 0.0f;
        }
    }
    if (held(keyGunYawDown)) {
        b.gunYaw -= 5.0f;
        if (b.gunYaw < 0.0f) {
            b.gunYaw += 360.0f;
        }
    }
    if (held(keyGunYawUp)) {
        b.gunYaw += 5.0f;
        if (b.gunYaw >= 360.0f) {
            b.gunYaw -= 360.0f;
        }
    }
}

void stepBoats() {
    World& w = world;
    for (int index = 0; index < w.boatCount; ++index) {
        moveBoat(index);
        settleBoat(index);
    }
}

void moveBoat(int index) {
    World& w = world;
    Boat& b = w.boats[index];
    pushWater(w, b);
    if (index != w.selectedBoat) {
        wander(b);
    }
    // The propeller turns with the speed from before the clamp.
    b.propAngle += b.speed * 50.0f;
    clampControls(b, kindParams[b.kind]);
    turnAndAdvance(b);
    bobAndFloat(w, b);
    b.x += b.vx;
    b.z += b.vz;
    b.vx *= 0.85f;
    b.vz *= 0.85f;
    bounceOffBorder(w, b);
}

void settleBoat(int index) {
    World& w = world;
    Boat& b = w.boats[index];
    // Uses the heading left by the bounce, so a bounce in this tick already turns the boom.
    b.boomAngle = 90.0f + std::trunc(-b.heading * 0.5f);
    slideDownSlope(w, b);
    heel(b);
    collide(w, index);
    stampShadow(w, b);
}
