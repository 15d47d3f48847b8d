// The water surface: a damped height field advanced in place, its border held flat, its normals.
#pragma once

// The in-place damped neighbour-coupling step with random ripples (consumes std::rand).
void stepWater();

// Zeroes height and velocity of the three outermost rows and columns on every side.
void clearWaterEdges();

// Fresh unit normals for rows and columns 1 .. waterSize - 1.
void computeWaterNormals();
