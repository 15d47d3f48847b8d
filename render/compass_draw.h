// The compass at the top of the view.
#pragma once

// Draws the compass over everything: a fixed needle and one following the selected boat.
void drawCompass();

// One needle at this angle in degrees.
void drawNeedle(float angle);
