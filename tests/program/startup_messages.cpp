// Prints the startup-notification messages sent to the root window, one a line, as a launcher
// receives them (20-byte client messages, put together until the closing NUL). Prints "ready"
// once it listens, and ends after the seconds given.
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SECONDS\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 1;
    }
    const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[1]));
    std::map<Window, std::string> partial;
    while (std::chrono::steady_clock::now() < end) {
        if (XPending(display) == 0) {
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != ClientMessage || event.xclient.format != 8 ||
            (event.xclient.message_type != begin && event.xclient.message_type != more)) {
            continue;
        }
        std::string& text = partial[event.xclient.window];
        if (event.xclient.message_type == begin) {
            text.clear();
        }
        for (char c : event.xclient.data.b) {
            if (c == '\0') {
                std::printf("%s\n", text.c_str());
                std::fflush(stdout);
                partial.erase(event.xclient.window);
                break;
            }
            text += c;
        }
    }
    XCloseDisplay(display);
    return 0;
}
