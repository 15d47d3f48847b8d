// Tries the display the toolkit is about to open, with Xlib and GLX; the only X code of start-up.
#include "app/display_check.h"

#include <cstdlib>
#include <sys/stat.h>

#include "world/message_text.h"

// After the project's headers: Xlib defines None, a name of theirs.
#include <GL/glx.h>
#include <X11/Xlib.h>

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

} // namespace

std::string displayProblem(const std::string& program, bool nameGiven, const std::string& name) {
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
    const bool hasGlx = glXQueryExtension(display, &errorBase, &eventBase) != 0;
    XCloseDisplay(display);
    if (!hasGlx) {
        return program + ": display " + quotedName + " has no GLX (OpenGL) support";
    }
    return "";
}
