// Sends a point as its own unit normal and then as a vertex.
#pragma once

// glNormal3fv of (x, y, z) made unit length (the origin gets a zero normal), then glVertex3f.
void emitNormalVertex(float x, float y, float z);
