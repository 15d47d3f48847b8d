// Turns key events into changes of the World: command keys act once per press, held keys only
// set their keyState flag for the tick to read. No drawing here.
#include "app/keyboard.h"

#include "app/commands.h"
#include "app/input.h"
#include "app/state_trace.h"
#include "world/world.h"

namespace {

constexpr int ordinaryKeyBase = 256;
constexpr int specialKeyLimit = 256; // special codes 0..255 have a keyState entry

// A press of a key already down is the display's auto-repeat when repeats come as presses
// alone; otherwise the key is marked down until its release. Where the window's events are
// followed in the display's order, that order judges (a key down since before the focus came
// is not pressed anew); the marks judge a press it has not seen.
bool isRepeatedPress(int entry) {
    KeyPresses& p = keyPresses;
    if (p.ignoreRepeats == 0) {
        return false;
    }
    const PressVerdict verdict = claimPress(entry);
    if (verdict != PressVerdict::Unknown) {
        if (verdict == PressVerdict::New) {
            p.down[entry] = 1;
        }
        return verdict == PressVerdict::Repeated;
    }
    if (p.down[entry] != 0) {
        return true;
    }
    p.down[entry] = 1;
    return false;
}

// The release clears every entry its physical key gives, so that a press whose character
// changed with the modifiers during the hold does not stay marked down.
void noteRelease(int entry) {
    KeyPresses& p = keyPresses;
    p.down[entry] = 0;
    for (int e = 0; e < keyStateSize; ++e) {
        if (onSameKey(entry, e)) {
            p.down[e] = 0;
        }
    }
}

} // namespace

KeyPresses keyPresses;

void noteSameKey(int a, int b) {
    KeyPresses& p = keyPresses;
    p.sameKey[a][b / 8] |= uint8_t(1u << (b % 8));
    p.sameKey[b][a / 8] |= uint8_t(1u << (a % 8));
}

bool onSameKey(int a, int b) {
    const KeyPresses& p = keyPresses;
    return (p.sameKey[a][b / 8] >> (b % 8) & 1u) != 0;
}

int keyPressEntry(unsigned char key) {
    const bool lowerCase = key >= 'a' && key <= 'z';
    return ordinaryKeyBase + (lowerCase ? key - 'a' + 'A' : key);
}

bool anyKeyDown() {
    const KeyPresses& p = keyPresses;
    for (int e = 0; e < keyStateSize; ++e) {
        if (p.down[e] != 0) {
            return true;
        }
    }
    return false;
}

void releaseEntry(int entry) {
    if (entry < ordinaryKeyBase) {
        onSpecialUp(entry, 0, 0);
        return;
    }
    // A letter's mark stands for both cases, whose other entries differ.
    const unsigned char key = static_cast<unsigned char>(entry - ordinaryKeyBase);
    onKeyUp(key, 0, 0);
    if (key >= 'A' && key <= 'Z') {
        onKeyUp(static_cast<unsigned char>(key - 'A' + 'a'), 0, 0);
    }
}

void releaseKeysDown() {
    const KeyPresses& p = keyPresses;
    for (int e = 0; e < keyStateSize; ++e) {
        if (p.down[e] != 0) {
            releaseEntry(e);
        }
    }
}

void onKeyDown(unsigned char key, int, int) {
    if (!isRepeatedPress(keyPressEntry(key))) {
        pressKey({false, key});
    }
    traceState("down", key);
}

void onKeyUp(unsigned char key, int, int) {
    noteRelease(keyPressEntry(key));
    releaseKey({false, key});
    traceState("up", key);
}

void onSpecialDown(int key, int, int) {
    // Codes outside the table are not recorded, and so cannot be told apart when repeated.
    if (key >= 0 && key < specialKeyLimit && !isRepeatedPress(key)) {
        pressKey({true, key});
    }
    traceState("special-down", key);
}

void onSpecialUp(int key, int, int) {
    if (key >= 0 && key < specialKeyLimit) {
        noteRelease(key);
        releaseKey({true, key});
    }
    traceState("special-up", key);
}
