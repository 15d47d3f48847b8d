// Detectable auto-repeat on the toolkit's X display, and a connection of the program's own that
// hears the window's key, focus and keyboard mapping events. Thin: what they mean is decided in
// the input model (app/input.cpp).
#include "app/x11_keyboard.h"

#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstring>

#include "app/commands.h"
#include "app/input.h"
#include "app/x11_key_map.h"

namespace {

// The connection of the program's own that hears the window's key, focus and keyboard mapping
// events. The toolkit's connection cannot be given them: selecting events there would replace
// the toolkit's own selection for its window, and its main loop takes every event it reads.
// Events selected by two clients on one window go to both, in the display's order on each.
struct Watch {
    Display* toolkit;
    Display* own;
    int keyboardEvent; // the first event code of the keyboard extension on the own connection
    int pausePresses;  // presses of the Pause key heard and not yet acted on
};
Watch watch{};

KeyFocusEvent focusEvent(KeyFocusEvent::Kind kind, const XFocusChangeEvent& e) {
    KeyFocusEvent event{};
    event.kind = kind;
    event.mode = e.mode == NotifyGrab           ? FocusMode::Grab
                 : e.mode == NotifyUngrab       ? FocusMode::Ungrab
                 : e.mode == NotifyWhileGrabbed ? FocusMode::WhileGrabbed
                                                : FocusMode::Normal;
    event.detail = e.detail == NotifyInferior ? FocusDetail::Inferior : FocusDetail::Elsewhere;
    return event;
}

// Hands one event of the own connection on; true when the keyboard mapping changed.
bool follow(XEvent& e) {
    KeyFocusEvent event{};
    switch (e.type) {
    case KeyPress:
    case KeyRelease:
        event.kind = e.type == KeyPress ? KeyFocusEvent::KeyDown : KeyFocusEvent::KeyUp;
        event.keyCode = int(e.xkey.keycode);
        // The toolkit reports nothing for the Pause key: a new press of it (not a repeat, nor
        // a key down since the focus came) is heard here and acted on with the next tick.
        if (e.type == KeyPress && XLookupKeysym(&e.xkey, 0) == XK_Pause &&
            keyFocus.down[event.keyCode & (keyCodeCount - 1)] == 0) {
            ++watch.pausePresses;
        }
        followKeyFocusEvent(event);
        return false;
    case FocusIn:
    case FocusOut:
        followKeyFocusEvent(focusEvent(
            e.type == FocusIn ? KeyFocusEvent::FocusBack : KeyFocusEvent::FocusAway, e.xfocus));
        return false;
    case KeymapNotify:
        event.kind = KeyFocusEvent::KeyVector;
        std::memcpy(event.keys, e.xkeymap.key_vector, sizeof event.keys);
        followKeyFocusEvent(event);
        return false;
    case MappingNotify:
        return e.xmapping.request == MappingKeyboard || e.xmapping.request == MappingModifier;
    default:
        if (e.type == watch.keyboardEvent) {
            const int kind = reinterpret_cast<XkbAnyEvent&>(e).xkb_type;
            return kind == XkbMapNotify || kind == XkbNewKeyboardNotify;
        }
        return false;
    }
}

// The toolkit translates keys with its own connection's copy of the keyboard mapping; it is
// brought up to date before the keys are learnt again from it, whichever connection heard of
// the change first.
void relearnKeyGives() {
    Display* display = watch.toolkit;
    int lowest = 0;
    int highest = 0;
    XDisplayKeycodes(display, &lowest, &highest);
    XMappingEvent change{};
    change.type = MappingNotify;
    change.display = display;
    change.request = MappingKeyboard;
    change.first_keycode = lowest;
    change.count = highest - lowest + 1;
    XRefreshKeyboardMapping(&change);
    learnKeyGives(display);
}

// Whether the toolkit's connection holds a key event it has not delivered yet, after a round
// trip on it: the display has then written it everything it sent up to now, so everything the
// own connection read before. Events are only looked at, left for the toolkit's main loop.
bool toolkitKeyEventsPending() {
    Display* toolkit = watch.toolkit;
    XSync(toolkit, False);
    bool pending = false;
    XEvent unused;
    XCheckIfEvent(
        toolkit, &unused,
        [](Display*, XEvent* e, XPointer found) -> Bool {
            if (e->type == KeyPress || e->type == KeyRelease) {
                *reinterpret_cast<bool*>(found) = true;
            }
            return False;
        },
        reinterpret_cast<XPointer>(&pending));
    return pending;
}

} // namespace

void readKeyEvents() {
    Display* own = watch.own;
    if (own == nullptr) {
        return;
    }
    bool mappingChanged = false;
    while (XEventsQueued(own, QueuedAfterReading) > 0) {
        XEvent e;
        XNextEvent(own, &e);
        mappingChanged = follow(e) || mappingChanged;
    }
    if (mappingChanged) {
        relearnKeyGives();
    }
}

void catchUpKeyEvents() {
    if (watch.own != nullptr) {
        XSync(watch.own, False);
    }
    readKeyEvents();
}

bool watchKeyEvents() {
    Display* toolkit = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (toolkit == nullptr || window == None) {
        return false;
    }
    Display* own = XOpenDisplay(DisplayString(toolkit));
    if (own == nullptr) {
        return false;
    }
    int opcode = 0;
    int error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    Bool supported = False;
    if (!XkbQueryExtension(own, &opcode, &watch.keyboardEvent, &error, &major, &minor) ||
        XkbSetDetectableAutoRepeat(own, True, &supported) != True || supported != True) {
        XCloseDisplay(own);
        return false;
    }
    XSelectInput(own, window, KeyPressMask | KeyReleaseMask | FocusChangeMask | KeymapStateMask);
    const unsigned long changes = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
    XkbSelectEvents(own, XkbUseCoreKbd, changes, changes);
    // The selection is in force from here on.
    XSync(own, False);
    watch.toolkit = toolkit;
    watch.own = own;
    keyFocus.watching = 1;
    return true;
}

bool useDetectableKeyRepeat() {
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr) {
        return false;
    }
    Bool supported = False;
    if (XkbSetDetectableAutoRepeat(display, True, &supported) != True || supported != True) {
        return false;
    }
    learnKeyGives(display);
    keyPresses.ignoreRepeats = 1;
    return true;
}

void followKeyFocus() {
    if (keyFocus.watching == 0) {
        return;
    }
    readKeyEvents();
    // What the own connection heard is settled only once the toolkit has delivered every key
    // event up to it. The display writes its copies of an event to the two connections one
    // after the other, so the own one may hear a key the toolkit has not read yet; a press
    // dropped then would be delivered with nothing to judge it by. The round trip that tells is
    // made only while something waits, so that a slow link costs the ticks nothing else.
    if (keyFocus.pendingCount == 0 || !toolkitKeyEventsPending()) {
        settleKeyFocus();
    }
    finishKeyFocusRead();
    // Here, between callbacks, rather than while a delivered key's callback reads the
    // connection.
    for (; watch.pausePresses > 0; --watch.pausePresses) {
        keyHeard({true, keyPause});
    }
}
