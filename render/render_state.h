// The fixed GL state that the world build sets once and every frame relies on.
#pragma once

// Shading, polygon mode, depth test, front faces, lighting, normalising, fog parameters.
void applyFixedRenderState();

// Light 0's colours, cut-off and exponent; lights 0 and 1 enabled.
void setupLights();

// Local-viewer lighting, texture environment GL_MODULATE, the blend function.
void applyFinalRenderState();
