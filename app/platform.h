// What the program and the window system say to each other, whichever way the scene is shown.
// A platform (app/glut_window.cpp with the app/x11_*.cpp files: a window of the program's own,
// opened through the toolkit) reports events upward, each to the part that takes it, and fills
// in `platform` with what the rest of the program may ask of it. Nothing here includes a toolkit
// or X header, so that another way of showing the scene is one more platform file.
//
// The events a platform reports, in the order they happen, one at a time on one thread:
// - a key as delivered, a character or a special key by the toolkit's code: keyPressed, keyReleased
//   (app/input.h);
// - where it hears them, the display's own events for the window before the delivered key they
//   belong to (key codes down and up, the focus leaving and coming back, the server's key vector
//   after it): followKeyFocusEvent; and the press entries each key code gives, at start-up and
//   at every keyboard mapping change: forgetKeyGives, noteKeyGives (app/input.h);
// - the pointer: pointerButton, pointerDrag (app/input.h);
// - a new size of the drawing area: resizeView (app/frame_loop.h);
// - every tickMilliseconds: its own read of the display, settleKeyFocus once every key event
//   that read holds has been delivered, finishKeyFocusRead, then runTick (app/input.h,
//   app/frame_loop.h);
// - a frame to show, after a redraw request or when the window system asks: drawFrame
//   (app/frame_draw.h), then the frame is presented;
// - the window closed: the platform ends the process with status 0.
// Before the first event a platform has a GL context current, has initialised the toolkit (the
// drawing uses its solid shapes, even where the toolkit opens no window) and has built the world
// (buildWorld).
#pragma once

// Where the window is, for the settings: its place as a window manager would be asked for it
// again (the frame's top left corner), the drawing area's size, and whether it is in full screen.
struct WindowState {
    bool known; // false without a window
    int x;
    int y;
    int width;
    int height;
    bool fullScreen;
};

// The requests. Before a platform starts they do nothing (a test calling the key functions
// alone has no window), except quit, which always ends the process.
struct PlatformRequests {
    void (*toggleFullScreen)(); // full screen, or back to the size and place from before
    void (*redraw)();           // a frame is wanted: drawFrame follows when the loop is idle
    void (*quit)(int status);   // ends the process with this status, the settings written
    // The ticks start again one whole tick period from now, never several at once: when time
    // goes on after a pause.
    void (*restartTicks)();
    WindowState (*windowState)(); // the window now
};

extern PlatformRequests platform;
