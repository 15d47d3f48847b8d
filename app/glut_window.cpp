// The toolkit's window: the program's own window, opened through the toolkit, its callbacks,
// which only translate and forward, and the requests of app/platform.h. With app/x11_*.cpp this
// is the program's platform.
#include "app/glut_window.h"

#include <GL/freeglut.h>
#include <cstdio>
#include <string>
#include <vector>

#include "app/frame_draw.h"
#include "app/frame_loop.h"
#include "app/input.h"
#include "app/os_process.h"
#include "app/overlays.h"
#include "app/pause.h"
#include "app/platform.h"
#include "app/session.h"
#include "app/settings.h"
#include "app/x11_display.h"
#include "app/x11_keyboard.h"
#include "app/x11_window_identity.h"
#include "gen/world_build.h"
#include "sound/sound.h"

namespace {

// Set at start when the last run ended in full screen; the first tick with the window shown puts
// it back, since a window manager acts only on a window it shows.
bool fullScreenPending = false;

// Where the window goes in full screen when no window manager does it: the whole screen, as far
// as the renderer draws.
WindowPlace fullScreenPlace() {
    GLint drawable[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, drawable);
    return placeWindow(WindowRequest{maxWindowExtent, maxWindowExtent, 0, 0},
                       glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT), drawable[0],
                       drawable[1]);
}

// Whether the window covers the screen by its own doing, judged by the size it has now, never by
// a flag, so that no rhythm of presses can leave the two apart (every move is carried out before
// the next press asks); by the size alone, since a window manager that frames windows but does
// not do full screen itself keeps the window off the corner by its frame.
bool coversScreenByHand(WindowPlace& now) {
    if (!currentWindowPlace(now.x, now.y, now.width, now.height)) {
        return false;
    }
    const WindowPlace full = fullScreenPlace();
    return now.width == full.width && now.height == full.height;
}

WindowState toolkitWindowState() {
    if (glutGet(GLUT_INIT_STATE) == 0 || glutGetWindow() == 0) {
        return {false, 0, 0, 0, 0, false};
    }
    const FramePlace place = windowFramePlace();
    WindowPlace now{};
    // A window still to go full screen counts as full screen: it is at the place from before.
    const bool full =
        fullScreenPending ||
        (windowManagerDoesFullScreen() ? windowManagerHasFullScreen() : coversScreenByHand(now));
    return {place.known, place.x, place.y, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT),
            full};
}

} // namespace

