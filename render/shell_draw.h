// The shells in flight.
#pragma once

// Draws every shell in flight as a small dark sphere.
void drawShells();
