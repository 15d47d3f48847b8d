// The five constants in which the three programs differ. Each program links exactly one of the
// variant_*.cpp files that define them, so linking none or two fails at link time.
#pragma once

extern const float fogAbove[4];             // fog and clear colour of the views above the water
extern const float fogBelow[4];             // fog and clear colour of the views under the water
extern const bool drawSun;                  // whether the sun sphere is drawn
extern const char* const skyReflectionFile; // image of the water's sky reflection
extern const char* const skyDomeFile;       // image of the sky dome
