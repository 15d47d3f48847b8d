// Generates the terrain grid; no GL here.
#include "gen/terrain.h"

#include <cmath>
#include <cstdlib>

#include "math/vec3.h"
#include "world/world.h"

void generateTerrain() {}
