// The boat models: sailboats, motorboats and the marker over the selected boat.
#pragma once

// Draws every boat in use and the selection marker.
void drawFleet();

void drawSailboat(int index);
void drawMotorboat(int index);

// The red cone over the selected boat.
void drawSelectionMarker();

// A box standing on the origin: y 0..height, x and z within the half sizes.
void drawBox(float height, float halfWidth, float halfDepth);
