// Draws the sea unattended into another program's window with GLX, and runs its own loop on the
// X connection: the tick every 20 ms, frames as the delay allows, the window's size followed.
// With app/x11_display.cpp this is the unattended run's platform.
#include "app/x11_embedded_window.h"

#include <GL/freeglut.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <poll.h>
#include <unistd.h>
#include <vector>

#include "app/frame_draw.h"
#include "app/frame_loop.h"
#include "app/os_process.h"
#include "app/platform.h"
#include "app/settings.h"
#include "app/x11_display.h"
#include "gen/world_build.h"
#include "sim/unattended.h"
#include "world/message_text.h"

// After the project's headers: Xlib defines None, a name of theirs.
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr long tickMicroseconds = long(tickMilliseconds) * 1000;

volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int signal) {
    stopSignal = signal;
}

// Ends the loop on the daemon's SIGTERM, a terminal's SIGINT and a hang-up. No SA_RESTART, so
// that a wait for the X connection returns at once.
void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

// X errors are answered asynchronously. The window belongs to another program, which may destroy
// it at any moment, even between the program's look at the events and its next frame; the errors
// that follow are noted here, not fatal as Xlib's own handler makes them.
struct ErrorNote {
    bool any = false;
    unsigned char code = 0;
    unsigned long resource = 0;
};
ErrorNote errorNote;

int noteError(Display*, XErrorEvent* event) {
    if (!errorNote.any) {
        errorNote.code = event->error_code;
        errorNote.resource = event->resourceid;
    }
    errorNote.any = true;
    return 0;
}

long long microsecondsNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

std::string hexId(unsigned long id) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

// The window the request names; 0, with `problem` set, when it names none.
Window targetWindow(Display* display, const EmbedRequest& request, std::string& problem) {
    if (request.target == EmbedRequest::Target::windowId) {
        return Window(request.windowId);
    }
    const char* given = std::getenv("XSCREENSAVER_WINDOW");
    if (given == nullptr || given[0] == '\0') {
        return DefaultRootWindow(display);
    }
    const unsigned long id = readWindowId(given);
    if (id == 0) {
        problem = "XSCREENSAVER_WINDOW=\"" + escapedText(given) +
                  "\" is not a window id (expected decimal or 0x hex)";
    }
    return Window(id);
}

// Why the window cannot be drawn on with GL ("" when it can), and its visual and size.
std::string examineWindow(Display* display, Window window, XVisualInfo& visual,
                          XWindowAttributes& attributes) {
    errorNote = ErrorNote{};
    const Status found = XGetWindowAttributes(display, window, &attributes);
    XSync(display, False);
    if (found == 0 || errorNote.any) {
        // Another kind of drawable answers a geometry request where a window's attributes fail.
        errorNote = ErrorNote{};
        Window root = 0;
        int x = 0;
        int y = 0;
        unsigned width = 0;
        unsigned height = 0;
        unsigned border = 0;
        unsigned depth = 0;
        const Status drawable =
            XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth);
        XSync(display, False);
        return drawable != 0 && !errorNote.any ? "it is not a window (a pixmap?)"
                                               : "there is no such window";
    }
    if (attributes.c_class == InputOnly) {
        return "it is an input-only window, which cannot be drawn on";
    }
    XVisualInfo wanted{};
    wanted.visualid = XVisualIDFromVisual(attributes.visual);
    wanted.screen = XScreenNumberOfScreen(attributes.screen);
    int count = 0;
    XVisualInfo* infos = XGetVisualInfo(display, VisualIDMask | VisualScreenMask, &wanted, &count);
    if (infos == nullptr || count < 1) {
        return "its visual " + hexId(wanted.visualid) + " is not known to the X server";
    }
    visual = infos[0];
    XFree(infos);
    int useGl = 0;
    int rgba = 0;
    int depthBits = 0;
    if (glXGetConfig(display, &visual, GLX_USE_GL, &useGl) != 0 || useGl == 0 ||
        glXGetConfig(display, &visual, GLX_RGBA, &rgba) != 0 || rgba == 0) {
        return "its visual " + hexId(visual.visualid) + " has no OpenGL (GLX RGBA) support";
    }
    if (glXGetConfig(display, &visual, GLX_DEPTH_SIZE, &depthBits) != 0 || depthBits == 0) {
        return "its visual " + hexId(visual.visualid) +
               " has no depth buffer, which the scene needs";
    }
    return "";
}

