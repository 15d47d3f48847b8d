// An opt-in trace for watching the program from outside: with SELVANE_TRACE set (to anything
// but empty or 0), one line on standard error after every key or mouse event and every tick: what
// the keys, the mouse and the tick have made of the World and the view. Off, it prints nothing.
#pragma once

// Prints the line for this event ("tick", "down", "up", "special-down", "special-up",
// "mouse-down", "mouse-up", "drag") and the key's code or mouse button (0 for a tick or a drag),
// when the trace is on.
void traceState(const char* event, int code);
