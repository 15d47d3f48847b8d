// Drives and checks long simulation runs; no GL here.
#include "tools/soak_run.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gen/world_build.h"
#include "sim/boats.h"
#include "sim/shells.h"
#include "sim/tick.h"
#include "world/world.h"

namespace {

// Builds a seeded world and advances it a tick at a time under random input, reporting the first
// broken rule as text. In soakTick, act first changes keys, gun or boat; then either
// stepSimulation runs or the phases are called one by one with checks between them, and checks
// over boats, shells and, on request, water close the tick. Everything works on the global world,
// so prepareSoakWorld has to come before the first soakTick. An empty string means no fault
// throughout.
const int heldKeys[8] = {keyLeft,       keyUp,           keyRight,      keyDown,
                         keyGunYawDown, keyGunPitchDown, keyGunPitchUp, keyGunYawUp};

std::string describe(const char* what, int index, const char* field, double value) {
    char text[160];
    // snprintf cuts a longer text to 159 characters and still terminates it.
    std::snprintf(text, sizeof text, "%s %d: %s = %g", what, index, field, value);
    return text;
}

// Both ends are included. Comparisons with NaN are false, so NaN counts as out of range.
bool within(float v, float low, float high) {
    return v >= low && v <= high;
}

// Every float field of a boat, by name, for the finiteness check.
std::string boatNotFinite(const Boat& b, int index) {
    const struct {
        const char* name;
        float value;
    } fields[] = {{"x", b.x},
                  {"y", b.y},
                  {"vy", b.vy},
                  {"z", b.z},
                  {"vx", b.vx},
                  {"vz", b.vz},
                  {"speed", b.speed},
                  {"heading", b.heading},
                  {"turnRate", b.turnRate},
                  {"roll", b.roll},
                  {"rollRate", b.rollRate},
                  {"boomAngle", b.boomAngle},
                  {"propAngle", b.propAngle},
                  {"gunYaw", b.gunYaw},
                  {"gunPitch", b.gunPitch}};
    for (const auto& f : fields) {
        if (!std::isfinite(f.value)) {
            return describe("boat", index, f.name, f.value);
        }
    }
    return {};
}

// What holds right after the border step: position inside the border, the clamped controls,
// the bounded vertical velocity, the heading within one reflection off each border.
std::string checkAfterBorder(const World& w, int index) {
    const Boat& b = w.boats[index];
    const KindParams& k = kindParams[b.kind];
    // With waterSize 150 the border check accepts 1 to 149 on both axes.
    const float far = float(w.waterSize - 1);
    // Finiteness comes first, so a NaN is reported as such under its own field and not as a range
    // fault.
    std::string fault = boatNotFinite(b, index);
    if (!fault.empty()) {
        return fault;
    }
    if (!within(b.x, 1.0f, far)) {
        return describe("boat after its border step", index, "x", b.x);
    }
    if (!within(b.z, 1.0f, far)) {
        return describe("boat after its border step", index, "z", b.z);
    }
    if (!within(b.speed, 0.0f, k.maxSpeed)) {
        return describe("boat", index, "speed", b.speed);
    }
    if (!within(b.turnRate, -k.maxTurn, k.maxTurn)) {
        return describe("boat", index, "turnRate", b.turnRate);
    }
    if (!within(b.vy, -1.2f * 0.95f, 1.2f * 0.95f)) {
        return describe("boat", index, "vy", b.vy);
    }
    // A bounce off two borders in one tick can leave the heading a half turn outside 0 .. 360
    // (x then z: heading - 180; z then x: heading + 180); the next heading step wraps it.
    if (!within(b.heading, -180.0f, 540.0f)) {
        return describe("boat", index, "heading", b.heading);
    }
    return {};
}

// What holds once settleBoat has run. Finiteness is tested again because the fields may have
// changed since checkAfterBorder.
std::string checkAfterSettle(const World& w, int index) {
    const Boat& b = w.boats[index];
    std::string fault = boatNotFinite(b, index);
    if (!fault.empty()) {
        return fault;
    }
    if (!within(b.roll, -180.0f, 180.0f)) {
        return describe("boat", index, "roll", b.roll);
    }
    // Passes whole degrees only: 12 equals its truncation, 12.5 does not.
    if (b.boomAngle != std::trunc(b.boomAngle)) {
        return describe("boat", index, "boomAngle", b.boomAngle);
    }
    // Pitch may reach 90, but yaw is half open: 0 passes and 360 fails, being the same direction
    // as 0.
    if (!within(b.gunPitch, 0.0f, 90.0f) || !(b.gunYaw >= 0.0f && b.gunYaw < 360.0f)) {
        return describe("boat", index, "gun", b.gunPitch);
    }
    return {};
}

// Goes through every slot in use, so the numbers left in a free shell must be finite too.
std::string checkShells(const World& w) {
    for (int i = 0; i < w.shellSlots; ++i) {
        const Shell& s = w.shells[i];
        const float values[] = {s.x, s.y, s.z, s.vx, s.vy, s.vz, s.radius, s.spin};
        for (float v : values) {
            if (!std::isfinite(v)) {
                return describe("shell", i, "a field", v);
            }
        }
        if (s.active != 0 && s.active != 1) {
            return describe("shell", i, "active", s.active);
        }
        // floorLevel and radius are world units while y is in height units, hence the factor. With
        // floor -3, radius 0.08 and scale 1.5 the limit is -4.38.
        if (s.active == 1 && s.y < (float(w.floorLevel) + s.radius) * w.heightScale) {
            // The floor test frees a shell in the very step that takes it below the floor.
            return describe("shell in flight", i, "y", s.y);
        }
    }
    return {};
}

// Scans the whole array and not just the range in use, because the water and boat steps rely on
// the cells beyond it staying zero. The largest wave is gathered on the same pass, so a peak
// between two checks goes unrecorded.
std::string checkWater(const World& w, SoakFigures& figures) {
    for (int r = 0; r < gridCapacity; ++r) {
        for (int c = 0; c < gridCapacity; ++c) {
            const WaterCell& cell = w.waterGrid[r][c];
            const float values[] = {cell.height,   cell.velocity, cell.shade,
                                    cell.normal.x, cell.normal.y, cell.normal.z};
            for (float v : values) {
                if (!std::isfinite(v)) {
                    return describe("water row", r, "a field", v);
                }
            }
            // With waterSize 150, row or column 150 is already out of use.
            const bool inUse = r < w.waterSize && c < w.waterSize;
            if (!inUse && (cell.height != 0.0f || cell.velocity != 0.0f)) {
                return describe("water cell past the range in use, row", r, "height", cell.height);
            }
            figures.largestWave = std::fmax(figures.largestWave, std::abs(cell.height));
        }
    }
    return {};
}

// Makes at most one change per tick. The draw is in thousandths: 20 in 1000 fire, 30 toggle a key,
// 2 each switch the kind, grow or shrink the boat, and the remaining 944 do nothing.
void act(World& w, std::mt19937& actions, SoakFigures& figures) {
    std::uniform_int_distribution<int> percent(0, 999);
    const int roll = percent(actions);
    Boat& selected = w.boats[w.selectedBoat];
    if (roll < 20) {
        fireSelectedBoatGun();
        figures.shellsFired += 1;
    } else if (roll < 50) {
        // 1000 divides evenly by 8, so the remainder favours no key.
        const int key = heldKeys[percent(actions) % 8];
        // A toggle, so a pressed key stays held over many ticks until a later draw picks it again.
        w.keyState[key] = w.keyState[key] == 0 ? 1 : 0;
        figures.keyChanges += 1;
    } else if (roll < 52) {
        selected.kind = selected.kind == Sailboat ? Motorboat : Sailboat;
    } else if (roll < 54) {
        // The limit catches the last step: 1.48 becomes 1.5, not 1.53.
        selected.scale = std::fmin(selected.scale + 0.05f, 1.5f);
    } else if (roll < 56) {
        selected.scale = std::fmax(selected.scale - 0.05f, 0.5f);
    }
}

} // namespace

