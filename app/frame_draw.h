// One whole frame in its fixed drawing order, into the current GL context; the platform shows
// it (app/platform.h).
#pragma once

// Draws the frame and waits for it to be complete (glFinish).
void drawFrame();

// The opening of every frame: the camera's view transform, the cleared buffers and the lights.
void beginFrame();

// Light 1 (directional) and light 0 (the sun's spot) placed in world space; the camera's view
// transform must be current.
void placeLights();
