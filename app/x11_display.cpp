// Tries the display the toolkit is about to open, and does for its window what the toolkit
// cannot, with Xlib and GLX; the only X code of start-up and of the window.
#include "app/x11_display.h"

#include <cstdlib>
#include <sys/stat.h>

#include "world/message_text.h"

// After the project's headers: Xlib defines None, a name of theirs.
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Why a display that names a local server could not be opened: a server listens on a socket
// named after the display's number.
std::string whyNotOpened(const std::string& name) {
    const size_t colon = name.rfind(':');
    if (colon == std::string::npos) {
        return "it is not a display name (expected [HOST]:NUMBER[.SCREEN], e.g. :0)";
    }
    const std::string host = name.substr(0, colon);
    const std::string number = name.substr(colon + 1, name.find('.', colon) - colon - 1);
    if ((host.empty() || host == "unix") && !number.empty() &&
        number.find_first_not_of("0123456789") == std::string::npos) {
        struct stat socketFile {};
        if (stat(("/tmp/.X11-unix/X" + number).c_str(), &socketFile) != 0) {
            return "no X server is running on it";
        }
    }
    return "the X server refused the connection or has no such screen";
}

// Whether the screen part of a display name, after the number, is absent or a screen number.
// Xlib reads it with atoi, so "-1" would pass as a screen that no server has.
bool screenPartValid(const std::string& name) {
    const size_t colon = name.rfind(':');
    const size_t dot = colon == std::string::npos ? std::string::npos : name.find('.', colon);
    if (dot == std::string::npos) {
        return true;
    }
    const std::string screen = name.substr(dot + 1);
    return !screen.empty() && screen.find_first_not_of("0123456789") == std::string::npos;
}

// The largest authority file taken: a real one holds a few entries of some tens of bytes each,
// and the X libraries read the whole file on every connection.
constexpr long long largestAuthorityFile = 1024 * 1024;

// What is wrong with the authority file that the X libraries will read for every connection
// (XAUTHORITY, or else .Xauthority in HOME), or "". Only a regular file of a sensible size is
// read: a FIFO blocks the reader forever, a device such as /dev/zero keeps it reading, and a
// huge file costs seconds per connection. A missing file is what a server without
// authorisation expects.
std::string authorityProblem(const std::string& program) {
    const char* fromEnvironment = std::getenv("XAUTHORITY");
    const char* home = std::getenv("HOME");
    std::string path;
    std::string named;
    if (fromEnvironment != nullptr) {
        path = fromEnvironment;
        named = "XAUTHORITY \"" + escapedTextCut(path, 64) + "\"";
    } else if (home != nullptr) {
        // As the X libraries name it: with no slash added after a home of one character.
        path = std::string(home) + (home[0] != '\0' && home[1] == '\0' ? "" : "/") + ".Xauthority";
        named = "the X authority file \"" + escapedTextCut(path, 64) + "\"";
    }
    if (path.empty()) {
        return "";
    }
    // A file that cannot even be looked at cannot be opened either: the libraries then send no
    // authority, as for a missing one, and nothing waits.
    struct stat file {};
    if (stat(path.c_str(), &file) != 0) {
        return "";
    }
    if (!S_ISREG(file.st_mode)) {
        const char* kind = S_ISDIR(file.st_mode)    ? "a directory"
                           : S_ISFIFO(file.st_mode) ? "a FIFO"
                           : S_ISCHR(file.st_mode)  ? "a character device"
                           : S_ISBLK(file.st_mode)  ? "a block device"
                           : S_ISSOCK(file.st_mode) ? "a socket"
                                                    : "not a file";
        return program + ": " + named + " is " + kind + ", not a regular file";
    }
    if (file.st_size > largestAuthorityFile) {
        return program + ": " + named + " is too large to be an X authority file (" +
               std::to_string(file.st_size) + " bytes; at most " +
               std::to_string(largestAuthorityFile) + ")";
    }
    return "";
}

// The largest viewport the display's GL renderer draws, measured with a context of its own on
// a window that is never shown; 0 x 0 when it cannot be measured. The toolkit's window must not
// be larger: the renderer draws nothing beyond it.
void measureDrawable(Display* display, int& width, int& height) {
    width = 0;
    height = 0;
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 1, 0};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (visual == nullptr) {
        return;
    }
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes set{};
    set.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    set.border_pixel = 0;
    const Window probe = XCreateWindow(display, root, 0, 0, 1, 1, 0, visual->depth, InputOutput,
                                       visual->visual, CWColormap | CWBorderPixel, &set);
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    if (context != nullptr && glXMakeCurrent(display, probe, context)) {
        GLint dims[2] = {0, 0};
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
        width = dims[0];
        height = dims[1];
        glXMakeCurrent(display, 0, nullptr);
    }
    if (context != nullptr) {
        glXDestroyContext(display, context);
    }
    XDestroyWindow(display, probe);
    XFreeColormap(display, set.colormap);
    XFree(visual);
    XSync(display, False);
}

