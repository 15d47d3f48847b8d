// The scene drawn unattended into a window that another program made and owns (a screensaver
// daemon's full-screen window, its settings program's preview, or the root window): the second
// platform of app/platform.h, beside the toolkit's window of the program's own.
#pragma once

#include <string>

#include "app/command_line.h"

// For a command line with --root or --window-id: checks the display, opens a GL context for the
// window it names (for --root, the window in XSCREENSAVER_WINDOW or else the root window),
// initialises the toolkit without a window of its own, builds the world and runs its own loop
// on the X connection: the tick every 20 ms with boat 0's autopilot and the camera tour before
// it, frames as the delay allows, the window's size followed. Returns 0 after SIGTERM, SIGINT or
// SIGHUP or once the window is destroyed; 1, with one line on standard error, when the display
// cannot be used or the window does not exist, is no window (a pixmap), cannot be drawn on or
// has a visual without OpenGL. Maps no window and takes no keyboard or pointer events.
// `program` is the name for messages.
int runEmbeddedWindow(const std::string& program, const CommandLine& line, char* invokedName);

// For --look: starts the program of that name from this program's own folder in its place, with
// the same command line but the --look, when it is another program than this one. Returns only
// when it is this one (0) or the other cannot be started (1, with a line on standard error).
int switchToLook(const std::string& program, const std::string& look, int argc,
                 const char* const* argv);
