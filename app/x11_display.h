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
// Refused as well, before any connection: a screen number the server does not have, and an X
// authority file (XAUTHORITY, or .Xauthority in HOME) that is anything but a regular file of a
// sensible size, which the X libraries would block on or read for a long time.
std::string tryDisplay(const std::string& program, bool nameGiven, const std::string& name);
void releaseTriedDisplay();

// Measures, on the display tryDisplay opened, the largest width and height its GL renderer draws
// (GL_MAX_VIEWPORT_DIMS), with a throw-away window and context: for a platform that opens a
// window of its own, never for one that draws into another program's window.
void measureTriedDisplay();
// What measureTriedDisplay found; 0 when it could not be measured or was not asked.
void triedDrawableSize(int& width, int& height);

// Sets the largest size in the window manager's size hints of the current GL context's window,
// so that a resize by the window manager stops where the renderer stops drawing.
void setLargestWindowSize(int width, int height);

// The place on the screen and the size that the current GL context's window has now, after
// every request sent before; false without a window.
bool currentWindowPlace(int& x, int& y, int& width, int& height);

// Moves and resizes the current GL context's window at once, bypassing the toolkit's deferred
// requests, so that the next currentWindowPlace sees the result.
void moveResizeWindow(int x, int y, int width, int height);

// Asks the window manager to switch the current GL context's window into or out of full
// screen: the desktop standard's toggle, one per call, which the window manager applies in
// order to the state it has, so quick calls are never merged or lost.
void toggleWindowManagerFullScreen();

// Moves the window of the current GL context to (x, y), its top left corner, with the gravity of
// a geometry counted from the right or bottom edge as X programs give it: a window manager then
// keeps the window's far corner where it was asked for and puts its frame round it inside, so
// that -0-0 shows the whole frame in the lower right corner.
void moveWindowWithGravity(int x, int y, bool fromRight, bool fromBottom);

// Whether a window manager runs that puts windows in full screen on request (the desktop
// standard's full-screen state), so that it also gives back the window's size and place after.
bool windowManagerDoesFullScreen();

// The place of the current GL context's window as a window manager would be asked for it: the
// top left corner of its frame (the window's own corner less the frame's left and top edges the
// manager reports), so that opening a window there again puts it where it was.
struct FramePlace {
    bool known; // false without a window
    int x;
    int y;
};
FramePlace windowFramePlace();

// Whether the window is mapped and shown, so that a window manager acts on requests about it.
bool windowViewable();

// Whether the window manager has the window in full screen (the desktop standard's state).
bool windowManagerHasFullScreen();
