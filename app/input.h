// Which physical keys are down in the window, followed in the display's own order of key and
// focus events: whether a press is new or a repeat, and which held keys to release when the
// focus moves. Plain code; the X side (app/x11_keyboard.cpp) feeds it the events.
#pragma once

#include <cstdint>

#include "world/world.h"

constexpr int keyCodeCount = 256;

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

// A step the keyboard callbacks have not reached yet: a press the toolkit will deliver, or the
// release of keys whose own release went elsewhere. Kept in the display's order.
struct PendingKeyStep {
    enum Kind { NewPress, RepeatedPress, ReleaseKey, ReleaseAll } kind;
    int32_t keyCode; // NewPress, RepeatedPress, ReleaseKey
};

constexpr int pendingStepLimit = 256;

struct KeyFocus {
    // 1 while the window's events are followed here; start-up (useDetectableKeyRepeat).
    int32_t watching;
    // Per key code: 0 up, 1 pressed in the window, 2 down when the focus came (pressed
    // elsewhere: it does not act until it is let go and pressed again); followKeyFocusEvent.
    uint8_t down[keyCodeCount];
    // Bit e of gives[k] is 1 when key code k gives KeyPresses entry e under some modifiers and
    // layout group; start-up and every keyboard mapping change.
    uint8_t gives[keyCodeCount][keyStateSize / 8];
    // Steps in the display's order, oldest first; followKeyFocusEvent adds, claimPress and
    // settleKeyFocus take.
    PendingKeyStep pending[pendingStepLimit];
    int32_t pendingCount;
};

extern KeyFocus keyFocus;

void noteKeyGives(int keyCode, int entry);
bool keyGives(int keyCode, int entry);

// One event of the window, in the display's order: updates which keys are down and queues
// what the keyboard callbacks must do when they reach that point.
void followKeyFocusEvent(const KeyFocusEvent& event);

enum class PressVerdict { Unknown, New, Repeated };

// Called by a press callback for the entry the toolkit delivered: the verdict on the oldest
// queued press of a key that gives this entry. Steps queued before it happen first (releases
// are applied, presses the toolkit gave no callback for are dropped). Unknown when no queued
// press matches, even after the X side has read what the display has sent.
PressVerdict claimPress(int entry);

// At the start of a tick, when the toolkit has delivered every key event it will deliver for
// the steps queued so far: those steps are settled in order (releases applied, presses
// dropped).
void settleKeyFocus();
// Applies the releases at the head of the queue: those with no undelivered press before them.
void applyDueReleases();

// Set by the X side: reads what the display has sent on the connection that follows the
// window's events, feeding followKeyFocusEvent; with wait set, it first waits a moment for
// events still on their way.
extern void (*readKeyFocusEvents)(bool wait);
