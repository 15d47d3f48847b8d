// The island and seabed with their shimmer and the far skirt.
#pragma once

// Draws the terrain strips. Called from drawSkyAndSun.
void drawTerrain();

// The colour offset of the underwater shimmer for a cell of this height and phase.
float terrainShimmer(float height, float phase, int frameCount);
