// An opt-in trace for watching the program from outside: with SELVANE_TRACE set (to anything
// but empty or 0), one line on standard error after every key event and every tick saying what
// the keys and the tick have made of the World. Off, it prints nothing.
#pragma once

// Prints the line for this event ("tick", "down", "up", "special-down", "special-up") and the
// key's code (0 for a tick), when the trace is on.
void traceState(const char* event, int code);
