// Camera placement for the nine modes; no GL here.
#include "render/camera_placement.h"

#include <cmath>

#include "world/world.h"

CameraView computeCameraView(const World& w) {
    (void)w;
    return {};
}
