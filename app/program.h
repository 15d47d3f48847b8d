// Program entry and the frame loop's GLUT callbacks.
#pragma once

// Opens the window, builds the world, registers the callbacks and runs the GLUT main loop.
int runProgram(int argc, char** argv);

// Every 20 ms: re-arm, tick once, ask for a frame.
void onTimer(int value);

// Viewport and the 50-degree perspective projection.
void onReshape(int width, int height);
