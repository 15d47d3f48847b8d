// The input model: delivered keys judged as new presses or repeats, releases that let go of all
// their physical key set, and the window's own key and focus events followed in the display's
// order. No X calls and no toolkit here: a platform feeds the events.
//
// The rules:
// - Keys are delivered (characters and special codes, from the platform's toolkit) apart from
//   the display's own events for the window (key codes, focus, key vectors), which a platform
//   may also hear, in the same order. What a focus event does is therefore queued in that order
//   and done when the delivered keys reach it: a delivered press claims the oldest queued press
//   of a key that gives its entry, a delivered release the oldest queued release, and every step
//   queued before it happens first. So a release owed by a focus change is never applied before
//   a press that came earlier, nor after one that came later, however late either is read.
// - A press is judged by the display's order when its event has been heard (a key down since
//   before the focus came is not pressed anew), and by the marks of the delivered keys when not
//   (a press sent to the window from outside); nothing waits for an event that may never come.
//   An event heard after its press was delivered is matched to that delivery, not queued.
// - A release lets go of every entry its physical key's presses set: those its key code pressed
//   when that is known, and every entry its character shares a key with; so Control, Shift, Num
//   Lock, a layout group or a new keyboard mapping between press and release leave nothing held.
// - The focus leaving (a FocusOut that is neither to a window inside ours nor the start of a
//   keyboard grab) releases every held key: their releases will go to another window.
// - A grab (a window manager's switcher, a key chord) keeps the keys held: the focus has not
//   moved yet. If the window manager moves the focus during the grab, that FocusOut releases
//   them; if the focus comes back, the key vector below settles what happened meanwhile.
// - The key vector that follows every FocusIn is the display's real key state at that moment.
//   A key marked down here that is up there was let go elsewhere and is released. A key down
//   there that was not pressed here was pressed elsewhere: it is not pressed anew, and its
//   repeats are ignored, until it is let go and pressed again in the window.
// - At the start of a tick every key event heard before the last read has been delivered (the
//   toolkit's main loop empties its queue before it runs the timer), so every queued step is
//   settled then: releases are applied, and presses that were never delivered (keys the toolkit
//   reports nothing for) are dropped.
#include "app/input.h"

#include <cstdint>

#include "app/mouse.h"
#include "app/state_trace.h"

KeyPresses keyPresses;
KeyFocus keyFocus;

