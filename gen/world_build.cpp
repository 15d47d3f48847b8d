// Builds a new random world: the plain-data steps here, the GL steps delegated to render/.
// The order of the steps is the order of the draws, so it must not change.
#include "gen/world_build.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "gen/terrain.h"
#include "render/render_state.h"
#include "render/textures.h"
#include "render/tree_draw.h"
#include "world/message_text.h"
#include "world/world.h"

namespace {

constexpr int treeTries = 30; // draws of a spot per tree before it is parked

int draw(int n) {
    return std::rand() % n;
}

void warnBadSeed(const char* text, SeedReading reading) {
    // Each bad value is reported once, so repeated rebuilds do not repeat the same line.
    static std::string lastWarned;
    if (lastWarned == text) {
        return;
    }
    lastWarned = text;
    const char* problem = reading == SeedReading::outOfRange ? "is out of range 0 to 4294967295"
                                                             : "is not a whole number";
    // The value is shown escaped, so that a newline or a terminal escape in it stays visible
    // and the message one line.
    std::fprintf(stderr, "%s: SELVANE_SEED=\"%s\" %s; seeding from the clock\n",
                 program_invocation_short_name, escapedText(text).c_str(), problem);
}

void placeTree(World& w, Tree& t) {
    int gx = 0;
    int gz = 0;
    bool land = false;
    for (int attempt = 0; attempt < treeTries && !land; ++attempt) {
        gx = draw(w.terrainSize);
        gz = draw(w.terrainSize);
        land = w.terrainGrid[gx][gz].height > 0.0f;
    }
    if (!land) {
        // Parked at the terrain's corner; height, size and tilts stay as they were.
        t.x = 0.0f;
        t.z = 0.0f;
        return;
    }
    t.y = w.terrainGrid[gx][gz].height;
    t.scale = float(draw(100) * 0.01 + 0.5);
    t.tiltX = float(draw(40) - 20);
    t.tiltZ = float(draw(40) - 20);
    t.x = gx * w.terrainSpacing;
    t.z = gz * w.terrainSpacing;
}

} // namespace

SeedReading readSeed(const char* text, unsigned& seed) {
    const char* digits = text;
    const bool negative = *digits == '-';
    if (*digits == '-' || *digits == '+') {
        ++digits;
    }
    if (*digits == '\0') {
        return SeedReading::notWholeNumber;
    }
    // The value saturates just past the largest seed, so any length of digits is read safely.
    uint64_t value = 0;
    for (const char* p = digits; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return SeedReading::notWholeNumber;
        }
        if (value <= UINT32_MAX) {
            value = value * 10 + uint64_t(*p - '0');
        }
    }
    if (value > UINT32_MAX || (negative && value != 0)) {
        return SeedReading::outOfRange;
    }
    seed = unsigned(value);
    return SeedReading::seed;
}

void computeHalfExtents() {
    World& w = world;
    w.halfWaterX = w.waterSize * 0.5f * w.waterSpacing;
    w.halfWaterZ = w.waterSize * 0.5f * w.waterSpacing;
    w.halfTerrainX = w.terrainSize * 0.5f * w.terrainSpacing;
    w.halfTerrainZ = w.terrainSize * 0.5f * w.terrainSpacing;
}

void seedGenerator() {
    World& w = world;
    // The clock's seed is kept too, so that SELVANE_SEED can build the same world again.
    const unsigned clockSeed = unsigned(std::time(nullptr));
    unsigned seed = clockSeed;
    const char* text = std::getenv("SELVANE_SEED");
    if (text != nullptr && text[0] != '\0') {
        const SeedReading reading = readSeed(text, seed);
        if (reading != SeedReading::seed) {
            warnBadSeed(text, reading);
            seed = clockSeed;
        }
    }
    w.worldSeed = seed;
    std::srand(seed);
}

void calmWater() {
    World& w = world;
    for (int i = 1; i < w.waterSize; ++i) {
        for (int j = 1; j < w.waterSize; ++j) {
            w.waterGrid[i][j].height = 0.0f;
            w.waterGrid[i][j].velocity = 0.0f;
        }
    }
}

void setWaterTunables() {
    World& w = world;
    w.velocityDamping = 0.98f;
    w.couplingDivisor = 50.0f;
    w.heightDamping = 0.96f;
}

void placeFleet() {
    World& w = world;
    for (int n = 0; n < w.boatCount; ++n) {
        Boat& b = w.boats[n];
        b.kind = draw(2);
        b.x = float(draw(w.waterSize));
        b.z = float(draw(w.waterSize));
        b.y = 0.0f;
        b.vy = 0.0f;
        b.speed = float(draw(2) + 0.1);
        b.heading = 0.0f;
        b.turnRate = float(draw(8) - 4);
        b.scale = float(draw(100) * 0.01 + 0.6);
        b.roll = 0.0f;
        b.rollRate = 0.0f;
        b.boomAngle = 0.0f;
        b.propAngle = 0.0f;
        b.gunYaw = 180.0f;
        b.gunPitch = 45.0f;
    }
}

void freeShells() {
    World& w = world;
    for (int n = 0; n < w.shellSlots; ++n) {
        w.shells[n].active = 0;
    }
}

void placeTrees() {
    World& w = world;
    for (int n = 0; n < w.treeCount; ++n) {
        placeTree(w, w.trees[n]);
    }
}

void buildWorldData() {
    World& w = world;
    computeHalfExtents();
    seedGenerator();
    calmWater();
    setWaterTunables();
    placeFleet();
    freeShells();
    generateTerrain();
    w.showNormals = 0;
    placeTrees();
}

void buildWorld() {
    World& w = world;
    computeHalfExtents();
    loadWorldTextures();
    seedGenerator();
    calmWater();
    setWaterTunables();
    placeFleet();
    freeShells();
    generateTerrain();
    w.showNormals = 0;
    applyFixedRenderState();
    setupLights();
    buildTreeList();
    placeTrees();
    applyFinalRenderState();
}
