// The drifting sky dome and the sun.
#pragma once

// Draws the dome, the sun (where the program has one) and then the terrain.
void drawSkyAndSun();

// World height of the dome vertex at cell (i, j) from its centre.
float domeHeight(int i, int j);