namespace {

constexpr int ordinaryKeyBase = 256;
constexpr int specialKeyLimit = 256; // special codes 0..255 have an entry

int pressEntryOf(KeyInput key) {
    return key.special ? key.code : keyPressEntry(static_cast<unsigned char>(key.code));
}

bool givesAny(int keyCode) {
    const KeyFocus& f = keyFocus;
    for (uint8_t bits : f.gives[keyCode]) {
        if (bits != 0) {
            return true;
        }
    }
    return false;
}

// Unmarks a press entry and clears the flag its press set.
void letGoOf(int entry) {
    KeyPresses& p = keyPresses;
    World& w = world;
    if (p.flagSet[entry] != 0) {
        w.keyState[p.flagSet[entry] - 1] = 0;
    }
    p.down[entry] = 0;
    p.flagSet[entry] = 0;
    p.pressedBy[entry] = 0;
}

// A delivered release of `key`, without the trace line: its own flag is cleared, and every
// entry marked down that its physical key gives (whatever the modifiers did in between) is let
// go, unless the display's events say another key pressed it.
void applyRelease(KeyInput key) {
    KeyPresses& p = keyPresses;
    const int entry = pressEntryOf(key);
    const int by = p.pressedBy[entry];
    for (int e = 0; e < keyStateSize; ++e) {
        if (p.down[e] != 0 && e != entry && onSameKey(entry, e) &&
            (p.pressedBy[e] == 0 || by == 0 || p.pressedBy[e] == by)) {
            letGoOf(e);
        }
    }
    letGoOf(entry);
    releaseKey(key);
}

// Lets go of every entry that key code pressed, without trace lines: the delivered release
// that claimed its event prints the one line.
void letGoOfKeyCode(int keyCode) {
    const KeyPresses& p = keyPresses;
    for (int e = 0; e < keyStateSize; ++e) {
        if (p.down[e] != 0 && p.pressedBy[e] == keyCode) {
            letGoOf(e);
        }
    }
}

// Releases, as their own releases would, the entries marked down that a key code pressed, and
// where that is not known, those it gives that no other key held in the window also gives.
void releaseKeyCode(int keyCode) {
    const KeyFocus& f = keyFocus;
    const KeyPresses& p = keyPresses;
    for (int e = 0; e < keyStateSize; ++e) {
        if (p.down[e] == 0) {
            continue;
        }
        bool release = p.pressedBy[e] == keyCode;
        if (p.pressedBy[e] == 0 && keyGives(keyCode, e)) {
            release = true;
            for (int k = 0; k < keyCodeCount; ++k) {
                release = release && !(k != keyCode && f.down[k] == 1 && keyGives(k, e));
            }
        }
        if (release) {
            releaseEntry(e);
        }
    }
}

// Does a step whose place the delivered keys have passed: a release is applied, a press
// dropped.
void settleStep(const PendingKeyStep& step) {
    if (step.kind == PendingKeyStep::ReleaseAll) {
        releaseKeysDown();
    } else if (step.kind == PendingKeyStep::ReleaseKey || step.kind == PendingKeyStep::LetGo) {
        releaseKeyCode(step.keyCode);
    }
}

// Removes step i from the queue.
void removeStep(int i) {
    KeyFocus& f = keyFocus;
    for (int j = i + 1; j < f.pendingCount; ++j) {
        f.pending[j - 1] = f.pending[j];
    }
    --f.pendingCount;
}

// Settles the first count steps and removes them.
void settleFirst(int count) {
    KeyFocus& f = keyFocus;
    // Copied out first: a release runs the key release path, which leaves the queue alone, but
    // the queue is only shifted once the steps are done.
    PendingKeyStep done[pendingStepLimit];
    for (int i = 0; i < count; ++i) {
        done[i] = f.pending[i];
    }
    for (int i = count; i < f.pendingCount; ++i) {
        f.pending[i - count] = f.pending[i];
    }
    f.pendingCount -= count;
    for (int i = 0; i < count; ++i) {
        settleStep(done[i]);
    }
}

void queueStep(PendingKeyStep::Kind kind, int keyCode) {
    KeyFocus& f = keyFocus;
    if (f.pendingCount == pendingStepLimit) {
        settleFirst(1);
    }
    f.pending[f.pendingCount++] = PendingKeyStep{kind, keyCode};
}

bool isPress(const PendingKeyStep& s) {
    return s.kind == PendingKeyStep::NewPress || s.kind == PendingKeyStep::RepeatedPress;
}

// The oldest queued step of one of the kinds whose key gives the entry (or, for a release,
// pressed it), or -1.
int findStep(bool press, int entry) {
    const KeyFocus& f = keyFocus;
    const KeyPresses& p = keyPresses;
    for (int i = 0; i < f.pendingCount; ++i) {
        const PendingKeyStep& s = f.pending[i];
        const bool kindMatches = press ? isPress(s) : s.kind == PendingKeyStep::LetGo;
        const bool keyMatches =
            keyGives(s.keyCode, entry) || (!press && p.pressedBy[entry] == s.keyCode);
        if (kindMatches && keyMatches) {
            return i;
        }
    }
    return -1;
}

enum class PressVerdict { Unknown, New, Repeated };

// The verdict on the oldest queued press of a key that gives the entry; the steps queued before
// it happen first. Unknown when none is queued: the display's event has not been heard.
PressVerdict claimPress(int entry, int& keyCode) {
    KeyFocus& f = keyFocus;
    const int at = findStep(true, entry);
    if (at < 0) {
        return PressVerdict::Unknown;
    }
    const PendingKeyStep claimed = f.pending[at];
    settleFirst(at);
    removeStep(0);
    keyCode = claimed.keyCode;
    return claimed.kind == PendingKeyStep::NewPress ? PressVerdict::New : PressVerdict::Repeated;
}

// The key code of the oldest queued release of a key that gives or pressed the entry, after the
// steps queued before it; 0 when none is queued.
int claimRelease(int entry) {
    KeyFocus& f = keyFocus;
    const int at = findStep(false, entry);
    if (at < 0) {
        return 0;
    }
    const int keyCode = f.pending[at].keyCode;
    settleFirst(at);
    removeStep(0);
    return keyCode;
}

void noteUnseen(int entry) {
    KeyFocus& f = keyFocus;
    if (f.unseenCount == pendingStepLimit) {
        for (int i = 1; i < f.unseenCount; ++i) {
            f.unseen[i - 1] = f.unseen[i];
        }
        --f.unseenCount;
    }
    f.unseen[f.unseenCount++] = uint16_t(entry);
}

// Whether a key code's press matches a delivery made before it was heard; that delivery is then
// taken off the list and, when it was judged a new press, learns its key code.
bool matchUnseen(int keyCode) {
    KeyFocus& f = keyFocus;
    KeyPresses& p = keyPresses;
    for (int i = 0; i < f.unseenCount; ++i) {
        const int entry = f.unseen[i];
        if (keyGives(keyCode, entry)) {
            if (p.down[entry] != 0 && p.pressedBy[entry] == 0) {
                p.pressedBy[entry] = uint8_t(keyCode);
            }
            for (int j = i + 1; j < f.unseenCount; ++j) {
                f.unseen[j - 1] = f.unseen[j];
            }
            --f.unseenCount;
            return true;
        }
    }
    return false;
}

// A press of a key already down is the display's auto-repeat when repeats come as presses
// alone; otherwise the key is marked down until its release. Where the window's events are
// followed, their order judges; the marks judge a press whose event has not been heard.
bool isRepeatedPress(int entry) {
    KeyPresses& p = keyPresses;
    if (p.ignoreRepeats == 0) {
        return false;
    }
    int keyCode = 0;
    const PressVerdict verdict =
        keyFocus.watching != 0 ? claimPress(entry, keyCode) : PressVerdict::Unknown;
    if (verdict == PressVerdict::Repeated) {
        return true;
    }
    if (verdict == PressVerdict::New) {
        p.down[entry] = 1;
        p.pressedBy[entry] = uint8_t(keyCode);
        return false;
    }
    if (keyFocus.watching != 0) {
        noteUnseen(entry);
    }
    if (p.down[entry] != 0) {
        return true;
    }
    p.down[entry] = 1;
    return false;
}

} // namespace

