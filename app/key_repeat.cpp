// Detectable auto-repeat on the toolkit's X display, and the key entries each physical key can
// give under the modifiers. Thin: the decision what a press means is in the keyboard callbacks.
#include "app/key_repeat.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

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
    default:
        return noEntry;
    }
}

// The KeyPresses entry of one key code under one modifier state: the character, translated as
// the toolkit translates it, or else the special code.
int entryOf(Display* display, int keyCode, unsigned modifiers) {
    XKeyEvent event{};
    event.type = KeyPress;
    event.display = display;
    event.keycode = unsigned(keyCode);
    event.state = modifiers;
    char text[8];
    KeySym symbol = NoSymbol;
    if (XLookupString(&event, text, sizeof text, &symbol, nullptr) > 0) {
        return keyPressEntry(static_cast<unsigned char>(text[0]));
    }
    return specialCode(symbol);
}

// Records, key code by key code, which entries one key gives under every combination of the
// eight modifiers. Only entries of one key code are paired: two keys that share an entry (space
// and 2 both give NUL with Control) stay apart, so that releasing one never unmarks the other.
void learnPhysicalKeys(Display* display) {
    int lowest = 0;
    int highest = 0;
    XDisplayKeycodes(display, &lowest, &highest);
    const unsigned modifierMasks =
        ShiftMask | LockMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;
    for (int keyCode = lowest; keyCode <= highest; ++keyCode) {
        bool given[keyStateSize] = {};
        int entries[keyStateSize];
        int count = 0;
        for (unsigned modifiers = 0; modifiers <= modifierMasks; ++modifiers) {
            const int entry = entryOf(display, keyCode, modifiers);
            if (entry != noEntry && !given[entry]) {
                given[entry] = true;
                entries[count++] = entry;
            }
        }
        for (int i = 0; i < count; ++i) {
            for (int j = i; j < count; ++j) {
                noteSameKey(entries[i], entries[j]);
            }
        }
    }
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
    return true;
}

namespace {

// Whether key events at this focus reach the toolkit's window: the focus is that window (the
// current GL drawable) or one of its ancestors, or it follows the pointer. Where the display does
// not say, the keys are taken as still ours.
bool focusReachesWindow(Display* display, Window focus) {
    if (focus == PointerRoot) {
        return true;
    }
    if (focus == None) {
        return false;
    }
    Window window = glXGetCurrentDrawable();
    while (window != None) {
        if (window == focus) {
            return true;
        }
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
            return true;
        }
        if (children != nullptr) {
            XFree(children);
        }
        window = window == root ? None : parent;
    }
    return false;
}

} // namespace

void releaseKeysIfFocusLeft() {
    if (keyPresses.ignoreRepeats == 0 || !anyKeyDown()) {
        return;
    }
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr || glXGetCurrentDrawable() == None) {
        return;
    }
    Window focus = None;
    int revertTo = 0;
    // A round trip: every key event sent before the answer is now in the queue.
    XGetInputFocus(display, &focus, &revertTo);
    if (focusReachesWindow(display, focus)) {
        return;
    }
    // Events still waiting may hold presses from before the focus moved; they are handled first
    // and the focus is asked again at the next tick.
    if (XEventsQueued(display, QueuedAlready) > 0) {
        return;
    }
    releaseKeysDown();
}
