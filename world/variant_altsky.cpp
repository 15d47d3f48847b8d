// Variant constants of the program selvane-altsky. The clear sky with its two sky images read from
// other files.
#include "world/variant.h"

const float fogAbove[4] = {0.8f, 0.86f, 0.96f, 0.1f};
const float fogBelow[4] = {0.0f, 0.26f, 0.7f, 0.1f};
const bool drawSun = true;
const char* const skyReflectionFile = "niebo.bmp";
const char* const skyDomeFile = "niebonrm.bmp";
