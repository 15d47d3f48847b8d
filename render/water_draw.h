// The sea surface with its skirt, the border markers and the normals overlay; the per-vertex
// values are plain functions.
#pragma once

// Draws the translucent, sky-reflecting surface and its skirt.
void drawWater();

// One short green line per inner water point along its normal.
void drawNormals();

// The 24 markers on grid lines 3 and waterSize - 3.
void drawBorderMarkers();

// One marker at the current origin: a red sphere and a faint line below it.
void drawMarker();

// World coordinate of skirt index k (-30 .. n + 30) along one axis: 50-unit steps outside the
// grid, spacing-unit steps inside it.
float waterSkirtCoordinate(int k, int n, float spacing, float half);

// Whether the surface point (a, b) takes its height, normal and shade from the grid: rows and
// columns 1 .. n - 1. Every other point is flat water at height 0 with shade 1.
bool waterPointInside(int a, int b, int n);

// Scale of the reflection's texture matrix at a tick: 0.49 sin(frameCount / 150) + 0.5.
float waterTexturePulse(int frameCount);