int keyPressEntry(unsigned char key) {
    const bool lowerCase = key >= 'a' && key <= 'z';
    return ordinaryKeyBase + (lowerCase ? key - 'a' + 'A' : key);
}

void forgetKeyGives() {
    KeyFocus& f = keyFocus;
    for (auto& row : f.gives) {
        for (uint8_t& bits : row) {
            bits = 0;
        }
    }
}

void noteKeyGives(int keyCode, int entry) {
    KeyFocus& f = keyFocus;
    f.gives[keyCode][entry / 8] |= uint8_t(1u << (entry % 8));
}

bool keyGives(int keyCode, int entry) {
    const KeyFocus& f = keyFocus;
    return (f.gives[keyCode][entry / 8] >> (entry % 8) & 1u) != 0;
}

bool onSameKey(int a, int b) {
    for (int k = 0; k < keyCodeCount; ++k) {
        if (keyGives(k, a) && keyGives(k, b)) {
            return true;
        }
    }
    return false;
}

void keyPressed(KeyInput key) {
    KeyPresses& p = keyPresses;
    // Special codes outside the table are not recorded, and so cannot be told apart when
    // repeated.
    const bool recorded = !key.special || (key.code >= 0 && key.code < specialKeyLimit);
    if (recorded) {
        const int entry = pressEntryOf(key);
        if (!isRepeatedPress(entry)) {
            const int flag = pressKey(key);
            p.flagSet[entry] = uint16_t(flag < 0 ? 0 : flag + 1);
        }
    }
    traceState(key.special ? "special-down" : "down", key.code);
}

