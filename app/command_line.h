// The command line, read whole before the toolkit or a display is touched: the program's own
// options, the toolkit's options, and everything refused. No GL here, and no display.
#pragma once

#include <string>
#include <vector>

// The window a -geometry asks for: the last -geometry given, with the default 600x400+100+100
// for any part it leaves out. A negative offset counts from the right or bottom edge of the
// screen to the window's right or bottom edge, as X geometries do.
struct WindowRequest {
    int width = 600;  // pixels, 1 to maxWindowExtent
    int height = 400; // pixels, 1 to maxWindowExtent
    int x = 100;      // pixels from the left edge, or from the right when fromRight
    int y = 100;      // pixels from the top edge, or from the bottom when fromBottom
    bool fromRight = false;
    bool fromBottom = false;
};

// The largest width, height or offset an X window can have.
constexpr int maxWindowExtent = 32767;

// Drawing into a window that another program made and owns (a screensaver daemon's, or its
// settings program's preview), unattended: what --root, --window-id, --delay, --tour, --fps and
// --look ask for. With target ownWindow the program opens and draws its own window as always.
struct EmbedRequest {
    enum class Target { ownWindow, root, windowId };
    Target target = Target::ownWindow; // the last of --window, --root and --window-id counts
    unsigned long windowId = 0;        // windowId: the X window to draw in, 1 .. 0x1fffffff
    long delayMicroseconds = -1;       // the least time between frames, 0 .. maxEmbedDelay; -1:
                                       // one frame per tick, as the program's own window draws
    int tourSeconds = 10;              // how long the camera tour holds each view, 1 .. 3600
    std::string look;                  // --look: the program to run instead ("" for this one)
};

constexpr long maxEmbedDelay = 10000000; // microseconds: ten seconds between frames at most

// What the command line asks for, and for a run, what the toolkit and the window are given.
struct CommandLine {
    enum class Action { run, help, version, refuse };
    Action action = Action::run;
    std::string problem;                     // refuse: the line to print, without a newline
    WindowRequest window;                    // run
    std::string geometry;                    // run: the last -geometry's value, "" for none
    std::string displayName;                 // run: the last -display, when displayGiven
    bool displayGiven = false;               // run
    bool sound = true;                       // run: false with --no-sound
    bool showFrameRate = false;              // run: --fps, the frame-rate line shown from start
    std::vector<std::string> toolkitOptions; // run: for glutInit, -geometry taken out
    EmbedRequest embed;                      // run
};

// Reads the arguments after argv[0]. The program's own options are -h, --help, --version,
// --no-sound and --fps (a long option may be shortened while it stays unambiguous); the toolkit's
// are -display NAME, -geometry WxH+X+Y, -direct, -indirect, -iconic, -gldebug and -sync; "--"
// ends the options.
// The screensaver options --root, --window, --window-id N, --delay N, --tour N and --look NAME
// are taken with one dash or two, as the screensaver hacks take them, and a value also after
// "="; so is --fps.
// The first argument that is none of these, an operand (the program takes none) or a bad value
// refuses the whole command line, with a line naming it. `program` is the name for messages.
CommandLine readCommandLine(const std::string& program, int argc, const char* const* argv);

// The arguments after argv[0] of an accepted command line with every --look and its value taken
// out, in their order: what the program a --look names is started with.
std::vector<std::string> argumentsWithoutLook(int argc, const char* const* argv);

// Reads an X window id as --window-id takes it and the screensaver daemon writes it in
// XSCREENSAVER_WINDOW: decimal or 0x hexadecimal, 1 .. 0x1fffffff, spaces around it allowed.
// Returns 0 when the text is no such id.
unsigned long readWindowId(const std::string& text);

// Reads a -geometry value as X parses geometries into `request`, whose fields keep their values
// for the parts the value leaves out. Returns "" or what is wrong with it.
std::string readGeometry(const std::string& value, WindowRequest& request);

// Where the window goes on a screen of the given size (0 when unknown): the size cut down to
// the screen's and to the largest the renderer can draw (`drawable`, 0 when unknown), and
// negative offsets counted from the right and bottom edges.
struct WindowPlace {
    int x;
    int y;
    int width;
    int height;
};
WindowPlace placeWindow(const WindowRequest& request, int screenWidth, int screenHeight,
                        int drawableWidth, int drawableHeight);

// The usage text of the program invoked as `program`, naming the folder in which its images are
// looked for after the working folder. Every line is shorter than 80 columns.
std::string usageText(const std::string& program, const std::string& dataFolder);

// The --version text: name, version, copyright and licence.
std::string versionText();

// Prints the --help or --version text on standard output and makes sure it got there: the
// exit status, 0 or, with a line on standard error, 1 when the output was lost (a full disk,
// a closed or broken stream). `stdoutWasClosed` says descriptor 1 was closed at start.
int printInfo(const std::string& program, const std::string& text, bool stdoutWasClosed);
