// The random island and seabed.
#pragma once

// Fills terrainGrid 0 .. terrainSize - 1 with heights, colours, phases and normals
// (consumes std::rand in a fixed order).
void generateTerrain();
