// The keyboard on the X display the toolkit opened: detectable auto-repeat, and the program's own
// connection that hears the window's key, focus and keyboard mapping events as they happen. The
// input model (app/input.h) decides what they mean.
#pragma once

// Asks the X server of the current GL context's display to send a held key as repeated presses
// and a single release, instead of a release and a press for every repeat. When the server
// grants it, learns which press entries each key gives, marks keyPresses.ignoreRepeats and
// returns true; otherwise changes nothing and returns false.
bool useDetectableKeyRepeat();

// Opens the program's own connection to that display and selects the current GL context's
// window's key, focus and keyboard mapping events on it; false where that fails. The toolkit's
// connection cannot be given them: selecting events there would replace the toolkit's own
// selection for its window, and its main loop takes every event it reads.
bool watchKeyEvents();

// Hands what the own connection has received to the input model, without waiting and without a
// round trip; learns the keys again after a mapping change.
void readKeyEvents();

// Before every delivered key: one round trip on the own connection, then readKeyEvents. The
// display queues its copy of a key event for every client at once, so after the round trip the
// own connection has everything up to that key; the focus and key-state events before it are
// heard first however late the display's writes reach this process.
void catchUpKeyEvents();

// Once per tick, before it runs: reads what has come, settles what the events heard do to the
// held keys once the toolkit has delivered every key event behind them (while any wait, a
// round trip on the toolkit's connection shows whether one is left there), and applies the
// releases now due.
void followKeyFocus();
