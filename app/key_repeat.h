// Held keys on the X display: repeated presses without releases, and which key entries one
// physical key gives. The only X code of the keyboard.
#pragma once

// Asks the X server of the current GL context's display (the one the toolkit opened) to send a
// held key as repeated presses and a single release, instead of a release and a press for every
// repeat. When the server grants it, fills keyPresses (ignoreRepeats and sameKey) and
// returns true; otherwise leaves keyPresses as it is and returns false.
bool useDetectableKeyRepeat();

// While a key is marked down, asks the display where the keyboard focus is. When it has moved to
// another window, the releases of the keys held go there, so every key marked down is released
// here (once the events that came before are handled). Nothing when detectable repeat is off.
void releaseKeysIfFocusLeft();