void prepareSoakWorld(unsigned seed) {
    // Clears what the previous world left behind, such as held keys, the frame count and boat
    // drift, which the world build does not set.
    resetWorld();
    const std::string text = std::to_string(seed);
    // Has to precede the build; the final 1 replaces a value already in the environment.
    setenv("SELVANE_SEED", text.c_str(), 1);
    buildWorldData();
}

std::string soakTick(std::mt19937& actions, bool checkWaterNow, bool wholeTick,
                     SoakFigures& figures) {
    World& w = world;
    // Input changes before the phases run, so this same tick acts on it.
    act(w, actions, figures);

    if (wholeTick) {
        stepSimulation();
    } else {
        beginTick();
        for (int index = 0; index < w.boatCount; ++index) {
            moveBoat(index);
            // The border can only be enforced here, between the two steps: by the end of the tick
            // a boat may lie outside it, which is counted below and not treated as a fault.
            std::string fault = checkAfterBorder(w, index);
            if (!fault.empty()) {
                return fault;
            }
            settleBoat(index);
            fault = checkAfterSettle(w, index);
            if (!fault.empty()) {
                return fault;
            }
        }
        stepShells();
    }
    // A fault during the phases returns before this, leaving that tick uncounted; one found by the
    // checks below comes after the count.
    figures.ticks += 1;

    bool outside = false;
    const float far = float(w.waterSize - 1);
    for (int index = 0; index < w.boatCount; ++index) {
        const Boat& b = w.boats[index];
        // Needed even after the checks per boat: the wholeTick path has made none, and shell hits
        // can change a boat's velocities and roll rate after it settled.
        std::string fault = boatNotFinite(b, index);
        if (!fault.empty()) {
            return fault;
        }
        outside = outside || !within(b.x, 1.0f, far) || !within(b.z, 1.0f, far);
        // Takes the larger component, not the length: vx 0.3 and vz 0.4 give 0.4. fmax ignores a
        // NaN, so finiteness has to be tested before this.
        figures.largestDrift =
            std::fmax(figures.largestDrift, std::fmax(std::abs(b.vx), std::abs(b.vz)));
        figures.largestRollRate = std::fmax(figures.largestRollRate, std::abs(b.rollRate));
    }
    // Counts ticks, not boats: two boats outside in one tick add 1.
    figures.collisionTicks += outside ? 1 : 0;
    std::string fault = checkShells(w);
    if (fault.empty() && checkWaterNow) {
        fault = checkWater(w, figures);
    }
    return fault;
}
