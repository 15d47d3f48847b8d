// From a pointer position to the ray under it and the water cell that ray meets, with the same
// projection and view transform as the drawing. Plain code; no GL here.
#pragma once

#include "math/vec3.h"
#include "render/camera_placement.h"

struct World;

struct PointerRay {
    Vec3 origin;    // world units: the eye
    Vec3 direction; // unit length, through the pointer's pixel centre
};

// The ray through pixel (x, y) of a width x height window (origin top left, as the toolkit
// reports the pointer) for the 50-degree perspective and the view's gluLookAt.
PointerRay pointerRay(const CameraView& view, int x, int y, int width, int height);

// The water cell under the pointer: where the ray meets the mean water level (world y 0) within
// the drawn depth range, at row floor and column floor of the grid position there. Fails
// (returns false) for the sky, a point beyond the border band that the tick holds flat (rows
// and columns 0 to 2 and waterSize - 3 onward), dry land, and a ray that passes under the
// terrain before it reaches the water, as behind a hill or into the seabed.
bool pickWaterCell(const World& w, const CameraView& view, int x, int y, int width, int height,
                   int& row, int& column);
