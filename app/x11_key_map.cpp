// Which press entries each key code gives: the characters as the toolkit translates them, and
// the special keys by the toolkit's codes, a copy of its keysym table.
#include "app/x11_key_map.h"

#include <GL/freeglut.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "app/input.h"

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

// The press entry of one key code under one modifier state and layout group, or noEntry.
int entryOf(Display* display, int keyCode, unsigned state) {
    XKeyEvent event{};
    event.type = KeyPress;
    event.display = display;
    event.keycode = unsigned(keyCode);
    event.state = state;
    KeyInput key{};
    if (!deliveredKey(event, key)) {
        return noEntry;
    }
    return key.special ? key.code : keyPressEntry(static_cast<unsigned char>(key.code));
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

} // namespace

bool deliveredKey(XKeyEvent& event, KeyInput& key) {
    char text[8];
    KeySym symbol = NoSymbol;
    if (XLookupString(&event, text, sizeof text, &symbol, nullptr) > 0) {
        key = {false, static_cast<unsigned char>(text[0])};
        return true;
    }
    const int code = specialCode(symbol);
    key = {true, code};
    return code != noEntry;
}

void learnKeyGives(Display* display) {
    forgetKeyGives();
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
        }
    }
    if (keyboard != nullptr) {
        XkbFreeKeyboard(keyboard, 0, True);
    }
}