// Reads up to `maxItems` 32-bit items of a window property of type `type` and hands them to
// `use(items, count)`; false, without calling it, when the property is missing or of another type
// or format. The X library hands 32-bit items over as longs.
template <typename Use>
bool useLongItems(Display* display, Window window, const char* name, Atom type, long maxItems,
                  Use use) {
    const Atom property = XInternAtom(display, name, False);
    Atom gotType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const bool ok = XGetWindowProperty(display, window, property, 0, maxItems, False, type,
                                       &gotType, &format, &count, &left, &data) == Success &&
                    data != nullptr && gotType == type && format == 32;
    if (ok) {
        use(reinterpret_cast<const long*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return ok;
}

// The first `count` 32-bit items of a window property, or false.
bool readCardinals(Display* display, Window window, const char* name, Atom type, long* out,
                   unsigned long count) {
    bool enough = false;
    useLongItems(display, window, name, type, long(count),
                 [&](const long* items, unsigned long got) {
                     enough = got >= count;
                     for (unsigned long i = 0; enough && i < count; ++i) {
                         out[i] = items[i];
                     }
                 });
    return enough;
}

// Whether the window exists, asked with an error handler of the call's own: the X library's
// default one would end the program on the error.
bool windowExists(Display* display, Window window) {
    static bool gone = false;
    gone = false;
    const XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent* error) {
        gone = gone || error->error_code == BadWindow;
        return 0;
    });
    XWindowAttributes attributes{};
    const Status found = XGetWindowAttributes(display, window, &attributes);
    XSync(display, False);
    XSetErrorHandler(before);
    return found != 0 && !gone;
}

// A window manager that died leaves the root window's _NET_SUPPORTING_WM_CHECK naming a window
// that is gone, and the toolkit, reading that window as it starts, ends the program on the
// error. Such a stale name is removed, as a lock file of a process that is gone is, with the
// server grabbed so that a window manager starting meanwhile cannot lose its own.
void clearStaleWindowManagerCheck(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return;
    }
    const Window root = DefaultRootWindow(display);
    XGrabServer(display);
    long named = 0;
    if (readCardinals(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &named, 1) &&
        !windowExists(display, Window(named))) {
        XDeleteProperty(display, root, check);
    }
    XUngrabServer(display);
    XSync(display, False);
}

Display* triedDisplay = nullptr;
int drawableWidth = 0;
int drawableHeight = 0;

} // namespace

std::string tryDisplay(const std::string& program, bool nameGiven, const std::string& name) {
    const char* fromEnvironment = std::getenv("DISPLAY");
    const std::string shown = nameGiven ? name : (fromEnvironment ? fromEnvironment : "");
    if (shown.empty()) {
        return program +
               ": no display: DISPLAY is not set and no -display was given; to run without a "
               "screen, use xvfb-run (in a source tree, tools/run.sh does that for you)";
    }
    const std::string quotedName = "\"" + escapedTextCut(shown, 64) + "\"";
    const std::string authority = authorityProblem(program);
    if (!authority.empty()) {
        return authority;
    }
    const std::string notOpened = program + ": cannot open display " + quotedName + ": ";
    if (!screenPartValid(shown)) {
        return notOpened + whyNotOpened(shown);
    }
    Display* display = XOpenDisplay(shown.c_str());
    if (display == nullptr) {
        return notOpened + whyNotOpened(shown);
    }
    // The libraries index the screens by the one the name gives without a check.
    if (DefaultScreen(display) < 0 || DefaultScreen(display) >= ScreenCount(display)) {
        XCloseDisplay(display);
        return notOpened + whyNotOpened(shown);
    }
    int errorBase = 0;
    int eventBase = 0;
    if (glXQueryExtension(display, &errorBase, &eventBase) == 0) {
        XCloseDisplay(display);
        return program + ": display " + quotedName + " has no GLX (OpenGL) support";
    }
    clearStaleWindowManagerCheck(display);
    triedDisplay = display;
    return "";
}

void measureTriedDisplay() {
    if (triedDisplay != nullptr) {
        measureDrawable(triedDisplay, drawableWidth, drawableHeight);
    }
}

void triedDrawableSize(int& width, int& height) {
    width = drawableWidth;
    height = drawableHeight;
}

void releaseTriedDisplay() {
    if (triedDisplay != nullptr) {
        XCloseDisplay(triedDisplay);
        triedDisplay = nullptr;
    }
}

