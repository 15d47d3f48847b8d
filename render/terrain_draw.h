// The island and seabed with their shimmer and the far skirt; the per-vertex values are plain
// functions.
#pragma once

// Draws the terrain strips. Called from drawSkyAndSun.
void drawTerrain();

// The colour offset of the underwater shimmer for a cell of this height and phase.
float terrainShimmer(float height, float phase, int frameCount);

// World coordinate of terrain index k (0 .. n - 1) along one axis: the border ring (0 and n - 1)
// is pulled 250 units beyond the grid edge, the inner cells stand at k * spacing - half.
float terrainSkirtCoordinate(int k, int n, float spacing, float half);

// Texture coordinate of terrain index k along one axis: the index (-250 and 250 for the border
// ring) divided by n and by 0.2, so the seabed repeats every n * 0.2 cells.
float terrainTexCoord(int k, int n);
