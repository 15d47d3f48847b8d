// Boat dynamics: the selected boat's held-key control and the per-boat step.
#pragma once

// Applies the held keys of keyState to boats[selectedBoat].
void applyHeldKeys();

// Runs the per-boat steps for boats 0 .. boatCount - 1, one boat after the other: for each,
// moveBoat and then settleBoat.
void stepBoats();

// The first part of one boat's step: push the water, wander, propeller, clamps, heading,
// forward motion, vertical motion, buoyancy, damping, drift, and the border bounce that brings
// x and z back into 1 .. waterSize - 1.
void moveBoat(int index);

// The rest of one boat's step: boom, slope drift, roll, collisions with the other boats and the
// shadow stamp.
void settleBoat(int index);
