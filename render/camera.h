// Applies the camera placement and its fog to GL.
#pragma once

// The view transform for cameraMode (or the free camera while it is on), the fog mode, fog
// colour and clear colour.
void setCamera();
