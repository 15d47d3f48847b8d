// Turns key events into changes of the World: command keys act at once, held keys only set
// their keyState flag for the tick to read. No drawing here.
#include "app/keyboard.h"

#include <GL/glut.h>

#include <cstdlib>

#include "gen/world_build.h"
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

} // namespace

void onKeyDown(unsigned char key, int, int) {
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

void onKeyUp(unsigned char key, int, int) {
    World& w = world;
    w.keyState[heldKeyEntry(key)] = 0;
}

void onSpecialDown(int key, int, int) {
    World& w = world;
    if (key == GLUT_KEY_F1) {
        buildWorld();
        return;
    }
    if (key >= 0 && key < specialKeyLimit) {
        w.keyState[key] = 1;
    }
}

void onSpecialUp(int key, int, int) {
    World& w = world;
    if (key >= 0 && key < specialKeyLimit) {
        w.keyState[key] = 0;
    }
}
