// The perspective the scene is drawn in: what the drawing, the pointer's ray and the free
// camera's reach all assume.
#pragma once

constexpr double fieldOfViewDegrees = 50.0; // vertical
constexpr double nearPlane = 0.2;           // world units
constexpr double farPlane = 700.0;          // world units

// The projection matrix for a drawing area of width x height pixels; leaves the modelview
// matrix current and reset.
void applyProjection(int width, int height);
