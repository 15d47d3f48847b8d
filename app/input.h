// The input model: which keys are down, whether a press is new or a repeat, what a release
// lets go, and what the focus moving does to the held keys; the pointer's events pass through
// to app/mouse.cpp. Plain code, no toolkit and no X: a platform (app/platform.h) feeds it the
// keys as they are delivered and, where it can, the display's own key and focus events.
#pragma once

#include <cstdint>

#include "app/commands.h"
#include "world/world.h"

constexpr int keyCodeCount = 256;

// The keys as delivered: which press entries are down and what their presses set. A press entry
// is keyState's index, except that every letter has one entry whichever case was typed (256 +
// the upper-case code), since both cases come from one key. Plain data, so that a test can
// reset it.
struct KeyPresses {
    // 1 when the display sends a held key as repeated presses and one release, so that a press
    // of a key already down is a repeat and is ignored; the platform at start-up.
    int32_t ignoreRepeats;
    // 1 from a key's first press to its release; keyPressed, the releases.
    uint8_t down[keyStateSize];
    // 1 + the keyState entry the press set, 0 when it set none; keyPressed.
    uint16_t flagSet[keyStateSize];
    // The physical key code the press came from, 0 when the display's events did not say
    // (X key codes start at 8); keyPressed, followKeyFocusEvent.
    uint8_t pressedBy[keyStateSize];
};

extern KeyPresses keyPresses;

// How the focus moved, as the display reports it with each focus event.
enum class FocusMode { Normal, Grab, Ungrab, WhileGrabbed };
// Where the focus came from or went to, seen from the window.
enum class FocusDetail { Elsewhere, Inferior };

// One event of the window as the display sent it, in the display's order.
struct KeyFocusEvent {
    enum Kind { KeyDown, KeyUp, FocusAway, FocusBack, KeyVector } kind;
    int keyCode;        // KeyDown, KeyUp
    FocusMode mode;     // FocusAway, FocusBack (a FocusOut, a FocusIn)
    FocusDetail detail; // FocusAway, FocusBack (a FocusOut, a FocusIn)
    uint8_t keys[32];   // KeyVector: bit k of the vector set when key code k is down
};

// A step the delivered keys have not reached yet: a press or a release that will be delivered,
// or the release of keys whose own release went elsewhere. Kept in the display's order.
struct PendingKeyStep {
    enum Kind { NewPress, RepeatedPress, LetGo, ReleaseKey, ReleaseAll } kind;
    int32_t keyCode; // all but ReleaseAll
};

constexpr int pendingStepLimit = 256;

// The display's own events, where the platform hears them. Plain data.
struct KeyFocus {
    // 1 while the window's events are followed here; the platform at start-up.
    int32_t watching;
    // Per key code: 0 up, 1 pressed in the window, 2 down when the focus came (pressed
    // elsewhere: it does not act until it is let go and pressed again); followKeyFocusEvent.
    uint8_t down[keyCodeCount];
    // Bit e of gives[k] is 1 when key code k gives press entry e under some modifiers and
    // layout group; the platform, at start-up and at every keyboard mapping change.
    uint8_t gives[keyCodeCount][keyStateSize / 8];
    // Steps in the display's order, oldest first; followKeyFocusEvent adds, the delivered keys
    // and the settling take.
    PendingKeyStep pending[pendingStepLimit];
    int32_t pendingCount;
    // Press entries delivered before the display's event for them was heard, oldest first:
    // when that event comes it is matched here instead of waiting for a delivery; forgotten at
    // the next tick (events sent from outside never come); keyPressed, followKeyFocusEvent.
    uint16_t unseen[pendingStepLimit];
    int32_t unseenCount;
};

extern KeyFocus keyFocus;

// The press entry of a character: 256 + its code, letters in upper case.
int keyPressEntry(unsigned char key);

// Which press entries a key code gives, as the platform learns them from the keyboard mapping.
void forgetKeyGives();
void noteKeyGives(int keyCode, int entry);
bool keyGives(int keyCode, int entry);
// Whether one physical key gives both entries (a character and its Shift, Control or Num Lock
// form). Two entries that only share a third (space and 2 both give NUL with Control) are not
// on the same key.
bool onSameKey(int a, int b);

// A key as delivered. A new press runs its command (app/commands.h); a repeat of a key down is
// ignored where the display repeats by presses alone. A release clears what its physical key's
// presses set, whatever character the release gives. Both print the trace line.
void keyPressed(KeyInput key);
void keyReleased(KeyInput key);

// A new press of a key the toolkit never delivers (keyPause), heard in the display's own events:
// its command runs and its trace line is printed as for a delivered key. It keeps no flag, so it
// has no release to follow.
void keyHeard(KeyInput key);

// One event of the window, in the display's order: updates which keys are down and queues
// what the delivered keys must do when they reach that point. A platform reports these before
// the delivered key they belong to when it can (a round trip brings in what the display has
// sent), never by waiting for events that may not come.
void followKeyFocusEvent(const KeyFocusEvent& event);

// At a tick, when every key the platform has read events for has been delivered (at a tick where
// some are still on their way the steps stay queued): the queued steps are settled in order
// (releases applied, presses dropped). Then, at every tick, the releases now due are applied
// and the deliveries still unheard forgotten.
void settleKeyFocus();
void finishKeyFocusRead();

// Whether any key is marked down, and the release of one press entry or of every key marked
// down, as their own releases would (each with its trace line): for keys whose release went
// to another window when the focus moved during the hold.
bool anyKeyDown();
void releaseEntry(int entry);
void releaseKeysDown();

// The pointer: a button press (down true) or release at window pixel (x, y) of a width x height
// window, and the pointer at (x, y) while a button is down. Each prints its trace line.
void pointerButton(int button, bool down, int x, int y, int width, int height);
void pointerDrag(int x, int y);
