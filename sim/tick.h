// One fixed simulation tick: water, the selected boat's held keys, the boats, the shells.
#pragma once

// Advances the whole World by one tick, in the fixed order of its phases.
void stepSimulation();

// The phases before the boats: the frame counter, the water and the selected boat's held keys.
// stepSimulation is this, then stepBoats and stepShells; the soak runs the boats one by one in
// between to check each boat's steps.
void beginTick();
