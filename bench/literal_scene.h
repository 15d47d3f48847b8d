// The reference frame: dome, sun, terrain and water drawn in plain immediate mode, vertex by
// vertex, exactly as they are described; everything else is the program's own drawing. It is
// the baseline for the frame benchmark and for the picture-identity test, and is never tuned.
#pragma once

// The dome, the sun and then the terrain, in immediate mode.
void literalDrawSkyAndSun();

// The terrain strips in immediate mode. Called from literalDrawSkyAndSun.
void literalDrawTerrain();

// The water surface and its skirt in immediate mode.
void literalDrawWater();

// One whole frame in the program's drawing order with the three literal steps above, ending
// with glFinish and the swap. The program's other steps draw with their culling switched off.
void displayLiteralScene();