void keyHeard(KeyInput key) {
    pressKey(key);
    traceState(key.special ? "special-down" : "down", key.code);
}

void keyReleased(KeyInput key) {
    const bool recorded = !key.special || (key.code >= 0 && key.code < specialKeyLimit);
    if (recorded) {
        const int keyCode = keyFocus.watching != 0 ? claimRelease(pressEntryOf(key)) : 0;
        applyRelease(key);
        if (keyCode != 0) {
            letGoOfKeyCode(keyCode);
        }
    }
    traceState(key.special ? "special-up" : "up", key.code);
}

void followKeyFocusEvent(const KeyFocusEvent& event) {
    KeyFocus& f = keyFocus;
    const int k = event.keyCode & (keyCodeCount - 1);
    switch (event.kind) {
    case KeyFocusEvent::KeyDown: {
        const bool repeated = f.down[k] != 0;
        if (!repeated) {
            f.down[k] = 1;
        }
        // A key that gives no entry (a modifier the toolkit does not report) is never
        // delivered, so nothing would claim it; one already delivered is matched now.
        if (givesAny(k) && !matchUnseen(k)) {
            queueStep(repeated ? PendingKeyStep::RepeatedPress : PendingKeyStep::NewPress, k);
        }
        break;
    }
    case KeyFocusEvent::KeyUp: {
        f.down[k] = 0;
        bool pressedSomething = false;
        for (int e = 0; e < keyStateSize; ++e) {
            pressedSomething = pressedSomething || keyPresses.pressedBy[e] == k;
        }
        if (givesAny(k) || pressedSomething) {
            queueStep(PendingKeyStep::LetGo, k);
        }
        break;
    }
    case KeyFocusEvent::FocusAway:
        if (event.detail == FocusDetail::Inferior || event.mode == FocusMode::Grab) {
            break;
        }
        for (uint8_t& d : f.down) {
            d = 0;
        }
        queueStep(PendingKeyStep::ReleaseAll, 0);
        break;
    case KeyFocusEvent::FocusBack:
        // The key vector that the display sends next says what is down.
        break;
    case KeyFocusEvent::KeyVector:
        for (int code = 0; code < keyCodeCount; ++code) {
            const bool downThere = (event.keys[code / 8] >> (code % 8) & 1u) != 0;
            if (downThere && f.down[code] == 0) {
                f.down[code] = 2;
            } else if (!downThere && f.down[code] != 0) {
                f.down[code] = 0;
                queueStep(PendingKeyStep::ReleaseKey, code);
            }
        }
        break;
    }
}

void settleKeyFocus() {
    settleFirst(keyFocus.pendingCount);
}

void finishKeyFocusRead() {
    KeyFocus& f = keyFocus;
    // The releases at the head of the queue, up to the first press still to be delivered. A
    // key's let-go waiting for its delivered release does not hold back a focus release.
    int at = 0;
    while (at < f.pendingCount && !isPress(f.pending[at])) {
        if (f.pending[at].kind == PendingKeyStep::LetGo) {
            ++at;
            continue;
        }
        const PendingKeyStep step = f.pending[at];
        removeStep(at);
        settleStep(step);
    }
    f.unseenCount = 0;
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
        applyRelease({true, entry});
        traceState("special-up", entry);
        return;
    }
    // A letter's mark stands for both cases, whose flags differ.
    const int key = entry - ordinaryKeyBase;
    applyRelease({false, key});
    traceState("up", key);
    if (key >= 'A' && key <= 'Z') {
        applyRelease({false, key - 'A' + 'a'});
        traceState("up", key - 'A' + 'a');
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

void pointerButton(int button, bool down, int x, int y, int width, int height) {
    mouseButton(button, down, x, y, width, height);
    traceState(down ? "mouse-down" : "mouse-up", button);
}

void pointerDrag(int x, int y) {
    mouseDrag(x, y);
    traceState("drag", 0);
}