// Changes the window's size hints where the toolkit and the window manager keep the rest of
// them; false when no hints could be allocated.
template <typename Change> bool changeSizeHints(Display* display, Window window, Change change) {
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) {
        return false;
    }
    long supplied = 0;
    if (XGetWMNormalHints(display, window, hints, &supplied) == 0) {
        hints->flags = 0;
    }
    change(*hints);
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
    return true;
}

void moveWindowWithGravity(int x, int y, bool fromRight, bool fromBottom) {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == 0) {
        return;
    }
    // The toolkit has already mapped the window; a window manager reads the new gravity before
    // the move that follows it, and places the frame by it.
    const bool changed = changeSizeHints(display, window, [&](XSizeHints& hints) {
        hints.flags |= PWinGravity | USPosition;
        hints.win_gravity = fromRight ? (fromBottom ? SouthEastGravity : NorthEastGravity)
                                      : (fromBottom ? SouthWestGravity : NorthWestGravity);
    });
    if (!changed) {
        return;
    }
    XMoveWindow(display, window, x, y);
    XFlush(display);
}

namespace {

// Where the window's top left corner is on the screen. A round trip: the server answers after it
// has carried out every request before.
bool rootOrigin(Display* display, Window window, int& x, int& y) {
    Window child = 0;
    return XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y,
                                 &child) != 0;
}

// Whether the window's atom-list property (up to `maxItems` long) names the atom `wanted`.
bool atomListHas(Display* display, Window window, const char* name, long maxItems,
                 const char* wanted) {
    const Atom atom = XInternAtom(display, wanted, False);
    bool found = false;
    useLongItems(display, window, name, XA_ATOM, maxItems,
                 [&](const long* items, unsigned long count) {
                     for (unsigned long i = 0; i < count && !found; ++i) {
                         found = Atom(items[i]) == atom;
                     }
                 });
    return found;
}

} // namespace

bool windowManagerDoesFullScreen() {
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr) {
        return false;
    }
    // The list of what it supports stays on the root window when a window manager dies; only
    // the check window it names tells that one runs.
    const Window root = DefaultRootWindow(display);
    long check = 0;
    return readCardinals(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &check, 1) &&
           windowExists(display, Window(check)) &&
           atomListHas(display, root, "_NET_SUPPORTED", 4096, "_NET_WM_STATE_FULLSCREEN");
}

void setLargestWindowSize(int width, int height) {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == 0 || width <= 0 || height <= 0) {
        return;
    }
    changeSizeHints(display, window, [&](XSizeHints& hints) {
        hints.flags |= PMaxSize;
        hints.max_width = width;
        hints.max_height = height;
    });
    XFlush(display);
}

bool currentWindowPlace(int& x, int& y, int& width, int& height) {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == 0) {
        return false;
    }
    Window root = 0;
    int localX = 0;
    int localY = 0;
    unsigned w = 0;
    unsigned h = 0;
    unsigned border = 0;
    unsigned depth = 0;
    // Both are round trips: the server answers after it has carried out every request before.
    if (XGetGeometry(display, window, &root, &localX, &localY, &w, &h, &border, &depth) == 0) {
        return false;
    }
    if (!rootOrigin(display, window, x, y)) {
        return false;
    }
    width = int(w);
    height = int(h);
    return true;
}

void moveResizeWindow(int x, int y, int width, int height) {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == 0 || width <= 0 || height <= 0) {
        return;
    }
    XMoveResizeWindow(display, window, x, y, unsigned(width), unsigned(height));
    XFlush(display);
}

void toggleWindowManagerFullScreen() {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == 0) {
        return;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    // The standard's actions: 0 remove, 1 add, 2 toggle; then the state, no second state, and
    // the source: 1, a normal application.
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    event.xclient.data.l[2] = 0;
    event.xclient.data.l[3] = 1;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

FramePlace windowFramePlace() {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == 0) {
        return {false, 0, 0};
    }
    int x = 0;
    int y = 0;
    if (!rootOrigin(display, window, x, y)) {
        return {false, 0, 0};
    }
    // left, right, top, bottom
    long extents[4] = {0, 0, 0, 0};
    if (readCardinals(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, extents, 4)) {
        x -= int(extents[0]);
        y -= int(extents[2]);
    }
    return {true, x, y};
}

bool windowViewable() {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    XWindowAttributes attributes{};
    return display != nullptr && window != 0 &&
           XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

bool windowManagerHasFullScreen() {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    return display != nullptr && window != 0 &&
           atomListHas(display, window, "_NET_WM_STATE", 64, "_NET_WM_STATE_FULLSCREEN");
}
