// One run's settings: read before the window opens, the window's size, place and full screen
// kept up to date, and written however the program ends (Esc, the window's close, SIGTERM,
// SIGINT), after any screenshot still being written.
#pragma once

#include <string>

#include "app/command_line.h"

// Reads the settings file into `settings`, printing its one warning line when it has faults.
// From here on the program's end writes them.
void loadSettings(const std::string& program);

// The window to open: the remembered size and place, with what -geometry gives over them, kept
// on a screen of the given size (0 when unknown).
WindowRequest rememberedWindow(const CommandLine& line, int screenWidth, int screenHeight);

// Whether the window is to go full screen once it is shown: it was at the end of the last run,
// and no -geometry asks for a window.
bool fullScreenRemembered(const CommandLine& line);

// Notes the window's size and place from the platform (not while it is full screen), for the
// settings: before it goes full screen, and at the end.
void noteWindowPlace();

// From now on SIGTERM and SIGINT end the program at the next tick, settings written; a second
// signal before that ends it at once.
void catchEndSignals();

// Every tick: ends the program here when a signal asked for it, with the signal's own status.
void followEndSignals();

// Waits for a screenshot being written, notes the window and writes the settings (once): the
// program ends right after.
void saveAtEnd();

// saveAtEnd, then the standard exit with this status: the platform's quit.
[[noreturn]] void endProgram(int status);
