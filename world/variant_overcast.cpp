// Variant constants of the program selvane-overcast. Grey fog and no sun sphere; the sun still
// lights the scene.
#include "world/variant.h"

const float fogAbove[4] = {0.4f, 0.41f, 0.41f, 0.1f};
const float fogBelow[4] = {0.2f, 0.2f, 0.3f, 0.1f};
const bool drawSun = false;
const char* const skyReflectionFile = "niebo1.bmp";
const char* const skyDomeFile = "niebo1nrm.bmp";
