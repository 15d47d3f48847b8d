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
// Arguments are turned into a CommandLine without opening a display or printing: readCommandLine
// walks argv once, and the first fault ends the walk with a refusal that carries its message. Each
// argument is tried in turn as a screensaver option, a long option of the program, -display or
// -geometry, then a toolkit flag; what matches nothing is refused, with a hint when it nearly
// fits. Geometry goes through readGeometry into a WindowRequest, whose far-edge offsets
// placeWindow resolves against the screen size. The help and version texts are built as strings,
// and printInfo writes a text and returns an exit status.
#define SELVANE_VERSION "unknown"
#endif

namespace {

// The toolkit's options that take no value.
constexpr const char* toolkitFlags[] = {"-direct", "-indirect", "-iconic", "-gldebug", "-sync"};

// Toolkit flags match whole words only; unlike the program's long options they cannot be
// shortened.
bool isToolkitFlag(const std::string& arg) {
    for (const char* flag : toolkitFlags) {
        if (arg == flag) {
            return true;
        }
    }
    return false;
}

// An argument echoed in a message, quoted and escaped; a long one is cut to a line's worth, so
// that a huge argument does not flood the terminal.
constexpr size_t echoedColumns = 64;

std::string quoted(const std::string& text) {
    return "\"" + escapedTextCut(text, echoedColumns) + "\"";
}

// Starts from a fresh CommandLine, so nothing read before the fault travels with the refusal. The
// message is only stored; the caller has to show it.
CommandLine refused(const std::string& program, const std::string& what) {
    CommandLine line;
    line.action = CommandLine::Action::refuse;
    line.problem = program + ": " + what + "; see \"" + program + " --help\"";
    return line;
}

// A long option of the program's own, possibly shortened: "help", "version", "no-sound",
// "fps", or "" when the argument is none of them.
std::string longOptionName(const std::string& arg) {
    // The argument must start with two dashes, which the caller checks. In "--ver=3" the equals
    // sign is at 5, so 5 - 2 = 3 characters are taken: "ver", the start of "version".
    const std::string name =
        arg.substr(2, arg.find('=') == std::string::npos ? std::string::npos : arg.find('=') - 2);
    // The four names begin with different letters, so even one letter picks a single name; a new
    // name sharing a start would make the order of this list decide. The empty name, from "--=x",
    // is excluded since it is a prefix of everything.
    for (const char* full : {"help", "version", "no-sound", "fps"}) {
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
    // Keeps the second dash and drops any value: "--geometry=80x24" has its equals sign at 10, so
    // 9 characters from position 1 give "-geometry".
    const std::string single =
        arg.substr(1, arg.find('=') == std::string::npos ? std::string::npos : arg.find('=') - 1);
    return single == "-display" || single == "-geometry" || isToolkitFlag(single) ? single : "";
}

// Xlib's parser reads numbers into an int without a check; a number with more digits than any
// allowed value has is refused before it gets there. Leading zeros add nothing to a number's
// value, so they are not counted.
bool hasLongNumber(const std::string& value) {
    int digits = 0;
    for (char c : value) {
        // Any other character ends the current number, so each is counted by itself: 12345x12345
        // passes, while 800x123456 reaches six digits and is refused. In 000800 the zeros come
        // while the count is 0, and only three digits count.
        if (c < '0' || c > '9') {
            digits = 0;
        } else if (digits > 0 || c != '0') {
            ++digits;
        }
        if (digits > 5) {
            return true;
        }
    }
    return false;
}

// A whole number in decimal or, when allowHex, in hexadecimal after 0x, within 0 .. limit; false
// when the text is anything else.
bool readWholeNumber(const std::string& text, bool allowHex, unsigned long limit,
                     unsigned long& number) {
    const bool hex =
        allowHex && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    const std::string allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    // std::stoul throws on text it cannot convert, and accepts a sign or leading spaces; checking
    // the characters first rules out both. The cap of 12 digits is at most 48 bits in hexadecimal,
    // within a 64-bit unsigned long.
    if (digits.empty() || digits.size() > 12 ||
        digits.find_first_not_of(allowed) != std::string::npos) {
        return false;
    }
    number = std::stoul(digits, nullptr, hex ? 16 : 10);
    return number <= limit;
}

// The programs a --look may name: the three looks of the sea.
constexpr const char* looks[] = {"selvane", "selvane-overcast", "selvane-altsky"};

// Reads a screensaver option at argv[i] into `embed` (--fps into `showFrameRate`), taking its
// value from "=VALUE" or the next argument (moving i past it). Returns false when argv[i] is no
// such option; `problem` is set when it is one with a bad or missing value.
bool readEmbedOption(int argc, const char* const* argv, int& i, EmbedRequest& embed,
                     bool& showFrameRate, std::string& problem) {
    const std::string arg = argv[i];
    const size_t equals = arg.find('=');
    // One dash or two are alike for these options; the caller has made sure the argument starts
    // with a dash.
    const size_t dashes = arg.compare(0, 2, "--") == 0 ? 2 : 1;
    const std::string name =
        arg.substr(dashes, equals == std::string::npos ? std::string::npos : equals - dashes);
    const bool takesValue =
        name == "window-id" || name == "delay" || name == "tour" || name == "look";
    // Returns before i moves or anything is stored, so the caller can try the argument as another
    // kind of option.
    if (!takesValue && name != "root" && name != "window" && name != "fps") {
        return false;
    }
    const std::string shownName = "\"--" + name + "\"";
    if (!takesValue) {
        if (equals != std::string::npos) {
            problem = "option " + shownName + " takes no value";
        } else if (name == "fps") {
            showFrameRate = true;
        } else {
            embed.target =
                name == "root" ? EmbedRequest::Target::root : EmbedRequest::Target::ownWindow;
        }
        return true;
    }
    std::string value;
    if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
    } else if (i + 1 < argc) {
        // The next argument is the value whatever it looks like: "--delay --fps" takes "--fps" as
        // the delay, which is then refused as no number.
        value = argv[++i];
    } else {
        // The result is still true: the option was recognised, and the caller tells failure by the
        // problem text.
        problem = "option " + shownName + " needs a value";
        return true;
    }
    const std::string bad = "bad " + shownName + " " + quoted(value) + ": ";
    unsigned long number = 0;
    if (name == "window-id") {
        // X gives resource ids of 29 bits; 0 is no window.
        number = value.find(' ') == std::string::npos ? readWindowId(value) : 0;
        // readWindowId tolerates spaces around the id, but here a value with a space is refused.
        // Zero stands both for an unreadable id and for the id 0.
        if (number == 0) {
            problem = bad + "expected an X window id, in decimal or 0x hex (e.g. 0x3a00007)";
            return true;
        }
        embed.target = EmbedRequest::Target::windowId;
        embed.windowId = number;
    } else if (name == "delay") {
        if (!readWholeNumber(value, false, maxEmbedDelay, number)) {
            problem =
                bad + "expected microseconds between frames, 0 to " + std::to_string(maxEmbedDelay);
            return true;
        }
        embed.delayMicroseconds = long(number);
    } else if (name == "tour") {
        // readWholeNumber bounds only from above, so 0 needs its own test.
        if (!readWholeNumber(value, false, 3600, number) || number == 0) {
            problem = bad + "expected the seconds each view is shown, 1 to 3600";
            return true;
        }
        embed.tourSeconds = int(number);
    } else {
        bool known = false;
        for (const char* look : looks) {
            known = known || value == look;
        }
        if (!known) {
            problem = bad + "expected selvane, selvane-overcast or selvane-altsky";
            return true;
        }
        embed.look = value;
    }
    return true;
}

} // namespace