// True once the window is gone: its DestroyNotify came, or it no longer answers.
bool windowGone(Display* display, Window window) {
    errorNote = ErrorNote{};
    XWindowAttributes attributes{};
    const Status found = XGetWindowAttributes(display, window, &attributes);
    XSync(display, False);
    return found == 0 || errorNote.any;
}

struct Loop {
    const std::string& program; // the name for messages
    Display* display;
    Window window;
    bool doubleBuffered;
    long delayMicroseconds; // the least time between frames
    int width;
    int height;
    bool gone = false;
};

// A frame is wanted: a tick ran (platform.redraw), or the window showed or changed size.
bool frameWanted = true;

void wantFrame() {
    frameWanted = true;
}

void takeEvents(Loop& loop) {
    while (!loop.gone && XPending(loop.display) > 0) {
        XEvent event{};
        XNextEvent(loop.display, &event);
        switch (event.type) {
        case ConfigureNotify:
            if (event.xconfigure.window == loop.window &&
                (event.xconfigure.width != loop.width || event.xconfigure.height != loop.height)) {
                loop.width = event.xconfigure.width;
                loop.height = event.xconfigure.height;
                resizeView(loop.width, loop.height);
                frameWanted = true;
            }
            break;
        case Expose:
        case MapNotify:
            frameWanted = true;
            break;
        case DestroyNotify:
            loop.gone = loop.gone || event.xdestroywindow.window == loop.window;
            break;
        default:
            break;
        }
    }
}

void drawInWindow(Loop& loop) {
    drawFrame();
    if (loop.doubleBuffered) {
        glXSwapBuffers(loop.display, loop.window);
    }
    XSync(loop.display, False);
    // An error here is most often the window destroyed while the frame went out; anything else
    // is said once.
    if (errorNote.any) {
        const ErrorNote seen = errorNote;
        loop.gone = windowGone(loop.display, loop.window);
        static bool said = false;
        if (!loop.gone && !said) {
            char text[80];
            XGetErrorText(loop.display, seen.code, text, sizeof text);
            std::fprintf(stderr, "%s: X error while drawing: %s (resource %s)\n",
                         loop.program.c_str(), text, hexId(seen.resource).c_str());
            said = true;
        }
        errorNote = ErrorNote{};
    }
}

void runLoop(Loop& loop, Autopilot& autopilot) {
    long long nextTick = microsecondsNow() + tickMicroseconds;
    long long nextFrame = 0;
    const int connection = ConnectionNumber(loop.display);
    while (stopSignal == 0 && !loop.gone) {
        takeEvents(loop);
        if (loop.gone) {
            break;
        }
        long long now = microsecondsNow();
        if (now >= nextTick) {
            // Armed from the start of this tick, as the toolkit's timer is. No key events are
            // reported here, so there are no keys to settle before it.
            nextTick = now + tickMicroseconds;
            steerUnattended(autopilot);
            runTick();
        }
        if (frameWanted && now >= nextFrame) {
            nextFrame = now + loop.delayMicroseconds;
            frameWanted = false;
            drawInWindow(loop);
            continue;
        }
        XFlush(loop.display);
        now = microsecondsNow();
        long long until = nextTick;
        if (frameWanted && nextFrame < until) {
            until = nextFrame;
        }
        pollfd wait{connection, POLLIN, 0};
        const long long milliseconds = until > now ? (until - now + 999) / 1000 : 0;
        poll(&wait, 1, int(milliseconds));
    }
}

} // namespace

