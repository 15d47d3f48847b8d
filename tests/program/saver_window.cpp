// Makes the window a screensaver daemon gives its hack, for the whole-program tests: one with a
// GL visual, mapped; or a pixmap, or a window whose visual has no GL, for the refusals. Prints
// the id, then every window made or mapped on any screen after it ("created ID", "mapped ID"),
// until it is ended; its window goes with it.
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr, "usage: selvane-saver-window gl WIDTH HEIGHT | pixmap | nogl\n");
    return 2;
}

Window makeWindow(Display* display, int screen, XVisualInfo* visual, int width, int height) {
    XSetWindowAttributes attributes{};
    attributes.colormap =
        XCreateColormap(display, RootWindow(display, screen), visual->visual, AllocNone);
    attributes.background_pixel = 0;
    attributes.border_pixel = 0;
    // As the daemon makes its window: override-redirect, so no window manager takes it.
    attributes.override_redirect = True;
    return XCreateWindow(display, RootWindow(display, screen), 0, 0, unsigned(width),
                         unsigned(height), 0, visual->depth, InputOutput, visual->visual,
                         CWColormap | CWBackPixel | CWBorderPixel | CWOverrideRedirect,
                         &attributes);
}

// A visual of any screen that GLX cannot draw with, or none.
XVisualInfo* visualWithoutGl(Display* display) {
    XVisualInfo wanted{};
    int count = 0;
    XVisualInfo* all = XGetVisualInfo(display, VisualNoMask, &wanted, &count);
    for (int i = 0; i < count; ++i) {
        int useGl = 0;
        if (glXGetConfig(display, &all[i], GLX_USE_GL, &useGl) != 0 || useGl == 0) {
            XVisualInfo* one =
                XGetVisualInfo(display, VisualIDMask | VisualScreenMask, &all[i], &count);
            XFree(all);
            return one;
        }
    }
    if (all != nullptr) {
        XFree(all);
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return usage();
    }
    const std::string mode = argv[1];
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "selvane-saver-window: cannot open the display\n");
        return 1;
    }
    unsigned long id = 0;
    Window window = 0;
    if (mode == "gl" && argc == 4) {
        int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 16, None};
        XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
        if (visual == nullptr) {
            std::fprintf(stderr, "selvane-saver-window: no GL visual\n");
            return 1;
        }
        window = makeWindow(display, DefaultScreen(display), visual, std::atoi(argv[2]),
                            std::atoi(argv[3]));
        XMapRaised(display, window);
        id = window;
    } else if (mode == "pixmap") {
        id = XCreatePixmap(display, DefaultRootWindow(display), 64, 64,
                           unsigned(DefaultDepth(display, DefaultScreen(display))));
    } else if (mode == "nogl") {
        XVisualInfo* visual = visualWithoutGl(display);
        if (visual == nullptr) {
            std::printf("none\n");
            return 0;
        }
        window = makeWindow(display, visual->screen, visual, 64, 64);
        id = window;
    } else {
        return usage();
    }
    XSync(display, False);
    std::printf("0x%lx\n", id);
    std::fflush(stdout);
    // Every top-level window is a child of a root window.
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
        XSelectInput(display, RootWindow(display, screen), SubstructureNotifyMask);
    }
    for (;;) {
        XEvent event{};
        XNextEvent(display, &event);
        if (event.type == CreateNotify) {
            std::printf("created 0x%lx\n", event.xcreatewindow.window);
        } else if (event.type == MapNotify && event.xmap.window != window) {
            std::printf("mapped 0x%lx\n", event.xmap.window);
        }
        std::fflush(stdout);
    }
}
