// Boat dynamics: the selected boat's held-key control and the per-boat step.
#pragma once

// Applies the held keys of keyState to boats[selectedBoat].
void applyHeldKeys();

// Runs the per-boat steps for boats 0 .. boatCount - 1, one boat after the other.
void stepBoats();
