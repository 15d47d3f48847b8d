// The keyboard callbacks: command keys act at once, held keys set their keyState flag.
#pragma once

#include <cstdint>

#include "world/world.h"

// Which keys are down, for telling a held key's repeated presses from new presses. Indexed like
// keyState, except that every letter has one entry whichever case was typed (256 + the
// upper-case code). Plain data, so that a test can reset it.
struct KeyPresses {
    // 1 when the display sends a held key as repeated presses and one release, so that a press
    // of a key already down is a repeat and is ignored; start-up (useDetectableKeyRepeat).
    int32_t ignoreRepeats;
    // 1 from a key's first press to its release; the keyboard callbacks.
    uint8_t down[keyStateSize];
    // Bit f of sameKey[e] is 1 when one physical key can give both entries e and f (its
    // character changes with Shift, Control, Num Lock), so that a release clears the press
    // whatever the modifiers did in between; all 0 where nothing is known. Two entries that only
    // share a third (space and 2 both give NUL with Control) are not on the same key. Start-up
    // (useDetectableKeyRepeat).
    uint8_t sameKey[keyStateSize][keyStateSize / 8];
};

extern KeyPresses keyPresses;

// The KeyPresses entry of an ordinary key: 256 + its code, letters in upper case.
int keyPressEntry(unsigned char key);

// Records that one physical key gives both entries, and whether it does.
void noteSameKey(int a, int b);
bool onSameKey(int a, int b);

// Whether any key is marked down, and the release of one entry or of every key marked down, as
// their own releases would: for keys whose release went to another window when the focus moved
// during the hold.
bool anyKeyDown();
void releaseEntry(int entry);
void releaseKeysDown();

void onKeyDown(unsigned char key, int x, int y);
void onKeyUp(unsigned char key, int x, int y);
void onSpecialDown(int key, int x, int y);
void onSpecialUp(int key, int x, int y);

// A new press of a special key the toolkit does not report (keyPause), heard on the program's own
// connection: it acts and is traced as the toolkit's would be. It has no release to follow.
void pressSpecialKey(int key);
