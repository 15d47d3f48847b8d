// Follows the window's key and focus events in the display's order and decides what they do to
// the held keys. No X calls here: the X side feeds the events and reads on request.
//
// The rules:
// - The toolkit delivers key presses and releases to the keyboard callbacks from its own
//   connection; the same events reach this follower, in the same order, mixed with the focus
//   events that the toolkit's connection does not hear. What a focus event does is therefore
//   queued in that order and done when the callbacks reach it: a press callback claims the
//   oldest queued press of its key, and every step queued before it happens first. So a release
//   owed by a focus change is never applied before a press that came earlier, nor after one that
//   came later, however late either connection is read.
// - The focus leaving (a FocusOut that is neither to a window inside ours nor the start of a
//   keyboard grab) releases every held key: their releases will go to another window.
// - A grab (a window manager's switcher, a key chord) keeps the keys held: the focus has not
//   moved yet. If the window manager moves the focus during the grab, that FocusOut releases
//   them; if the focus comes back, the key vector below settles what happened meanwhile.
// - The key vector that follows every FocusIn is the display's real key state at that moment.
//   A key marked down here that is up there was let go elsewhere and is released. A key down
//   there that was not pressed here was pressed elsewhere: it is not pressed anew, and its
//   repeats are ignored, until it is let go and pressed again in the window.
// - At the start of a tick the toolkit has delivered every key event sent before the last read
//   (its main loop empties its queue before it runs the timer), so every queued step is settled
//   then: releases are applied, and presses it gave no callback for (modifier keys) are dropped.
#include "app/input.h"

#include "app/keyboard.h"

KeyFocus keyFocus;
void (*readKeyFocusEvents)(bool wait) = nullptr;

namespace {

bool givesAny(int keyCode) {
    const KeyFocus& f = keyFocus;
    for (uint8_t bits : f.gives[keyCode]) {
        if (bits != 0) {
            return true;
        }
    }
    return false;
}

void queueStep(PendingKeyStep::Kind kind, int keyCode);

// Releases the entries a key gives that are marked down, except those another key held in the
// window also gives.
void releaseKey(int keyCode) {
    const KeyFocus& f = keyFocus;
    for (int e = 0; e < keyStateSize; ++e) {
        if (!keyGives(keyCode, e) || keyPresses.down[e] == 0) {
            continue;
        }
        bool heldByAnother = false;
        for (int k = 0; k < keyCodeCount; ++k) {
            heldByAnother = heldByAnother || (k != keyCode && f.down[k] == 1 && keyGives(k, e));
        }
        if (!heldByAnother) {
            releaseEntry(e);
        }
    }
}

// Does a step whose place the callbacks have passed: a release is applied, a press dropped.
void settleStep(const PendingKeyStep& step) {
    if (step.kind == PendingKeyStep::ReleaseAll) {
        releaseKeysDown();
    } else if (step.kind == PendingKeyStep::ReleaseKey) {
        releaseKey(step.keyCode);
    }
}

// Settles the first count steps and removes them.
void settleFirst(int count) {
    KeyFocus& f = keyFocus;
    // Copied out first: a release calls the keyboard callbacks, which leave the queue alone,
    // but the queue is only shifted once the steps are done.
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

int findPress(int entry) {
    const KeyFocus& f = keyFocus;
    for (int i = 0; i < f.pendingCount; ++i) {
        const PendingKeyStep& s = f.pending[i];
        const bool press =
            s.kind == PendingKeyStep::NewPress || s.kind == PendingKeyStep::RepeatedPress;
        if (press && keyGives(s.keyCode, entry)) {
            return i;
        }
    }
    return -1;
}

} // namespace

void noteKeyGives(int keyCode, int entry) {
    KeyFocus& f = keyFocus;
    f.gives[keyCode][entry / 8] |= uint8_t(1u << (entry % 8));
}

bool keyGives(int keyCode, int entry) {
    const KeyFocus& f = keyFocus;
    return (f.gives[keyCode][entry / 8] >> (entry % 8) & 1u) != 0;
}

void followKeyFocusEvent(const KeyFocusEvent& event) {
    KeyFocus& f = keyFocus;
    switch (event.kind) {
    case KeyFocusEvent::KeyDown: {
        const int k = event.keyCode & (keyCodeCount - 1);
        const bool repeated = f.down[k] != 0;
        if (!repeated) {
            f.down[k] = 1;
        }
        // A key that gives no entry (a modifier) gets no callback, so nothing would claim it.
        if (givesAny(k)) {
            queueStep(repeated ? PendingKeyStep::RepeatedPress : PendingKeyStep::NewPress, k);
        }
        break;
    }
    case KeyFocusEvent::KeyUp:
        f.down[event.keyCode & (keyCodeCount - 1)] = 0;
        break;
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
        for (int k = 0; k < keyCodeCount; ++k) {
            const bool downThere = (event.keys[k / 8] >> (k % 8) & 1u) != 0;
            if (downThere && f.down[k] == 0) {
                f.down[k] = 2;
            } else if (!downThere && f.down[k] != 0) {
                f.down[k] = 0;
                queueStep(PendingKeyStep::ReleaseKey, k);
            }
        }
        break;
    }
}

PressVerdict claimPress(int entry) {
    KeyFocus& f = keyFocus;
    int at = findPress(entry);
    // The toolkit's connection may have been read before this one: read what has come, and if
    // that is not enough, wait a moment for the rest.
    for (int attempt = 0; at < 0 && attempt < 2 && readKeyFocusEvents != nullptr; ++attempt) {
        readKeyFocusEvents(attempt == 1);
        at = findPress(entry);
    }
    if (at < 0) {
        return PressVerdict::Unknown;
    }
    const PressVerdict verdict =
        f.pending[at].kind == PendingKeyStep::NewPress ? PressVerdict::New : PressVerdict::Repeated;
    settleFirst(at);
    // The claimed press itself is now first.
    for (int i = 1; i < f.pendingCount; ++i) {
        f.pending[i - 1] = f.pending[i];
    }
    --f.pendingCount;
    return verdict;
}

void settleKeyFocus() {
    settleFirst(keyFocus.pendingCount);
}

void applyDueReleases() {
    const KeyFocus& f = keyFocus;
    int count = 0;
    while (count < f.pendingCount && (f.pending[count].kind == PendingKeyStep::ReleaseKey ||
                                      f.pending[count].kind == PendingKeyStep::ReleaseAll)) {
        ++count;
    }
    settleFirst(count);
}
