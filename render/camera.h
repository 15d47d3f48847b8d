// Applies the camera placement and its fog to GL.
#pragma once

// The view transform for cameraMode, the fog mode, fog colour and clear colour.
void setCamera();
