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

Display* triedDisplay = nullptr;

} // namespace

std::string tryDisplay(const std::string& program, bool nameGiven, const std::string& name) {
    const char* fromEnvironment = std::getenv("DISPLAY");
    const std::string shown = nameGiven ? name : (fromEnvironment ? fromEnvironment : "");
    if (shown.empty()) {
        return program +
               ": no display: DISPLAY is not set and no -display was given; to run without a "
               "screen, use xvfb-run (in a source tree, tools/run.sh does that for you)";
    }
    const std::string quotedName = "\"" + escapedText(shown) + "\"";
    Display* display = XOpenDisplay(shown.c_str());
    if (display == nullptr) {
        return program + ": cannot open display " + quotedName + ": " + whyNotOpened(shown);
    }
    int errorBase = 0;
    int eventBase = 0;
    if (glXQueryExtension(display, &errorBase, &eventBase) == 0) {
        XCloseDisplay(display);
        return program + ": display " + quotedName + " has no GLX (OpenGL) support";
    }
    triedDisplay = display;
    return "";
}

void releaseTriedDisplay() {
    if (triedDisplay != nullptr) {
        XCloseDisplay(triedDisplay);
        triedDisplay = nullptr;
    }
}

void moveWindowWithGravity(int x, int y, bool fromRight, bool fromBottom) {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == 0) {
        return;
    }
    // The toolkit has already mapped the window; a window manager reads the new gravity before
    // the move that follows it, and places the frame by it.
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) {
        return;
    }
    long supplied = 0;
    if (XGetWMNormalHints(display, window, hints, &supplied) == 0) {
        hints->flags = 0;
    }
    hints->flags |= PWinGravity | USPosition;
    hints->win_gravity = fromRight ? (fromBottom ? SouthEastGravity : NorthEastGravity)
                                   : (fromBottom ? SouthWestGravity : NorthWestGravity);
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
    XMoveWindow(display, window, x, y);
    XFlush(display);
}

bool windowManagerDoesFullScreen() {
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr) {
        return false;
    }
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM,
                           &type, &format, &count, &left, &data) == Success &&
        data != nullptr && type == XA_ATOM && format == 32) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) {
            found = atoms[i] == fullScreen;
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

namespace {

// The first `count` 32-bit items of a window property, or false.
bool readCardinals(Display* display, Window window, const char* name, Atom type, long* out,
                   unsigned long count) {
    const Atom property = XInternAtom(display, name, False);
    Atom gotType = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const bool ok = XGetWindowProperty(display, window, property, 0, long(count), False, type,
                                       &gotType, &format, &items, &left, &data) == Success &&
                    data != nullptr && gotType == type && format == 32 && items >= count;
    if (ok) {
        const long* values = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            out[i] = values[i];
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return ok;
}

} // namespace

FramePlace windowFramePlace() {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == 0) {
        return {false, 0, 0};
    }
    int x = 0;
    int y = 0;
    Window child = 0;
    if (XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child) ==
        0) {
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
    if (display == nullptr || window == 0) {
        return false;
    }
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &left, &data) == Success &&
        data != nullptr && type == XA_ATOM && format == 32) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) {
            found = atoms[i] == fullScreen;
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}
