// Which press entries each key code of the X display gives. X code.
#pragma once

#include <X11/Xlib.h>

#include "app/commands.h"

// The key the toolkit delivers for an X key event: the first character it gives, or else the
// special key's code; false for a key the toolkit reports nothing for.
bool deliveredKey(XKeyEvent& event, KeyInput& key);

// Tells the input model, key code by key code, which press entries each key gives under every
// combination of the eight modifiers in every layout group it has, forgetting what was learnt
// before; translated as the toolkit translates keys, with its copy of the display's mapping.
void learnKeyGives(Display* display);
