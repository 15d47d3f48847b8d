// Drawing the sea unattended into a window that another program made and owns: a screensaver
// daemon's full-screen window, its settings program's preview, or the root window.
#pragma once

#include <string>

struct EmbedRequest;

// Where the run draws and what it was given: the resolved request of the command line.
struct EmbedStart {
    std::string program;          // the name for messages
    bool displayGiven = false;    // -display was given
    std::string displayName;      // its value
    int toolkitArgc = 0;          // the toolkit's own options, for glutInit
    char** toolkitArgv = nullptr; // (the toolkit is set up without a window of its own)
};

// Opens a GL context for the window the request names (for --root, the window in
// XSCREENSAVER_WINDOW or else the root window), builds the world and runs the tick, the camera
// tour and boat 0's autopilot in its own event loop, following the window's size, until SIGTERM,
// SIGINT or SIGHUP, or until the window is destroyed; then returns 0. A window that does not
// exist, is no window (a pixmap), cannot be drawn on or has a visual without OpenGL gives one
// line on standard error and 1. Maps no window and takes no keyboard or pointer events.
int runEmbedded(const EmbedStart& start, const EmbedRequest& request);

// For --look: starts the program of that name from this program's own folder in its place, with
// the same command line but the --look, when it is another program than this one. Returns only
// when it is this one (0) or the other cannot be started (1, with a line on standard error).
int switchToLook(const std::string& program, const std::string& look, int argc,
                 const char* const* argv);