// Gives the arguments after the program's name with each --look and its value taken out and the
// rest in order: --tour 5 --look selvane-altsky -sync becomes --tour 5 -sync. It checks nothing: a
// --look without a value is simply dropped.
std::vector<std::string> argumentsWithoutLook(int argc, const char* const* argv) {
    std::vector<std::string> kept;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // After -- nothing is an option, so the rest is copied untouched, the -- itself included.
        if (arg == "--") {
            kept.insert(kept.end(), argv + i, argv + argc);
            break;
        }
        const bool look = arg == "--look" || arg == "-look";
        if (look || arg.rfind("--look=", 0) == 0 || arg.rfind("-look=", 0) == 0) {
            // Only the spelled-apart form has its value in the next argument; "--look=VALUE" is a
            // single one.
            i += look ? 1 : 0;
            continue;
        }
        kept.push_back(arg);
        // The value of an option that takes one, which may itself look like an option.
        for (const char* valued : {"-display", "-geometry", "window-id", "delay", "tour"}) {
            // Names with a dash are the toolkit's and match as written; the bare ones are the
            // program's and match with one dash or two.
            const bool toolkit = valued[0] == '-';
            if ((toolkit && arg == valued) || (!toolkit && (arg == std::string("-") + valued ||
                                                            arg == std::string("--") + valued))) {
                if (i + 1 < argc) {
                    // Copied without being examined, so in "-display -look" the second word stays
                    // as the display name. The "=VALUE" form equals none of these words and takes
                    // nothing along.
                    kept.push_back(argv[++i]);
                }
                break;
            }
        }
    }
    return kept;
}