int runToolkitWindow(const std::string& program, const CommandLine& line, char** argv) {
    const std::string problem = tryDisplay(program, line.displayGiven, line.displayName);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    measureTriedDisplay();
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
    // The remembered window, with what -geometry gives over it, cut to the screen and to what
    // the renderer draws.
    const int screenWidth = glutGet(GLUT_SCREEN_WIDTH);
    const int screenHeight = glutGet(GLUT_SCREEN_HEIGHT);
    const WindowRequest request = rememberedWindow(line, screenWidth, screenHeight);
    int drawableWidth = 0;
    int drawableHeight = 0;
    triedDrawableSize(drawableWidth, drawableHeight);
    const WindowPlace place =
        placeWindow(request, screenWidth, screenHeight, drawableWidth, drawableHeight);
    // The toolkit places a window only at a position counted from the top left and not below 0;
    // any other is left to the window manager at first and moved here once the window is open.
    const bool placedHere = request.fromRight || request.fromBottom || place.x < 0 || place.y < 0;
    glutInitWindowSize(place.width, place.height);
    glutInitWindowPosition(placedHere ? -1 : place.x, placedHere ? -1 : place.y);
    glutCreateWindow(argv[0]);
    // The window manager's resizes stop where the renderer stops drawing, as -geometry does.
    GLint drawable[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, drawable);
    setLargestWindowSize(drawable[0], drawable[1]);
    setWindowIdentity(argv[0]);
    releaseTriedDisplay();
    if (placedHere) {
        moveWindowWithGravity(place.x, place.y, request.fromRight, request.fromBottom);
    }
    fullScreenPending = fullScreenRemembered(line);
    buildWorld();
    if (line.showFrameRate) {
        settings.showFrameRate = 1;
    }
    startKeysHint(settings);
    // After the first build, so that a program that cannot find its images says only that.
    presetSound(settings.soundVolume, settings.soundMuted != 0);
    if (line.sound) {
        startSound(program.c_str());
    }
    platform.toggleFullScreen = toggleFullScreen;
    platform.redraw = glutPostRedisplay;
    platform.restartTicks = restartTicks;
    platform.quit = endProgram;
    platform.windowState = toolkitWindowState;
    glutDisplayFunc(displayScene);
    glutSpecialFunc(onSpecialDown);
    glutSpecialUpFunc(onSpecialUp);
    glutKeyboardFunc(onKeyDown);
    glutKeyboardUpFunc(onKeyUp);
    glutMouseFunc(onMouseButton);
    glutMotionFunc(onMouseDrag);
    // A held key must give one press and one release. Where the server sends repeats as presses
    // alone, the input model ignores them and the toolkit's filter stays off: it judges a
    // release by the keys down when it is handled, which can be a frame later, and so lets a
    // held key act twice and loses quick taps. Elsewhere that filter is the best there is.
    const bool detectableRepeat = useDetectableKeyRepeat();
    if (detectableRepeat) {
        watchKeyEvents();
    }
    glutIgnoreKeyRepeat(detectableRepeat ? 0 : 1);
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

void displayScene() {
    drawFrame();
    glutSwapBuffers();
}

namespace {

// The timer chain that runs the ticks; a restart starts another and this one ends.
TickChain ticks;

} // namespace

void onTimer(int value) {
    if (!isLiveChain(ticks, value)) {
        return;
    }
    glutTimerFunc(tickMilliseconds, onTimer, value);
    // A key let go in another window after the focus moved never sends its release here. The
    // Pause key is heard here too: when it let time go on, the new chain ticks and this one
    // only ends.
    followKeyFocus();
    if (fullScreenPending && windowViewable()) {
        fullScreenPending = false;
        toggleFullScreen();
    }
    if (isLiveChain(ticks, value)) {
        runTick();
    }
}

void restartTicks() {
    // Without a window (a test that calls the key functions alone) there is no timer.
    if (glutGet(GLUT_INIT_STATE) != 0) {
        glutTimerFunc(tickMilliseconds, onTimer, startNewChain(ticks));
    }
}

void onReshape(int width, int height) {
    resizeView(width, height);
}

// The toolkit tells a key by the character it gives, or by its special code; the display's own
// event for it is read first, so that the input model can judge it by the display's order.
void onKeyDown(unsigned char key, int, int) {
    catchUpKeyEvents();
    keyPressed({false, key});
}

void onKeyUp(unsigned char key, int, int) {
    catchUpKeyEvents();
    keyReleased({false, key});
}

void onSpecialDown(int key, int, int) {
    catchUpKeyEvents();
    keyPressed({true, key});
}

void onSpecialUp(int key, int, int) {
    catchUpKeyEvents();
    keyReleased({true, key});
}

void onMouseButton(int button, int state, int x, int y) {
    pointerButton(button, state == GLUT_DOWN, x, y, glutGet(GLUT_WINDOW_WIDTH),
                  glutGet(GLUT_WINDOW_HEIGHT));
}

void onMouseDrag(int x, int y) {
    pointerDrag(x, y);
}

void toggleFullScreen() {
    // Without a window (a test that calls the key callbacks alone) there is nothing to do.
    if (glutGet(GLUT_INIT_STATE) == 0 || glutGetWindow() == 0) {
        return;
    }
    // The settings keep the size and place the window has before it goes full screen.
    noteWindowPlace();
    // The toolkit's own toggle is deferred to the next turn of its loop, where two presses
    // handled in one turn become one toggle; the window manager's toggle is applied once per
    // message, in order.
    if (windowManagerDoesFullScreen()) {
        toggleWindowManagerFullScreen();
        return;
    }
    // With no window manager to ask, the window covers the screen itself (as far as the
    // renderer draws) and goes back to the place and size it had.
    WindowPlace now{};
    const bool isFull = coversScreenByHand(now);
    if (now.width <= 0) {
        return;
    }
    const WindowPlace full = fullScreenPlace();
    static WindowPlace before{};
    if (!isFull) {
        before = now;
        moveResizeWindow(full.x, full.y, full.width, full.height);
    } else if (before.width > 0) {
        moveResizeWindow(before.x, before.y, before.width, before.height);
    }
}
