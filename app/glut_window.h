// The program's own window, opened through the toolkit, and the toolkit's callbacks, which only
// translate and forward to the input model and the frame loop.
#pragma once

#include <string>

#include "app/command_line.h"

// Checks the display the command line names, opens the window it asks for there (titled with
// argv[0], the name the program was invoked by), builds the world, fills in the platform's
// requests, registers the callbacks and runs the toolkit's main loop. Returns 1 when the display
// cannot be used, else only if the main loop returns, with 0. `program` is the name for messages.
int runToolkitWindow(const std::string& program, const CommandLine& line, char** argv);

// Draws the frame and swaps it onto the window.
void displayScene();

// Every 20 ms: re-arm, settle the keys, tick once (which asks for a frame).
void onTimer(int value);

// The viewport and the projection for the window's new size.
void onReshape(int width, int height);

// The keys as the toolkit delivers them: a character, or a special key by its code. The mouse
// position is not used.
void onKeyDown(unsigned char key, int x, int y);
void onKeyUp(unsigned char key, int x, int y);
void onSpecialDown(int key, int x, int y);
void onSpecialUp(int key, int x, int y);

// A button pressed or released, and the pointer moved with a button down. No passive motion
// callback is registered, so moving the pointer with no button down costs nothing.
void onMouseButton(int button, int state, int x, int y);
void onMouseDrag(int x, int y);

// Puts the window in full screen, or back to the size and place it had before.
void toggleFullScreen();
