// The display callback: one whole frame in its fixed drawing order.
#pragma once

void displayScene();

// Light 1 (directional) and light 0 (the sun's spot) placed in world space; the camera's view
// transform must be current.
void placeLights();
