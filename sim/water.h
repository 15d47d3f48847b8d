// The water surface: a damped height field advanced in place, its border held flat, its normals.
#pragma once

struct WaterCell;
struct World;

// The in-place damped neighbour-coupling step with random ripples (consumes std::rand).
void stepWater();

// Zeroes height and velocity of the three outermost rows and columns on every side.
void clearWaterEdges();

// Fresh unit normals for rows and columns 1 .. waterSize - 1.
void computeWaterNormals();

// A splash at one cell, as strong as that of a shell falling at one height unit per tick:
// velocity and height rise at once, and the next tick's water step spreads it. Draws no random
// number; a cell outside rows and columns 1 .. waterSize - 2 is left alone.
void rippleWater(int row, int column);

// The cell under (x, z): row floor(x), column floor(z), when both lie in lowest .. waterSize - 1;
// null otherwise. The test is made on the floats, so a position far outside the grid, or not a
// number, is never converted to an int.
WaterCell* waterCellUnder(World& w, float x, float z, int lowest);
const WaterCell* waterCellUnder(const World& w, float x, float z, int lowest);
