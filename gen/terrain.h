// The random island and seabed.
#pragma once

#include "world/world.h"

// Fills terrainGrid 0 .. terrainSize - 1 with heights, colours, phases and normals
// (consumes std::rand in a fixed order).
void generateTerrain();

// Whether a cell of this height counts as land against its shore threshold, which is made from
// one draw of 0 .. 39.
bool terrainIsLand(float height, int thresholdDraw);

// The colour of a cell of this height: sand darkening with depth, or land greening with height,
// less greenDraw (0 .. 19) hundredths; greenDraw is used only for land. Each channel 0 .. 1.
Rgb terrainColor(float height, int thresholdDraw, int greenDraw);
