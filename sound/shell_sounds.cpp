// Finds the shells' sounds by comparing the slots with the last look. Reads the World only; no
// audio library here.
#include "sound/shell_sounds.h"

#include <cmath>

namespace {

void addEvent(SoundEvents& events, SoundClip clip, const Vec3& place) {
    if (events.count < soundEventCapacity) {
        events.list[events.count++] = {clip, place};
    }
}

// Whether the shell lies below the water height of the cell under it; off the grid it is
// never under, as the flight never splashes or drags it there.
bool belowSurface(const World& w, const Shell& s) {
    const int i = int(std::floor(s.x));
    const int j = int(std::floor(s.z));
    const int last = w.waterSize - 1;
    if (i < 1 || i > last || j < 1 || j > last) {
        return false;
    }
    return s.y < w.waterGrid[i][j].height;
}

// Whether the freed shell was within the flight's hit reach (below 3) of a boat it can hit.
bool nearBoat(const World& w, const Shell& s) {
    for (int j = 0; j < w.boatCount; ++j) {
        if (j == s.owner) {
            continue;
        }
        const Boat& b = w.boats[j];
        const double dx = s.x - b.x;
        const double dy = s.y - b.y;
        const double dz = s.z - b.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < 3.0) {
            return true;
        }
    }
    return false;
}

void remember(ShellWatch& watch, int slot, const World& w, const Shell& s) {
    watch.active[slot] = s.active;
    watch.under[slot] = belowSurface(w, s) ? 1 : 0;
    watch.place[slot] = {s.x, s.y, s.z};
}

} // namespace

Vec3 worldPlace(const World& w, float x, float y, float z) {
    return {x * w.waterSpacing - w.halfWaterX, y / w.heightScale,
            z * w.waterSpacing - w.halfWaterZ};
}

void noteShots(ShellWatch& watch, const World& w, SoundEvents& events) {
    for (int slot = 0; slot < w.shellSlots; ++slot) {
        const Shell& s = w.shells[slot];
        if (s.active == 0) {
            watch.active[slot] = 0;
            continue;
        }
        const Vec3& seen = watch.place[slot];
        const bool filled =
            watch.active[slot] == 0 || seen.x != s.x || seen.y != s.y || seen.z != s.z;
        if (filled) {
            addEvent(events, SoundClip::Shot, worldPlace(w, s.x, s.y, s.z));
            remember(watch, slot, w, s);
        }
    }
}

void noteShellFlight(ShellWatch& watch, const World& w, SoundEvents& events) {
    // Below this height the flight frees a shell at the sea floor.
    const float floorHeight = (float(w.floorLevel) + 0.08f) * w.heightScale;
    for (int slot = 0; slot < w.shellSlots; ++slot) {
        const Shell& s = w.shells[slot];
        if (watch.active[slot] == 0) {
            continue;
        }
        if (s.active == 0) {
            if (s.y >= floorHeight || nearBoat(w, s)) {
                addEvent(events, SoundClip::Knock, worldPlace(w, s.x, s.y, s.z));
            }
            watch.active[slot] = 0;
            continue;
        }
        const bool under = belowSurface(w, s);
        // The splash has already thrown the water up there; the shell is at the old surface.
        if (under && watch.under[slot] == 0 && s.vy < 0.0f) {
            addEvent(events, SoundClip::Splash, worldPlace(w, s.x, s.y, s.z));
        }
        remember(watch, slot, w, s);
    }
}
