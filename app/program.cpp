// Program entry, the timer and the reshape callback.
#include "app/program.h"

#include <GL/glut.h>
#include <malloc.h>

#include "app/command_line.h"
#include "app/display.h"
#include "app/key_repeat.h"
#include "app/keyboard.h"
#include "app/mouse.h"
#include "app/state_trace.h"
#include "gen/world_build.h"
#include "sim/tick.h"

constexpr unsigned tickMilliseconds = 20;

void keepLargeAllocations() {
    // The largest mmap threshold the allocator accepts on 64-bit systems; a frame's colour
    // buffer at 1920 x 1080 (8 MB) stays below it.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

int runProgram(int argc, char** argv) {
    int answered = answerInfoOption(argc, argv);
    if (answered >= 0) {
        return answered;
    }
    keepLargeAllocations();
    // The size and position are set before GLUT reads the command line, so that they are only
    // defaults: -geometry replaces them.
    bool sizeGiven = geometryGivesSize(argc, argv);
    glutInitWindowSize(600, 400);
    glutInitWindowPosition(100, 100);
    glutInit(&argc, argv);
    if (!sizeGiven) {
        glutInitWindowSize(600, 400);
    }
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow(argv[0]);
    buildWorld();
    glutDisplayFunc(displayScene);
    glutSpecialFunc(onSpecialDown);
    glutSpecialUpFunc(onSpecialUp);
    glutKeyboardFunc(onKeyDown);
    glutKeyboardUpFunc(onKeyUp);
    glutMouseFunc(onMouseButton);
    glutMotionFunc(onMouseDrag);
    // A held key must give one press and one release. Where the server sends repeats as presses
    // alone, the keyboard callbacks ignore them and the toolkit's filter stays off: it judges a
    // release by the keys down when it is handled, which can be a frame later, and so lets a
    // held key act twice and loses quick taps. Elsewhere that filter is the best there is.
    glutIgnoreKeyRepeat(useDetectableKeyRepeat() ? 0 : 1);
    glutReshapeFunc(onReshape);
    glutTimerFunc(tickMilliseconds, onTimer, 0);
    glutMainLoop();
    return 0;
}

void onTimer(int) {
    glutTimerFunc(tickMilliseconds, onTimer, 0);
    // A key let go in another window after the focus moved never sends its release here.
    releaseKeysIfFocusLeft();
    stepSimulation();
    traceState("tick", 0);
    glutPostRedisplay();
}

void onReshape(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A minimised window reports a height of 0; treating it as 1 keeps the aspect finite.
    const double aspect = double(width) / double(height > 0 ? height : 1);
    gluPerspective(50.0, aspect, 0.2, 700.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
