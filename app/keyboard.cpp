// Turns key events into changes of the World.
#include "app/keyboard.h"

#include <GL/glut.h>

#include <cstdlib>

#include "gen/world_build.h"
#include "sim/shells.h"
#include "world/world.h"

void onKeyDown(unsigned char key, int, int) {
    (void)key;
}

void onKeyUp(unsigned char key, int, int) {
    (void)key;
}

void onSpecialDown(int key, int, int) {
    (void)key;
}

void onSpecialUp(int key, int, int) {
    (void)key;
}
