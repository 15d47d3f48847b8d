// The view volume of the matrices that GL holds right now.
#pragma once

#include "render/view_volume.h"

// From the current modelview and projection matrices; a volume that hides nothing while
// cullHiddenGeometry is off.
ViewVolume currentViewVolume();
