// One fixed simulation tick: water, the selected boat's held keys, the boats, the shells.
#pragma once

// Advances the whole World by one tick, in the fixed order of its phases.
void stepSimulation();
