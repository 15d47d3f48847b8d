// Shells: the launch and the flight.
#pragma once

// Fills the first free slot among 0 .. shellSlots - 1; with none free the shot is lost.
void fireShell(float x, float y, float z, float vx, float vy, float vz, int owner);

// Fires one shell from the selected boat's gun, with the boat's own motion added.
void fireSelectedBoatGun();

// Moves every shell in flight, in slot order: floor, drag, gravity, splash, spin, hits.
void stepShells();
