// Program entry and the frame loop's GLUT callbacks.
#pragma once

// Opens /dev/null on any closed standard stream, reads the command line (refusing what it does
// not take, answering --help and --version), checks the display, then opens the window, builds
// the world, registers the callbacks and runs the GLUT main loop.
int runProgram(int argc, char** argv);

// Tells the C allocator to keep large blocks mapped and freed memory in the process, so that the
// GL driver's big per-frame buffers are reused instead of mapped and zeroed anew every frame.
void keepLargeAllocations();

// Every 20 ms: re-arm, tick once, ask for a frame.
void onTimer(int value);

// Viewport and the 50-degree perspective projection.
void onReshape(int width, int height);

// Puts the window in full screen, or back to the size and place it had before.
void toggleFullScreen();
