// Held keys on the X display: repeated presses without releases, which key entries one
// physical key gives, and the focus moving. The only X code of the keyboard.
#pragma once

// Asks the X server of the current GL context's display (the one the toolkit opened) to send a
// held key as repeated presses and a single release, instead of a release and a press for every
// repeat. When the server grants it, fills keyPresses (ignoreRepeats and sameKey) and
// returns true; otherwise leaves keyPresses as it is and returns false. When granted it also
// opens the program's own connection to that display, which hears the window's key and focus
// events and keyboard mapping changes as they happen (app/input.h decides what they do).
bool useDetectableKeyRepeat();

// Once per tick: settles what the focus changes heard so far do to the held keys, and learns the
// keys again after a mapping change. Reads only what the display has already sent: no round trip.
void followKeyFocus();
