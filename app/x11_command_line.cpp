// Reads the whole command line, refuses what the program does not take, and answers --help and
// --version; the toolkit is given only its own options, -geometry already read.
#include "app/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/commands.h"
#include "render/image_lookup.h"
#include "world/message_text.h"
#include "world/variant.h"

// After the project's headers: Xlib defines None, a name of theirs.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#ifndef SELVANE_VERSION
#define SELVANE_VERSION "unknown"
#endif

namespace {

// The toolkit's options that take no value.
constexpr const char* toolkitFlags[] = {"-direct", "-indirect", "-iconic", "-gldebug", "-sync"};

bool isToolkitFlag(const std::string& arg) {
    for (const char* flag : toolkitFlags) {
        if (arg == flag) {
            return true;
        }
    }
    return false;
}

std::string quoted(const std::string& text) {
    return "\"" + escapedText(text) + "\"";
}

CommandLine refused(const std::string& program, const std::string& what) {
    CommandLine line;
    line.action = CommandLine::Action::refuse;
    line.problem = program + ": " + what + "; see \"" + program + " --help\"";
    return line;
}

// A long option of the program's own, possibly shortened: "help", "version", or "" when the
// argument is none of them.
std::string longOptionName(const std::string& arg) {
    const std::string name =
        arg.substr(2, arg.find('=') == std::string::npos ? std::string::npos : arg.find('=') - 2);
    for (const char* full : {"help", "version"}) {
        if (!name.empty() && std::string(full).compare(0, name.size(), name) == 0) {
            return full;
        }
    }
    return "";
}

// An unknown option that is one of the toolkit's with two dashes, such as --geometry: the
// toolkit's spelling, or "".
std::string toolkitSpelling(const std::string& arg) {
    if (arg.compare(0, 2, "--") != 0) {
        return "";
    }
    const std::string single =
        arg.substr(1, arg.find('=') == std::string::npos ? std::string::npos : arg.find('=') - 1);
    return single == "-display" || single == "-geometry" || isToolkitFlag(single) ? single : "";
}

// Xlib's parser reads numbers into an int without a check; a longer run of digits than any
// allowed value has is refused before it gets there.
bool hasLongNumber(const std::string& value) {
    int run = 0;
    for (char c : value) {
        run = c >= '0' && c <= '9' ? run + 1 : 0;
        if (run > 5) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string readGeometry(const std::string& value, WindowRequest& request) {
    const std::string expected = "expected WxH+X+Y, e.g. 800x600+10+10, 800x600 or -0+0";
    if (hasLongNumber(value)) {
        return "a number in it is too large (at most " + std::to_string(maxWindowExtent) + ")";
    }
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    const int given = XParseGeometry(value.c_str(), &x, &y, &width, &height);
    if (given == NoValue) {
        return expected;
    }
    if ((given & WidthValue) != 0 && (width == 0 || width > unsigned(maxWindowExtent))) {
        return "the width must be 1 to " + std::to_string(maxWindowExtent);
    }
    if ((given & HeightValue) != 0 && (height == 0 || height > unsigned(maxWindowExtent))) {
        return "the height must be 1 to " + std::to_string(maxWindowExtent);
    }
    if ((given & XValue) != 0 && (x < -maxWindowExtent || x > maxWindowExtent ||
                                  y < -maxWindowExtent || y > maxWindowExtent)) {
        return "a position must be within -" + std::to_string(maxWindowExtent) + " to " +
               std::to_string(maxWindowExtent);
    }
    if ((given & WidthValue) != 0) {
        request.width = int(width);
    }
    if ((given & HeightValue) != 0) {
        request.height = int(height);
    }
    // X gives both offsets or neither; a negative one is the distance from the far edge, which
    // Xlib hands back as a number of zero or below.
    if ((given & XValue) != 0) {
        request.fromRight = (given & XNegative) != 0;
        request.fromBottom = (given & YNegative) != 0;
        request.x = request.fromRight ? -x : x;
        request.y = request.fromBottom ? -y : y;
    }
    return "";
}

CommandLine readCommandLine(const std::string& program, int argc, const char* const* argv) {
    CommandLine line;
    bool direct = false;
    bool indirect = false;
    bool optionsEnded = false;
    std::string geometry;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            return refused(program, "unexpected argument " + quoted(arg) +
                                        " (the program takes no file or other operand)");
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h") {
            line.action = CommandLine::Action::help;
            return line;
        }
        if (arg.compare(0, 2, "--") == 0 && !longOptionName(arg).empty()) {
            const std::string name = longOptionName(arg);
            if (arg.find('=') != std::string::npos) {
                return refused(program, "option \"--" + name + "\" takes no value");
            }
            line.action = name == "help" ? CommandLine::Action::help : CommandLine::Action::version;
            return line;
        }
        if (arg == "-display" || arg == "-geometry") {
            if (i + 1 >= argc) {
                return refused(
                    program, "option " + quoted(arg) + " needs a value" +
                                 (arg == "-display" ? " (a display name, e.g. :0)" : " (WxH+X+Y)"));
            }
            const std::string value = argv[++i];
            if (arg == "-display") {
                if (value.empty()) {
                    return refused(program, "option \"-display\" needs a display name, e.g. :0");
                }
                line.displayName = value;
                line.displayGiven = true;
                continue;
            }
            // Each -geometry is checked; the last one counts, as in every X program.
            WindowRequest checked;
            const std::string wrong = readGeometry(value, checked);
            if (!wrong.empty()) {
                return refused(program, "bad -geometry " + quoted(value) + ": " + wrong);
            }
            geometry = value;
            continue;
        }
        if (isToolkitFlag(arg)) {
            direct = direct || arg == "-direct";
            indirect = indirect || arg == "-indirect";
            if (direct && indirect) {
                return refused(program, "\"-direct\" and \"-indirect\" cannot both be given");
            }
            line.toolkitOptions.push_back(arg);
            continue;
        }
        const std::string spelling = toolkitSpelling(arg);
        return refused(program,
                       "unknown option " + quoted(arg) +
                           (spelling.empty() ? "" : " (did you mean \"" + spelling + "\"?)"));
    }
    if (!geometry.empty()) {
        readGeometry(geometry, line.window);
        line.geometry = geometry;
    }
    if (line.displayGiven) {
        line.toolkitOptions.push_back("-display");
        line.toolkitOptions.push_back(line.displayName);
    }
    return line;
}

WindowPlace placeWindow(const WindowRequest& request, int screenWidth, int screenHeight) {
    WindowPlace place{request.x, request.y, request.width, request.height};
    if (screenWidth > 0 && place.width > screenWidth) {
        place.width = screenWidth;
    }
    if (screenHeight > 0 && place.height > screenHeight) {
        place.height = screenHeight;
    }
    if (request.fromRight) {
        place.x = screenWidth - place.width - request.x;
    }
    if (request.fromBottom) {
        place.y = screenHeight - place.height - request.y;
    }
    return place;
}

std::string usageText(const std::string& program, const std::string& dataFolder) {
    std::string where = dataFolder.empty() ? std::string("(no data folder found)") : dataFolder;
    std::string text;
    text += "Usage: " + program + " [X option]...\n";
    text += "  or:  " + program + " --help | --version\n";
    text += "A small sea with ten boats in real-time 3D. You steer boat 0 and fire its gun.\n"
            "\n"
            "Keys:\n";
    text += keyHelpText();
    text += "\n"
            "Image files (uncompressed 24-bit Windows bitmaps), read at start and at F1:\n";
    text += "  " + std::string(skyReflectionFile) + " (sky reflection), dno2.bmp (seabed),\n";
    text +=
        "  zagiel.bmp (sails), drewno.bmp (hulls), " + std::string(skyDomeFile) + " (sky dome).\n";
    text += "Each is looked for in the working folder first, so a file there replaces the\n"
            "installed one, and only when it is not there in\n"
            "  " +
            where + "\n";
    text += "\n"
            "Files:\n"
            "  $XDG_CONFIG_HOME/selvane/settings (~/.config/selvane/settings when unset):\n"
            "      the window's size and place, full screen and the other settings, read at\n"
            "      start and written when the program ends (Esc, close, SIGTERM, SIGINT)\n"
            "  PICTURES/selvane/: F12's screenshots, PICTURES being the pictures folder\n"
            "      user-dirs.dirs names, else $XDG_PICTURES_DIR, else ~/Pictures\n"
            "\n"
            "Environment:\n"
            "  SELVANE_SEED=N      seed every world build with the whole number N\n"
            "                      (0 to 4294967295), not the clock\n"
            "  DISPLAY             the X display, unless -display is given\n"
            "  SELVANE_TRACE=1     print the state on standard error after every key or\n"
            "                      mouse event and every tick\n"
            "\n"
            "X options:\n"
            "  -geometry WxH+X+Y   window size and position (default the remembered ones, at\n"
            "                      first 600x400+100+100), not in full screen; any part\n"
            "                      may be left out; -X or -Y counts from the right or\n"
            "                      bottom edge (-0-0 is the lower right corner); a size\n"
            "                      larger than the screen is cut down to the screen's\n"
            "  -display NAME       the X display to open, e.g. :0\n"
            "  -iconic             start with the window iconified\n"
            "  -direct, -indirect  ask for direct or indirect GL rendering\n"
            "  -sync               synchronous X calls, for debugging\n"
            "  -gldebug            report GL errors after each frame\n"
            "When an option is given twice, the last one counts.\n"
            "\n"
            "Other options:\n"
            "  -h, --help          show this text and exit\n"
            "  --version           show the name, version and licence and exit\n"
            "  --                  end of the options; nothing may follow, since the program\n"
            "                      takes no operands\n"
            "Anything else is refused with a message, before a window opens.\n"
            "\n"
            "Exit status: 1 after Esc; 0 when the window is closed; 2 when an image file\n"
            "cannot be used or the command line is refused; 1 when there is no display or\n"
            "it cannot be used, or a texture's mipmaps cannot be built.\n";
    return text;
}

std::string versionText() {
    return std::string("selvane ") + SELVANE_VERSION +
           "\n"
           "Copyright 2026 Seed 64ae3d31 maintainers\n"
           "Licence: Expat (MIT). You may use, copy, modify, merge, publish, distribute,\n"
           "sublicense and sell copies, keeping the copyright and licence notice with them.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

int printInfo(const std::string& program, const std::string& text, bool stdoutWasClosed) {
    if (stdoutWasClosed) {
        std::fprintf(stderr, "%s: cannot write to standard output: it is closed\n",
                     program.c_str());
        return 1;
    }
    const bool written = std::fputs(text.c_str(), stdout) >= 0;
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    const int error = errno;
    if (!written || !flushed) {
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program.c_str(),
                     std::strerror(error));
        return 1;
    }
    return 0;
}
