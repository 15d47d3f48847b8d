// Sets the window's identity properties on the toolkit's X display and ends the launcher's
// startup notification. The toolkit offers none of this, so it is Xlib on the toolkit's window.
#include "app/x11_window_identity.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "render/icon_picture.h"

namespace {

// Whether the bytes are well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool validUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int more = 0;
        unsigned long code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xc2 && c <= 0xdf) {
            more = 1;
            code = c & 0x1f;
        } else if (c >= 0xe0 && c <= 0xef) {
            more = 2;
            code = c & 0x0f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            more = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (s.size() - i <= size_t(more)) {
            return false;
        }
        for (int k = 1; k <= more; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xc0) != 0x80) {
                return false;
            }
            code = code << 6 | (d & 0x3f);
        }
        if ((more == 2 && (code < 0x800 || (code >= 0xd800 && code <= 0xdfff))) ||
            (more == 3 && (code < 0x10000 || code > 0x10ffff))) {
            return false;
        }
        i += size_t(more) + 1;
    }
    return true;
}

std::string lastPart(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The program's class: its executable's file name, whatever name or link started it, with the
// first letter in capitals as X classes are written.
std::string programClass(const std::string& fallback) {
    std::error_code ec;
    std::string name = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
    if (ec || name.empty()) {
        name = fallback;
    }
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') {
        name[0] = char(name[0] - 'a' + 'A');
    }
    return name;
}

void setClass(Display* display, Window window, const std::string& invoked) {
    // As Xlib itself names an instance: the RESOURCE_NAME variable first.
    const char* resourceName = std::getenv("RESOURCE_NAME");
    std::string instance = resourceName != nullptr && resourceName[0] != '\0'
                               ? std::string(resourceName)
                               : lastPart(invoked);
    std::string cls = programClass(instance);
    if (instance.empty()) {
        instance = cls;
    }
    XClassHint hint;
    hint.res_name = instance.data();
    hint.res_class = cls.data();
    XSetClassHint(display, window, &hint);
}

void setProcess(Display* display, Window window) {
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        char* list[] = {host};
        XTextProperty text;
        if (XStringListToTextProperty(list, 1, &text) != 0) {
            XSetWMClientMachine(display, window, &text);
            XFree(text.value);
        }
    }
    long pid = long(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
}

void setIcon(Display* display, Window window) {
    // Format 32 data travels in longs on the Xlib side, one ARGB value in the low 32 bits each.
    std::vector<long> data;
    for (int size : {16, 32, 48, 64, 128}) {
        std::vector<uint8_t> rgba = iconPixels(size);
        data.push_back(size);
        data.push_back(size);
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
            uint32_t argb = uint32_t(rgba[i + 3]) << 24 | uint32_t(rgba[i]) << 16 |
                            uint32_t(rgba[i + 1]) << 8 | rgba[i + 2];
            data.push_back(long(argb));
        }
    }
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(data.data()),
                    int(data.size()));
}

void setUtf8(Display* display, Window window, const char* property, const std::string& text) {
    XChangeProperty(display, window, XInternAtom(display, property, False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
}

void setTitle(Display* display, Window window, const std::string& title) {
    if (!validUtf8(title)) {
        return;
    }
    setUtf8(display, window, "_NET_WM_NAME", title);
    setUtf8(display, window, "_NET_WM_ICON_NAME", title);
    // Window managers that read only WM_NAME decode it as Latin-1 (STRING) or compound text,
    // never as UTF-8. Xlib converts to whichever holds the name; a character neither can hold
    // leaves the name in UTF-8, which Xlib's own readers still decode.
    char* list[] = {const_cast<char*>(title.c_str())};
    XTextProperty text;
    int missed = Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &text);
    if (missed == Success) {
        XSetWMName(display, window, &text);
        XSetWMIconName(display, window, &text);
        XFree(text.value);
        return;
    }
    if (missed > 0) {
        XFree(text.value);
    }
    text.value = reinterpret_cast<unsigned char*>(list[0]);
    text.encoding = XInternAtom(display, "UTF8_STRING", False);
    text.format = 8;
    text.nitems = title.size();
    XSetWMName(display, window, &text);
    XSetWMIconName(display, window, &text);
}

// A value of a startup-notification message: quoted, with backslashes before quotes and
// backslashes, when it holds a space, a quote or a backslash.
std::string messageValue(const std::string& value) {
    if (value.find_first_of(" \"\\") == std::string::npos) {
        return value;
    }
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// Tells the launcher that started the program with this startup id that startup is complete, so
// that it stops its busy cursor: the message "remove: ID=..." with its closing NUL, sent to the
// root window in client messages of 20 bytes each.
void endStartup(Display* display, Window window, const std::string& id) {
    setUtf8(display, window, "_NET_STARTUP_ID", id);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return;
    }
    std::string message = "remove: ID=" + messageValue(id);
    message += '\0';
    Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    for (size_t at = 0; at < message.size(); at += 20) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = window;
        event.xclient.message_type = at == 0 ? begin : more;
        event.xclient.format = 8;
        std::memcpy(event.xclient.data.b, message.data() + at,
                    std::min<size_t>(20, message.size() - at));
        XSendEvent(display, attributes.root, False, PropertyChangeMask, &event);
    }
}

} // namespace

void setWindowIdentity(const char* invokedName) {
    Display* display = glXGetCurrentDisplay();
    Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == None) {
        return;
    }
    std::string invoked = invokedName != nullptr ? invokedName : "";
    setClass(display, window, invoked);
    setProcess(display, window);
    setIcon(display, window);
    setTitle(display, window, invoked);
    const char* startupId = std::getenv("DESKTOP_STARTUP_ID");
    if (startupId != nullptr && startupId[0] != '\0') {
        endStartup(display, window, startupId);
    }
    // Programs started from here must not end the launcher's notification a second time.
    unsetenv("DESKTOP_STARTUP_ID");
    XFlush(display);
}
