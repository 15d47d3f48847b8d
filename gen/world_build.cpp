// Builds a new random world; the GL steps are delegated to render/.
#include "gen/world_build.h"

#include <cstdlib>
#include <ctime>

#include "gen/terrain.h"
#include "render/render_state.h"
#include "render/textures.h"
#include "render/tree_draw.h"
#include "world/world.h"

void computeHalfExtents() {}

void seedGenerator() {}

void calmWater() {}

void setWaterTunables() {}

void placeFleet() {}

void freeShells() {}

void placeTrees() {}

void buildWorldData() {
    computeHalfExtents();
    seedGenerator();
    calmWater();
    setWaterTunables();
    placeFleet();
    freeShells();
    generateTerrain();
    world.showNormals = 0;
    placeTrees();
}

void buildWorld() {
    computeHalfExtents();
    loadWorldTextures();
    seedGenerator();
    calmWater();
    setWaterTunables();
    placeFleet();
    freeShells();
    generateTerrain();
    world.showNormals = 0;
    applyFixedRenderState();
    setupLights();
    buildTreeList();
    placeTrees();
    applyFinalRenderState();
}
