// The X display around the toolkit: looked at once before the toolkit opens it, so that a display
// that cannot be used gets a message naming it and the reason; and what the toolkit cannot do
// with the window it opened.
#pragma once

#include <string>

// Opens the display (`name`, or DISPLAY when no name is given) and checks that it has GLX.
// Returns "" when it can be used; otherwise the line to print, naming the display and the
// reason (without a newline). `program` is the name for messages. The connection stays open
// until releaseTriedDisplay, once the toolkit has its own: a server that resets when its last
// client leaves (Xvfb as xvfb-run starts it) would otherwise refuse the toolkit meanwhile.
std::string tryDisplay(const std::string& program, bool nameGiven, const std::string& name);
void releaseTriedDisplay();

// Moves the window of the current GL context to (x, y), its top left corner, with the gravity of
// a geometry counted from the right or bottom edge as X programs give it: a window manager then
// keeps the window's far corner where it was asked for and puts its frame round it inside, so
// that -0-0 shows the whole frame in the lower right corner.
void moveWindowWithGravity(int x, int y, bool fromRight, bool fromBottom);

// Whether a window manager runs that puts windows in full screen on request (the desktop
// standard's full-screen state), so that it also gives back the window's size and place after.
bool windowManagerDoesFullScreen();
