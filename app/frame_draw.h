// The display callback: one whole frame in its fixed drawing order.
#pragma once

void displayScene();

// The opening of every frame: the camera's view transform, the cleared buffers and the lights.
void beginFrame();

// Light 1 (directional) and light 0 (the sun's spot) placed in world space; the camera's view
// transform must be current.
void placeLights();
