// The drifting sky dome and the sun; the per-vertex values are plain functions.
#pragma once

// Draws the dome, the sun (where the program has one) and then the terrain.
void drawSkyAndSun();

// World height of the dome vertex at cell (i, j) from its centre.
float domeHeight(int i, int j);

// Texture coordinate of dome cell index i: one texture repeat every 80 cells.
float domeTexCoord(int i);

// The shift of the cloud texture at a tick, in texture repeats.
struct SkyDrift {
    float s; // one repeat every 1600 ticks
    float t; // one repeat every 2500 ticks
};
SkyDrift skyDrift(int frameCount);
