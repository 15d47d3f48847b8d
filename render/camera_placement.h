// Where the eye stands and looks for each camera mode, and whether the view counts as under
// water. Plain code; no GL here.
#pragma once

#include "math/vec3.h"

struct World;

struct CameraView {
    Vec3 eye;        // world units
    Vec3 target;     // world units
    bool underwater; // true: exponential fog in fogBelow; false: linear fog in fogAbove
};

// The placement for w.cameraMode from the selected boat, frameCount and the water.
CameraView computeCameraView(const World& w);
