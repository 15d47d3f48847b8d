// A short line of text at the lower left of the view, over the finished scene (the sound's
// mute and volume). Leaves the GL state as it found it.
#pragma once

// Draws the line in white on a dark shadow, 10 pixels in from the window's lower left corner.
void drawStatusLine(const char* text);
