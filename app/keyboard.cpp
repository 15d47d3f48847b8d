// Turns key events into changes of the World: command keys act once per press, held keys only
// set their keyState flag for the tick to read. No drawing here.
#include "app/keyboard.h"

#include <GL/glut.h>

#include <cstdlib>

#include "app/key_focus.h"
#include "app/program.h"
#include "app/screenshot.h"
#include "app/state_trace.h"
#include "gen/world_build.h"
#include "render/free_camera.h"
#include "sim/shells.h"
#include "world/world.h"

namespace {

constexpr int ordinaryKeyBase = 256;
constexpr int specialKeyLimit = 256; // special codes 0..255 have a keyState entry

// The held letters C, S, X and Z share one entry whichever case was typed; every other key
// has its own entry at 256 + its code.
int heldKeyEntry(unsigned char key) {
    switch (key) {
    case 'C':
    case 'c':
        return keyGunYawDown;
    case 'S':
    case 's':
        return keyGunPitchDown;
    case 'X':
    case 'x':
        return keyGunPitchUp;
    case 'Z':
    case 'z':
        return keyGunYawUp;
    default:
        return ordinaryKeyBase + key;
    }
}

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

void actOnKeyDown(unsigned char key) {
    World& w = world;
    Boat& selected = w.boats[w.selectedBoat];
    switch (key) {
    case 27:
        std::exit(1);
    case ' ':
        fireSelectedBoatGun();
        break;
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        w.cameraMode = key - '1';
        leaveFreeCamera();
        break;
    case '0':
        // The free camera takes over the view on screen; the key keeps its flag like any key
        // that the tick does not read.
        enterFreeCamera(w);
        w.keyState[heldKeyEntry(key)] = 1;
        break;
    case 'W':
    case 'w':
        w.showNormals = w.showNormals == 0 ? 1 : 0;
        break;
    case 'Q':
    case 'q':
        selected.kind = selected.kind + 1 >= 2 ? Sailboat : selected.kind + 1;
        break;
    case 'E':
    case 'e':
        selected.scale += 0.05f;
        if (selected.scale > 1.5f) {
            selected.scale = 1.5f;
        }
        break;
    case 'R':
    case 'r':
        selected.scale -= 0.05f;
        if (selected.scale < 0.5f) {
            selected.scale = 0.5f;
        }
        break;
    default:
        w.keyState[heldKeyEntry(key)] = 1;
        break;
    }
}

void actOnSpecialDown(int key) {
    World& w = world;
    if (key == GLUT_KEY_F1) {
        buildWorld();
        return;
    }
    w.keyState[key] = 1;
    if (key == GLUT_KEY_F11) {
        toggleFullScreen();
    }
    if (key == GLUT_KEY_F12) {
        requestScreenshot();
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
        actOnKeyDown(key);
    }
    traceState("down", key);
}

void onKeyUp(unsigned char key, int, int) {
    World& w = world;
    noteRelease(keyPressEntry(key));
    w.keyState[heldKeyEntry(key)] = 0;
    traceState("up", key);
}

void onSpecialDown(int key, int, int) {
    // Codes outside the table are not recorded, and so cannot be told apart when repeated.
    if (key >= 0 && key < specialKeyLimit && !isRepeatedPress(key)) {
        actOnSpecialDown(key);
    }
    traceState("special-down", key);
}

void onSpecialUp(int key, int, int) {
    World& w = world;
    if (key >= 0 && key < specialKeyLimit) {
        noteRelease(key);
        w.keyState[key] = 0;
    }
    traceState("special-up", key);
}