// Trims spaces, then reads decimal or 0x hexadecimal up to 0x1fffffff, the largest 29-bit number.
// Text of spaces alone stops at the first test, before substr gets a position that does not exist.
// A result of 0 means no window id.
unsigned long readWindowId(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    unsigned long id = 0;
    if (first == std::string::npos ||
        !readWholeNumber(text.substr(first, last - first + 1), true, 0x1fffffff, id)) {
        return 0;
    }
    return id;
}

// The request is written only after every check has passed, and only in the parts the text gives,
// so a refused value changes nothing and a missing size or offset keeps what the request had.
// Returns the reason, or an empty string when the text is good.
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
    // The size is judged only when the text gave one; otherwise the width stays 0 and would be
    // refused.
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
        // From the right edge, "-30" arrives as x = -30 with XNegative set and is stored as the
        // distance 30.
        request.x = request.fromRight ? -x : x;
        request.y = request.fromBottom ? -y : y;
    }
    return "";
}

// Reads left to right and stops at the first fault or at a request for help or the version, so
// what follows is not looked at: "--help --bogus" asks for help, "--bogus --help" is refused.
CommandLine readCommandLine(const std::string& program, int argc, const char* const* argv) {
    CommandLine line;
    bool direct = false;
    bool indirect = false;
    bool optionsEnded = false;
    std::string geometry;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // This test lets every later branch rely on a leading dash. A single "-", a usual name for
        // standard input, is refused as an operand.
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
        std::string embedProblem;
        // Tried before the long options, so the full --fps ends here, while a shortened --fp falls
        // through to longOptionName. The call may move i on to the option's value.
        if (readEmbedOption(argc, argv, i, line.embed, line.showFrameRate, embedProblem)) {
            if (!embedProblem.empty()) {
                return refused(program, embedProblem);
            }
            continue;
        }
        if (arg.compare(0, 2, "--") == 0 && !longOptionName(arg).empty()) {
            const std::string name = longOptionName(arg);
            if (arg.find('=') != std::string::npos) {
                return refused(program, "option \"--" + name + "\" takes no value");
            }
            if (name == "no-sound") {
                line.sound = false;
                continue;
            }
            if (name == "fps") {
                line.showFrameRate = true;
                continue;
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
            // Read into a throwaway request, so a bad value is refused even if a later -geometry
            // would replace it, and a good one leaves no trace in the line yet.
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
            // Both are remembered across the loop, so the pair is refused in either order and with
            // other options in between.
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
    // Only the last text is applied, whole: after "-geometry 800x600 -geometry +5+5" the size
    // counts as not given. An empty value never gets here, as readGeometry refuses it above.
    if (!geometry.empty()) {
        readGeometry(geometry, line.window);
        line.geometry = geometry;
    }
    // Passed on once, after the loop, so that the toolkit sees one -display with the last name
    // given.
    if (line.displayGiven) {
        line.toolkitOptions.push_back("-display");
        line.toolkitOptions.push_back(line.displayName);
    }
    return line;
}

WindowPlace placeWindow(const WindowRequest& request, int screenWidth, int screenHeight,
                        int drawableWidth, int drawableHeight) {
    // The far-edge sums come after the size cuts, since they need the final size. A request 300
    // wide and 10 from the right of a 1280 screen lands at 1280 - 300 - 10 = 970.
    WindowPlace place{request.x, request.y, request.width, request.height};
    for (int limit : {screenWidth, drawableWidth}) {
        // A limit of 0 or less cuts nothing.
        if (limit > 0 && place.width > limit) {
            place.width = limit;
        }
    }
    for (int limit : {screenHeight, drawableHeight}) {
        if (limit > 0 && place.height > limit) {
            place.height = limit;
        }
    }
    if (request.fromRight) {
        place.x = screenWidth - place.width - request.x;
    }
    if (request.fromBottom) {
        place.y = screenHeight - place.height - request.y;
    }
    return place;
}

// Only builds the text; the caller prints it. Values such as the 3600 seconds of --tour and the
// first window size are written out again here, so a change in readEmbedOption or the settings
// table has to be repeated.
std::string usageText(const std::string& program, const std::string& dataFolder) {
    std::string where = dataFolder.empty() ? std::string("(no data folder found)") : dataFolder;
    std::string text;
    text += "Usage: " + program + " [--no-sound] [--fps] [X option]...\n";
    text += "  or:  " + program + " --root | --window-id ID [screensaver option]...\n";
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
            "  XAUTHORITY          the X authority file: a regular file of at most 1 MB\n"
            "  SELVANE_TRACE=1     print the state on standard error after every key or\n"
            "                      mouse event and every tick\n"
            "\n"
            "X options:\n"
            "  -geometry WxH+X+Y   window size and position (default the remembered ones, at\n"
            "                      first 600x400+100+100), not in full screen; any part\n"
            "                      may be left out; -X or -Y counts from the right or\n"
            "                      bottom edge (-0-0 is the lower right corner); a size\n"
            "                      larger than the screen or than the renderer draws is\n"
            "                      cut down to that\n"
            "  -display NAME       the X display to open, e.g. :0\n"
            "  -iconic             start with the window iconified\n"
            "  -direct, -indirect  ask for direct or indirect GL rendering\n"
            "  -sync               synchronous X calls, for debugging\n"
            "  -gldebug            report GL errors after each frame\n"
            "When an option is given twice, the last one counts.\n"
            "\n"
            "Screensaver options (one dash or two), for a screensaver daemon:\n"
            "  --root              draw unattended in the window named by\n"
            "                      XSCREENSAVER_WINDOW, or else on the root window\n"
            "  --window-id ID      draw unattended in the X window ID (decimal or 0x hex)\n"
            "  --window            draw in a window of the program's own (the default)\n"
            "  --tour SECONDS      hold each view of the camera tour this long (1 to\n"
            "                      3600, default 10)\n"
            "  --delay USECONDS    at least this long between frames (0 to 10000000;\n"
            "                      default one frame per tick, 50 a second)\n"
            "  --fps               show the frame-rate line, as F does in a window\n"
            "  --look PROGRAM      run selvane, selvane-overcast or selvane-altsky instead\n"
            "Unattended, boat 0 steers itself and fires now and then, the camera tours\n"
            "the views, and no key or pointer reaches the program; it ends with status 0\n"
            "on SIGTERM, SIGINT or SIGHUP, or when the window is destroyed.\n"
            "\n"
            "Other options:\n"
            "  --no-sound          open no audio device: the program runs silent\n"
            "  -h, --help          show this text and exit\n"
            "  --version           show the name, version and licence and exit\n"
            "  --fps               show the frame-rate line from the start (F shows or hides\n"
            "                      it)\n"
            "  --                  end of the options; nothing may follow, since the program\n"
            "                      takes no operands\n"
            "Anything else is refused with a message, before a window opens.\n"
            "\n"
            "Exit status: 1 after Esc; 0 when the window is closed; 2 when an image file\n"
            "cannot be used or the command line is refused; 1 when there is no display or\n"
            "it cannot be used, or a texture's mipmaps cannot be built, or the window to\n"
            "draw in does not exist, is no window or has no GL visual.\n";
    return text;
}

// SELVANE_VERSION is joined as text, so a build that defines it has to give a quoted string.
std::string versionText() {
    return std::string("selvane ") + SELVANE_VERSION +
           "\n"
           "Copyright 2026 Seed 64ae3d31 maintainers\n"
           "Licence: Expat (MIT). You may use, copy, modify, merge, publish, distribute,\n"
           "sublicense and sell copies, keeping the copyright and licence notice with them.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

// Returns 0 when the whole text got out, else 1 with the reason on standard error. Whether
// standard output was closed has to be found out by the caller early, because a file opened later
// can take over the free descriptor and would receive the text.
int printInfo(const std::string& program, const std::string& text, bool stdoutWasClosed) {
    if (stdoutWasClosed) {
        std::fprintf(stderr, "%s: cannot write to standard output: it is closed\n",
                     program.c_str());
        return 1;
    }
    // fputs may only fill the buffer, so a full disk can first show at fflush; both results count.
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