int runEmbeddedWindow(const std::string& program, const CommandLine& line, char* invokedName) {
    const std::string tried = tryDisplay(program, line.displayGiven, line.displayName);
    if (!tried.empty()) {
        std::fprintf(stderr, "%s\n", tried.c_str());
        return 1;
    }
    // From here on a stop request waits for the loop, which ends at once, so that the program
    // always leaves the window as a program that ends by itself does.
    catchStopSignals();
    keepLargeAllocations();
    const EmbedRequest& request = line.embed;
    Display* display = XOpenDisplay(line.displayGiven ? line.displayName.c_str() : nullptr);
    releaseTriedDisplay();
    if (display == nullptr) {
        std::fprintf(stderr, "%s: cannot open the display again\n", program.c_str());
        return 1;
    }
    XSetErrorHandler(noteError);
    std::string problem;
    const Window window = targetWindow(display, request, problem);
    XVisualInfo visual{};
    XWindowAttributes attributes{};
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), problem.c_str());
        XCloseDisplay(display);
        return 1;
    }
    problem = examineWindow(display, window, visual, attributes);
    GLXContext context = nullptr;
    if (problem.empty()) {
        context = glXCreateContext(display, &visual, nullptr, True);
        if (context == nullptr || glXMakeCurrent(display, window, context) == 0) {
            problem = "no OpenGL context can be made for its visual " + hexId(visual.visualid);
        }
        XSync(display, False);
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: cannot draw in window %s: %s\n", program.c_str(),
                     hexId(window).c_str(), problem.c_str());
        if (context != nullptr) {
            glXDestroyContext(display, context);
        }
        XCloseDisplay(display);
        return 1;
    }
    // Only the window's size and life are followed: its keyboard and pointer stay its owner's.
    XSelectInput(display, window, StructureNotifyMask | ExposureMask);

    // The toolkit draws the solid spheres and cones; it needs initialising, not a window. It
    // gets its own options only, as for the program's own window.
    std::vector<char*> toolkitArgs{invokedName};
    for (const std::string& option : line.toolkitOptions) {
        toolkitArgs.push_back(const_cast<char*>(option.c_str()));
    }
    toolkitArgs.push_back(nullptr);
    int toolkitArgc = int(toolkitArgs.size()) - 1;
    glutInit(&toolkitArgc, toolkitArgs.data());
    // Errors of the window's going are this platform's to judge, whatever handler the toolkit set.
    XSetErrorHandler(noteError);
    buildWorld();
    // The settings file is the window's: unattended, only --fps shows the frame-rate line.
    settings.showFrameRate = line.showFrameRate ? 1 : 0;
    platform.redraw = wantFrame;
    int doubleBuffered = 0;
    glXGetConfig(display, &visual, GLX_DOUBLEBUFFER, &doubleBuffered);
    Loop loop{program,
              display,
              window,
              doubleBuffered != 0,
              request.delayMicroseconds >= 0 ? request.delayMicroseconds : tickMicroseconds,
              attributes.width,
              attributes.height};
    resizeView(loop.width, loop.height);
    Autopilot autopilot{};
    // From the world's own generator, so that SELVANE_SEED repeats the whole run.
    startAutopilot(autopilot, unsigned(std::rand()), request.tourSeconds);
    runLoop(loop, autopilot);

    // The window may be gone already; what releasing the context says about it is not heard.
    errorNote = ErrorNote{};
    glXMakeCurrent(display, 0, nullptr);
    glXDestroyContext(display, context);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}

int switchToLook(const std::string& program, const std::string& look, int argc,
                 const char* const* argv) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const std::string name = ec ? program : self.filename().string();
    if (look == name) {
        return 0;
    }
    // From this program's own folder, never from the PATH: the three are installed side by side.
    const fs::path other = ec ? fs::path(look) : self.parent_path() / look;
    std::vector<std::string> args{look};
    const std::vector<std::string> rest = argumentsWithoutLook(argc, argv);
    args.insert(args.end(), rest.begin(), rest.end());
    std::vector<char*> pointers;
    for (std::string& arg : args) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);
    execv(other.c_str(), pointers.data());
    const int error = errno;
    std::fprintf(stderr, "%s: cannot start %s for --look: %s\n", program.c_str(),
                 escapedText(other.string()).c_str(), std::strerror(error));
    return 1;
}
