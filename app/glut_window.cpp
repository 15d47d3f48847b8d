// Program entry, the timer and the reshape callback.
#include "app/glut_window.h"

#include <GL/freeglut.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/command_line.h"
#include "app/frame_draw.h"
#include "app/keyboard.h"
#include "app/mouse.h"
#include "app/screenshot.h"
#include "app/session.h"
#include "app/settings.h"
#include "app/state_trace.h"
#include "app/x11_display.h"
#include "app/x11_keyboard.h"
#include "app/x11_window_identity.h"
#include "gen/world_build.h"
#include "render/image_lookup.h"
#include "sim/tick.h"

constexpr unsigned tickMilliseconds = 20;

void keepLargeAllocations() {
    // The largest mmap threshold the allocator accepts on 64-bit systems; a frame's colour
    // buffer at 1920 x 1080 (8 MB) stays below it.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

namespace {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file or
// connection the program opens later takes a standard stream's number (what is printed would
// go into it). Returns a bit per stream that was closed, 1 << descriptor.
int openClosedStandardStreams() {
    int closed = 0;
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            closed |= 1 << fd;
        }
    }
    // open() takes the lowest free number, so the closed ones are filled in order. Without a
    // /dev/null (a bare chroot) the program goes on as it can.
    for (int fd = 0; fd <= 2; ++fd) {
        if ((closed & (1 << fd)) != 0) {
            const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (opened > 2) {
                close(opened);
            }
        }
    }
    return closed;
}

// Set at start when the last run ended in full screen; the first tick with the window shown
// puts it back.
bool fullScreenPending = false;

} // namespace

int runProgram(int argc, char** argv) {
    const int closedStreams = openClosedStandardStreams();
    const std::string program = program_invocation_short_name;
    const CommandLine line = readCommandLine(program, argc, argv);
    switch (line.action) {
    case CommandLine::Action::refuse:
        std::fprintf(stderr, "%s\n", line.problem.c_str());
        return 2;
    case CommandLine::Action::help:
        return printInfo(program, usageText(program, runningImageDataFolder()),
                         (closedStreams & 2) != 0);
    case CommandLine::Action::version:
        return printInfo(program, versionText(), (closedStreams & 2) != 0);
    case CommandLine::Action::run:
        break;
    }
    const std::string problem = tryDisplay(program, line.displayGiven, line.displayName);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    keepLargeAllocations();
    loadSettings(program);
    // The toolkit gets its own options only: -geometry is read here, the last one counting, and
    // placed on the screen the toolkit opened.
    std::vector<char*> toolkitArgs{argv[0]};
    for (const std::string& option : line.toolkitOptions) {
        toolkitArgs.push_back(const_cast<char*>(option.c_str()));
    }
    toolkitArgs.push_back(nullptr);
    int toolkitArgc = int(toolkitArgs.size()) - 1;
    glutInit(&toolkitArgc, toolkitArgs.data());
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    const int screenWidth = glutGet(GLUT_SCREEN_WIDTH);
    const int screenHeight = glutGet(GLUT_SCREEN_HEIGHT);
    const WindowRequest request = rememberedWindow(line, screenWidth, screenHeight);
    const WindowPlace place = placeWindow(request, screenWidth, screenHeight);
    // The toolkit places a window only at a position counted from the top left and not below 0;
    // any other is left to the window manager at first and moved here once the window is open.
    const bool placedHere = request.fromRight || request.fromBottom || place.x < 0 || place.y < 0;
    glutInitWindowSize(place.width, place.height);
    glutInitWindowPosition(placedHere ? -1 : place.x, placedHere ? -1 : place.y);
    glutCreateWindow(argv[0]);
    setWindowIdentity(argv[0]);
    releaseTriedDisplay();
    if (placedHere) {
        moveWindowWithGravity(place.x, place.y, request.fromRight, request.fromBottom);
    }
    // Full screen comes back once the window is shown, when a window manager acts on it.
    fullScreenPending = fullScreenRemembered(line);
    settings.fullScreen = 0;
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
    // Closing the window ends the program through the toolkit, which calls this first.
    glutCloseFunc(saveAtEnd);
    // From here on a SIGTERM or SIGINT is handled at the next tick, settings written. Before, it
    // ends the program at once, as it always has: nothing is there to remember yet, and the
    // toolkit may wait in the window's creation for good (-iconic under a window manager).
    catchEndSignals();
    glutTimerFunc(tickMilliseconds, onTimer, 0);
    glutMainLoop();
    return 0;
}

void onTimer(int) {
    glutTimerFunc(tickMilliseconds, onTimer, 0);
    followEndSignals();
    if (fullScreenPending && windowViewable()) {
        fullScreenPending = false;
        toggleFullScreen();
    }
    // A key let go in another window after the focus moved never sends its release here.
    followKeyFocus();
    stepSimulation();
    followScreenshots();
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

void toggleFullScreen() {
    // Without a window (a test that calls the key callbacks alone) there is nothing to do.
    if (glutGet(GLUT_INIT_STATE) == 0 || glutGetWindow() == 0) {
        return;
    }
    // The settings keep the size and place the window had before it went full screen.
    Settings& s = settings;
    if (s.fullScreen == 0) {
        noteWindowPlace();
    }
    s.fullScreen = s.fullScreen == 0 ? 1 : 0;
    if (windowManagerDoesFullScreen()) {
        glutFullScreenToggle();
        return;
    }
    // With no window manager to ask, the window covers the screen itself and goes back to the
    // place and size it had (the toolkit's own way misplaces it there).
    static bool full = false;
    static WindowPlace before{};
    if (!full) {
        before = {glutGet(GLUT_WINDOW_X), glutGet(GLUT_WINDOW_Y), glutGet(GLUT_WINDOW_WIDTH),
                  glutGet(GLUT_WINDOW_HEIGHT)};
        glutPositionWindow(0, 0);
        glutReshapeWindow(glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT));
    } else {
        glutPositionWindow(before.x, before.y);
        glutReshapeWindow(before.width, before.height);
    }
    full = !full;
}
