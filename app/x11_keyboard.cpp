// Detectable auto-repeat on the toolkit's X display, the key entries each physical key can give,
// and a connection of the program's own that hears the window's key, focus and keyboard mapping
// events. Thin: what they mean is decided in app/input.cpp and the keyboard callbacks.
#include "app/x11_keyboard.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <cstring>

#include "app/input.h"
#include "app/keyboard.h"

namespace {

constexpr int noEntry = -1;

// The special code the toolkit reports for a key that gives no character, as its X keyboard
// code translates key symbols; noEntry for a symbol it does not report.
int specialCode(KeySym symbol) {
    if (symbol >= XK_F1 && symbol <= XK_F12) {
        return GLUT_KEY_F1 + int(symbol - XK_F1);
    }
    switch (symbol) {
    case XK_Left:
    case XK_KP_Left:
        return GLUT_KEY_LEFT;
    case XK_Up:
    case XK_KP_Up:
        return GLUT_KEY_UP;
    case XK_Right:
    case XK_KP_Right:
        return GLUT_KEY_RIGHT;
    case XK_Down:
    case XK_KP_Down:
        return GLUT_KEY_DOWN;
    case XK_Prior:
    case XK_KP_Prior:
        return GLUT_KEY_PAGE_UP;
    case XK_Next:
    case XK_KP_Next:
        return GLUT_KEY_PAGE_DOWN;
    case XK_Home:
    case XK_KP_Home:
        return GLUT_KEY_HOME;
    case XK_End:
    case XK_KP_End:
        return GLUT_KEY_END;
    case XK_Insert:
    case XK_KP_Insert:
        return GLUT_KEY_INSERT;
    case XK_KP_Begin:
        return GLUT_KEY_BEGIN;
    case XK_KP_Delete:
        return GLUT_KEY_DELETE;
    case XK_Num_Lock:
        return GLUT_KEY_NUM_LOCK;
    // The modifier keys come to the callbacks as special keys too, so a press of one is told
    // from its repeats like any other key.
    case XK_Shift_L:
        return GLUT_KEY_SHIFT_L;
    case XK_Shift_R:
        return GLUT_KEY_SHIFT_R;
    case XK_Control_L:
        return GLUT_KEY_CTRL_L;
    case XK_Control_R:
        return GLUT_KEY_CTRL_R;
    case XK_Alt_L:
        return GLUT_KEY_ALT_L;
    case XK_Alt_R:
        return GLUT_KEY_ALT_R;
    case XK_Super_L:
        return GLUT_KEY_SUPER_L;
    case XK_Super_R:
        return GLUT_KEY_SUPER_R;
    default:
        return noEntry;
    }
}

// The KeyPresses entry of one key code under one modifier state and layout group: the
// character, translated as the toolkit translates it, or else the special code.
int entryOf(Display* display, int keyCode, unsigned state) {
    XKeyEvent event{};
    event.type = KeyPress;
    event.display = display;
    event.keycode = unsigned(keyCode);
    event.state = state;
    char text[8];
    KeySym symbol = NoSymbol;
    if (XLookupString(&event, text, sizeof text, &symbol, nullptr) > 0) {
        return keyPressEntry(static_cast<unsigned char>(text[0]));
    }
    return specialCode(symbol);
}

// The layout groups a key code has, at least one (a key without symbols has none).
int groupsOf(XkbDescPtr keyboard, int keyCode) {
    if (keyboard == nullptr || keyboard->map == nullptr || keyCode < keyboard->min_key_code ||
        keyCode > keyboard->max_key_code) {
        return XkbNumKbdGroups;
    }
    const int groups = XkbKeyNumGroups(keyboard, keyCode);
    return groups < 1 ? 1 : groups;
}

// Records, key code by key code, which entries one key gives under every combination of the
// eight modifiers in every layout group it has, forgetting what was learnt before. Only entries
// of one key code are paired: two keys that share an entry (space and 2 both give NUL with
// Control) stay apart, so that releasing one never unmarks the other.
void learnPhysicalKeys(Display* display) {
    std::memset(keyPresses.sameKey, 0, sizeof keyPresses.sameKey);
    std::memset(keyFocus.gives, 0, sizeof keyFocus.gives);
    int lowest = 0;
    int highest = 0;
    XDisplayKeycodes(display, &lowest, &highest);
    XkbDescPtr keyboard = XkbGetMap(display, XkbKeySymsMask, XkbUseCoreKbd);
    const unsigned modifierMasks =
        ShiftMask | LockMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;
    for (int keyCode = lowest; keyCode <= highest && keyCode < keyCodeCount; ++keyCode) {
        bool given[keyStateSize] = {};
        int entries[keyStateSize];
        int count = 0;
        const int groups = groupsOf(keyboard, keyCode);
        for (int group = 0; group < groups; ++group) {
            for (unsigned modifiers = 0; modifiers <= modifierMasks; ++modifiers) {
                const int entry = entryOf(display, keyCode, XkbBuildCoreState(modifiers, group));
                if (entry != noEntry && !given[entry]) {
                    given[entry] = true;
                    entries[count++] = entry;
                }
            }
        }
        for (int i = 0; i < count; ++i) {
            noteKeyGives(keyCode, entries[i]);
            for (int j = i; j < count; ++j) {
                noteSameKey(entries[i], entries[j]);
            }
        }
    }
    if (keyboard != nullptr) {
        XkbFreeKeyboard(keyboard, 0, True);
    }
}

// The connection of the program's own that hears the window's key, focus and keyboard mapping
// events. The toolkit's connection cannot be given them: selecting events there would replace
// the toolkit's own selection for its window, and its main loop takes every event it reads.
// Events selected by two clients on one window go to both, in the display's order on each.
struct Watch {
    Display* toolkit;
    Display* own;
    int keyboardEvent; // the first event code of the keyboard extension on the own connection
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
void relearnPhysicalKeys() {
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
    learnPhysicalKeys(display);
}

// How long a press callback waits for its event on the own connection, which the display sent
// with the toolkit's copy but which may not have arrived yet.
constexpr int inFlightMilliseconds = 50;

// Reads what the display has sent on the own connection, without a round trip: what has come on
// the socket, after waiting up to inFlightMilliseconds for something to come when wait is set.
void readWatchedEvents(bool wait) {
    Display* own = watch.own;
    if (wait && XEventsQueued(own, QueuedAfterReading) == 0) {
        pollfd socket{ConnectionNumber(own), POLLIN, 0};
        poll(&socket, 1, inFlightMilliseconds);
    }
    bool mappingChanged = false;
    while (XEventsQueued(own, QueuedAfterReading) > 0) {
        XEvent e;
        XNextEvent(own, &e);
        mappingChanged = follow(e) || mappingChanged;
    }
    if (mappingChanged) {
        relearnPhysicalKeys();
    }
}

// Opens the own connection and selects the window's events on it; false where that fails.
bool watchWindow(Display* toolkit, Window window) {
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
    readKeyFocusEvents = readWatchedEvents;
    keyFocus.watching = 1;
    return true;
}

} // namespace

bool useDetectableKeyRepeat() {
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr) {
        return false;
    }
    Bool supported = False;
    if (XkbSetDetectableAutoRepeat(display, True, &supported) != True || supported != True) {
        return false;
    }
    learnPhysicalKeys(display);
    keyPresses.ignoreRepeats = 1;
    if (glXGetCurrentDrawable() != None) {
        watchWindow(display, glXGetCurrentDrawable());
    }
    return true;
}

void followKeyFocus() {
    if (keyFocus.watching == 0) {
        return;
    }
    // The toolkit has delivered every key event of what was read before.
    settleKeyFocus();
    readWatchedEvents(false);
    applyDueReleases();
}
