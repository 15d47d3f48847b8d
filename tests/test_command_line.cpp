// The command line as the program reads it: what it runs with, what it refuses and why, where
// -geometry puts the window, and the usage and version texts.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "world/message_text.h"

namespace {

CommandLine read(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"selvane"};
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    argv.push_back(nullptr);
    return readCommandLine("selvane", int(argv.size()) - 1, argv.data());
}

std::string shown(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) {
        text += "[" + a + "] ";
    }
    return text;
}

} // namespace

TEST(CommandLine, RefusesWhatTheProgramDoesNotTakeNamingIt) {
    struct Case {
        std::vector<std::string> args;
        std::string named; // part of the message naming the fault
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"-x"}, "unknown option \"-x\""},
        {{"-help"}, "unknown option \"-help\""},
        {{"-hx"}, "unknown option \"-hx\""},
        {{"foo"}, "unexpected argument \"foo\""},
        {{"-"}, "unexpected argument \"-\""},
        {{""}, "unexpected argument \"\""},
        {{"--geometry", "800x600"}, "unknown option \"--geometry\" (did you mean \"-geometry\"?)"},
        {{"--display=:0"}, "(did you mean \"-display\"?)"},
        {{"-geometry", "800x600", "--seed=42"}, "unknown option \"--seed=42\""},
        {{"-iconic", "extra"}, "unexpected argument \"extra\""},
        {{"--", "foo"}, "unexpected argument \"foo\""},
        {{"--", "--help"}, "unexpected argument \"--help\""},
        {{"--help=yes"}, "option \"--help\" takes no value"},
        {{"-geometry"}, "option \"-geometry\" needs a value"},
        {{"-display"}, "option \"-display\" needs a value"},
        {{"-display", ""}, "needs a display name"},
        {{"-geometry", "abc"}, "bad -geometry \"abc\": expected WxH+X+Y"},
        {{"-geometry", ""}, "bad -geometry \"\""},
        {{"-geometry", "800x600junk"}, "bad -geometry \"800x600junk\""},
        {{"-geometry", "0x400"}, "the width must be 1 to 32767"},
        {{"-geometry", "600x0"}, "the height must be 1 to 32767"},
        {{"-geometry", "40000x400"}, "the width must be 1 to 32767"},
        {{"-geometry", "99999999999x400"}, "too large"},
        {{"-geometry", "0000000000040000x400"}, "the width must be 1 to 32767"},
        {{"-geometry", "00000000000x400"}, "the width must be 1 to 32767"},
        {{"-geometry", "000099999999999x400"}, "too large"},
        {{"-geometry", "+40000+0"}, "a position must be within"},
        {{"-geometry", "600x400", "-geometry", "x0"}, "the height must be"},
        {{"-direct", "-indirect"}, "\"-direct\" and \"-indirect\" cannot both be given"},
        {{"-\x1b[31mred"}, "unknown option \"-\\x1b[31mred\""},
        {{"a\nb"}, "unexpected argument \"a\\nb\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.args));
        const CommandLine line = read(c.args);
        ASSERT_EQ(line.action, CommandLine::Action::refuse);
        EXPECT_EQ(line.problem.rfind("selvane: ", 0), 0u) << line.problem;
        EXPECT_NE(line.problem.find(c.named), std::string::npos) << line.problem;
        EXPECT_NE(line.problem.find("see \"selvane --help\""), std::string::npos) << line.problem;
        EXPECT_EQ(line.problem.find('\n'), std::string::npos) << line.problem;
        EXPECT_EQ(line.problem.find('\x1b'), std::string::npos) << line.problem;
    }
}

TEST(CommandLine, AnswersHelpAndVersionInTheOrderGiven) {
    struct Case {
        std::vector<std::string> args;
        CommandLine::Action action;
    };
    const Case cases[] = {
        {{"--help"}, CommandLine::Action::help},
        {{"-h"}, CommandLine::Action::help},
        {{"--he"}, CommandLine::Action::help},
        {{"--version"}, CommandLine::Action::version},
        {{"--v"}, CommandLine::Action::version},
        {{"-iconic", "--help"}, CommandLine::Action::help},
        {{"--version", "--bogus"}, CommandLine::Action::version},
        {{"--bogus", "--help"}, CommandLine::Action::refuse},
        {{"-geometry", "--help"}, CommandLine::Action::refuse},
        {{}, CommandLine::Action::run},
        {{"--"}, CommandLine::Action::run},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.args));
        EXPECT_EQ(read(c.args).action, c.action);
    }
}

// The program's own switches: --no-sound runs silent, --fps shows the frame-rate line from the
// start (with one dash too, as the screensaver daemon's settings pass it); neither takes a value
// or reaches the toolkit.
TEST(CommandLine, NoSoundAndFpsAreTheProgramsOwnSwitches) {
    struct Case {
        std::vector<std::string> args;
        CommandLine::Action action;
        bool sound;
        bool shown;
    };
    const Case cases[] = {
        {{}, CommandLine::Action::run, true, false},
        {{"--no-sound"}, CommandLine::Action::run, false, false},
        {{"--no"}, CommandLine::Action::run, false, false},
        {{"-iconic", "--no-sound", "-sync"}, CommandLine::Action::run, false, false},
        {{"--no-sound", "--help"}, CommandLine::Action::help, false, false},
        {{"--no-sound=yes"}, CommandLine::Action::refuse, true, false},
        {{"-no-sound"}, CommandLine::Action::refuse, true, false},
        {{"--", "--no-sound"}, CommandLine::Action::refuse, true, false},
        {{"--fps"}, CommandLine::Action::run, true, true},
        {{"--f"}, CommandLine::Action::run, true, true},
        {{"-fps"}, CommandLine::Action::run, true, true},
        {{"-iconic", "--fps", "--fps", "--no-sound"}, CommandLine::Action::run, false, true},
        {{"--fps", "--help"}, CommandLine::Action::help, true, false},
        {{"--fps=1"}, CommandLine::Action::refuse, true, false},
        {{"--", "--fps"}, CommandLine::Action::refuse, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.args));
        const CommandLine line = read(c.args);
        EXPECT_EQ(line.action, c.action) << line.problem;
        if (c.action == CommandLine::Action::run) {
            EXPECT_EQ(line.sound, c.sound);
            EXPECT_EQ(line.showFrameRate, c.shown);
            for (const std::string& option : line.toolkitOptions) {
                EXPECT_NE(option, "--no-sound");
                EXPECT_NE(option, "--fps");
            }
        }
    }
}

TEST(CommandLine, TheToolkitGetsItsOwnOptionsAndNoGeometry) {
    const CommandLine line = read({"-display", ":5", "-iconic", "-geometry", "300x200", "-sync",
                                   "-gldebug", "-direct", "-display", ":7", "--"});
    ASSERT_EQ(line.action, CommandLine::Action::run) << line.problem;
    EXPECT_TRUE(line.displayGiven);
    EXPECT_EQ(line.displayName, ":7");
    const std::vector<std::string> expected{"-iconic", "-sync",    "-gldebug",
                                            "-direct", "-display", ":7"};
    EXPECT_EQ(line.toolkitOptions, expected);
    EXPECT_FALSE(read({}).displayGiven);
}

// The window a command line gives on a screen (1280 x 1024 unless a case says otherwise) with
// a renderer that draws up to 16384 x 16384: the last -geometry counts, parts it leaves out keep
// the default 600x400+100+100, negative offsets count from the far edges, and the size is cut to
// the screen and to what the renderer can draw.
TEST(CommandLine, GeometryPlacesTheWindowAsXDoes) {
    struct Case {
        std::vector<std::string> args;
        WindowPlace place;
        int screenWidth = 1280;
        int screenHeight = 1024;
        int drawable = 16384; // the renderer's largest width and height, 0 when unknown
    };
    const Case cases[] = {
        {{}, {100, 100, 600, 400}},
        {{"-geometry", "900x500+10+10"}, {10, 10, 900, 500}},
        {{"-geometry", "=640X480"}, {100, 100, 640, 480}},
        {{"-geometry", "+50+60"}, {50, 60, 600, 400}},
        {{"-geometry", "700"}, {100, 100, 700, 400}},
        {{"-geometry", "x300"}, {100, 100, 600, 300}},
        {{"-geometry", "-0-0"}, {680, 624, 600, 400}},
        {{"-geometry", "300x200-10+20"}, {970, 20, 300, 200}},
        {{"-geometry", "300x200+20-30"}, {20, 794, 300, 200}},
        {{"-geometry", "+-5+-5"}, {-5, -5, 600, 400}},
        {{"-geometry", "800x600", "-geometry", "+10+10"}, {10, 10, 600, 400}},
        {{"-geometry", "+10+10", "-geometry", "800x600"}, {100, 100, 800, 600}},
        {{"-geometry", "320x240-0-0", "-geometry", "-0-0"}, {680, 624, 600, 400}},
        {{"-geometry", "5000x5000"}, {100, 100, 1280, 1024}},
        {{"-geometry", "5000x300-0+0"}, {0, 0, 1280, 300}},
        // Leading zeros are the number they lead.
        {{"-geometry", "00000000001x1"}, {100, 100, 1, 1}},
        {{"-geometry", "000000000000640x0000000480+0000000007+00000000000"}, {7, 0, 640, 480}},
        {{"-geometry", "-000000000010-000000000000"}, {670, 624, 600, 400}},
        // A screen wider than the renderer draws: the window stops at the renderer's limit, and
        // an offset from the right edge counts from the window's cut width.
        {{"-geometry", "32767x100+0+0"}, {0, 0, 16384, 100}, 32767, 100},
        {{"-geometry", "32767x100-0+0"}, {16383, 0, 16384, 100}, 32767, 100},
        {{"-geometry", "100x30000"}, {100, 100, 100, 16384}, 1280, 32767},
        {{"-geometry", "20000x100"}, {100, 100, 8192, 100}, 32767, 100, 8192},
        {{"-geometry", "20000x100"}, {100, 100, 20000, 100}, 32767, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.args) + "on " + std::to_string(c.screenWidth) + "x" +
                     std::to_string(c.screenHeight));
        const CommandLine line = read(c.args);
        ASSERT_EQ(line.action, CommandLine::Action::run) << line.problem;
        const WindowPlace p =
            placeWindow(line.window, c.screenWidth, c.screenHeight, c.drawable, c.drawable);
        EXPECT_EQ(p.x, c.place.x);
        EXPECT_EQ(p.y, c.place.y);
        EXPECT_EQ(p.width, c.place.width);
        EXPECT_EQ(p.height, c.place.height);
    }
}

// The screensaver options as a daemon or its settings program passes them: what the run is
// asked to draw in, and the frame delay, tour period and look.
TEST(CommandLine, ScreensaverOptionsChooseTheWindowAndTheUnattendedRun) {
    using Target = EmbedRequest::Target;
    struct Case {
        std::vector<std::string> args;
        Target target;
        unsigned long windowId;
        long delay;
        int tour;
        bool fps;
        std::string look;
    };
    const Case cases[] = {
        {{}, Target::ownWindow, 0, -1, 10, false, ""},
        {{"--root"}, Target::root, 0, -1, 10, false, ""},
        {{"-root"}, Target::root, 0, -1, 10, false, ""},
        {{"--window-id", "4194311"}, Target::windowId, 4194311, -1, 10, false, ""},
        {{"-window-id", "0x400007"}, Target::windowId, 0x400007, -1, 10, false, ""},
        {{"--window-id=0X1fffffff"}, Target::windowId, 0x1fffffff, -1, 10, false, ""},
        {{"--root", "--window"}, Target::ownWindow, 0, -1, 10, false, ""},
        {{"--window-id", "12", "--root"}, Target::root, 12, -1, 10, false, ""},
        {{"--root", "--delay", "20000", "--fps"}, Target::root, 0, 20000, 10, true, ""},
        {{"--root", "--delay=0", "--tour", "3"}, Target::root, 0, 0, 3, false, ""},
        {{"-delay", "10000000", "-tour", "3600"}, Target::ownWindow, 0, 10000000, 3600, false, ""},
        {{"--root", "--look", "selvane-altsky"}, Target::root, 0, -1, 10, false, "selvane-altsky"},
        {{"--look=selvane-overcast", "--look", "selvane"},
         Target::ownWindow,
         0,
         -1,
         10,
         false,
         "selvane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.args));
        const CommandLine line = read(c.args);
        ASSERT_EQ(line.action, CommandLine::Action::run) << line.problem;
        EXPECT_EQ(line.embed.target, c.target);
        EXPECT_EQ(line.embed.windowId, c.windowId);
        EXPECT_EQ(line.embed.delayMicroseconds, c.delay);
        EXPECT_EQ(line.embed.tourSeconds, c.tour);
        EXPECT_EQ(line.showFrameRate, c.fps);
        EXPECT_EQ(line.embed.look, c.look);
        // None of them reaches the toolkit.
        EXPECT_TRUE(line.toolkitOptions.empty());
    }
}

TEST(CommandLine, RefusesBadScreensaverValuesNamingThem) {
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    const Case cases[] = {
        {{"--window-id"}, "option \"--window-id\" needs a value"},
        {{"--window-id", "0"}, "bad \"--window-id\" \"0\": expected an X window id"},
        {{"--window-id", "0x"}, "bad \"--window-id\" \"0x\""},
        {{"--window-id", "-5"}, "bad \"--window-id\" \"-5\""},
        {{"--window-id", "12abc"}, "bad \"--window-id\" \"12abc\""},
        {{"--window-id", "0x20000000"}, "bad \"--window-id\" \"0x20000000\""},
        {{"--window-id", "99999999999999999999"}, "bad \"--window-id\""},
        {{"--window-id", " 12"}, "bad \"--window-id\" \" 12\""},
        {{"--delay", "fast"}, "bad \"--delay\" \"fast\": expected microseconds"},
        {{"--delay", "10000001"}, "bad \"--delay\" \"10000001\""},
        {{"--delay", "0x10"}, "bad \"--delay\" \"0x10\""},
        {{"--delay"}, "option \"--delay\" needs a value"},
        {{"--tour", "0"}, "bad \"--tour\" \"0\": expected the seconds"},
        {{"--tour", "3601"}, "bad \"--tour\" \"3601\""},
        {{"--look", "night"}, "bad \"--look\" \"night\": expected selvane,"},
        {{"--root=yes"}, "option \"--root\" takes no value"},
        {{"--fps=1"}, "option \"--fps\" takes no value"},
        {{"--roots"}, "unknown option \"--roots\""},
        {{"--window-i", "5"}, "unknown option \"--window-i\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.args));
        const CommandLine line = read(c.args);
        ASSERT_EQ(line.action, CommandLine::Action::refuse);
        EXPECT_NE(line.problem.find(c.named), std::string::npos) << line.problem;
        EXPECT_NE(line.problem.find("see \"selvane --help\""), std::string::npos) << line.problem;
    }
}

// What the program a --look names is started with: the same command line without the --look.
TEST(CommandLine, ALookPassesOnEverythingButItself) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {{"--root", "--look", "selvane-altsky"}, {"--root"}},
        {{"-look=selvane", "--tour", "5", "--look", "selvane-overcast", "--delay=100"},
         {"--tour", "5", "--delay=100"}},
        {{"-display", "--look", "--look", "selvane", "-geometry", "9x9"},
         {"-display", "--look", "-geometry", "9x9"}},
        {{"--window-id", "0x5", "-look", "selvane", "--"}, {"--window-id", "0x5", "--"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.args));
        std::vector<const char*> argv{"selvane"};
        for (const std::string& a : c.args) {
            argv.push_back(a.c_str());
        }
        ASSERT_EQ(read(c.args).action, CommandLine::Action::run) << read(c.args).problem;
        EXPECT_EQ(argumentsWithoutLook(int(argv.size()), argv.data()), c.kept);
    }
}

// A refusal echoes the argument it names, but a long one only as far as a line holds: cut on a
// character boundary, escaped, with "..." where it was cut.
TEST(CommandLine, RefusalsEchoALineOfALongArgument) {
    struct Case {
        std::vector<std::string> args;
        std::string echoed; // what stands between the quotes
    };
    const std::string a100k(100000, 'a');
    // Two-byte characters from an odd start, so that a cut at a byte count would fall inside
    // one; and control characters, each escaped to four columns.
    std::string accents = "-x";
    std::string accentsEchoed = "-x";
    std::string escapes = "-";
    std::string escapesEchoed = "-";
    for (int i = 0; i < 100; ++i) {
        accents += "\xc3\xa9";
        accentsEchoed += i < 29 ? "\xc3\xa9" : "";
        escapes += "\x1b";
        escapesEchoed += i < 15 ? "\\x1b" : "";
    }
    const Case cases[] = {
        {{"--" + a100k}, "--" + std::string(59, 'a') + "..."},
        {{a100k}, std::string(61, 'a') + "..."},
        {{"-geometry", "1x1" + a100k}, "1x1" + std::string(58, 'a') + "..."},
        {{"-display"}, "-display"},
        {{accents}, accentsEchoed + "..."},
        {{escapes}, escapesEchoed + "..."},
        // Exactly a line's worth is echoed whole.
        {{"-" + std::string(63, 'b')}, "-" + std::string(63, 'b')},
    };
    for (const Case& c : cases) {
        const CommandLine line = read(c.args);
        ASSERT_EQ(line.action, CommandLine::Action::refuse);
        const size_t open = line.problem.find('"');
        const size_t close = line.problem.find('"', open + 1);
        ASSERT_NE(close, std::string::npos) << line.problem;
        EXPECT_EQ(line.problem.substr(open + 1, close - open - 1), c.echoed);
        EXPECT_LT(line.problem.size(), 200u) << line.problem.substr(0, 300);
    }
}

TEST(CommandLine, UsageNamesTheProgramItsImagesAndTheirFolderInShortLines) {
    const std::string usage = usageText("selvane", "/opt/sea/share/selvane");
    for (const char* part :
         {"Usage: selvane ", "niebo1.bmp", "dno2.bmp", "zagiel.bmp", "drewno.bmp", "niebo1nrm.bmp",
          "/opt/sea/share/selvane", "SELVANE_SEED", "-geometry", "-display", "-iconic", "Esc",
          "F11", "--no-sound", "--fps", "  M  ", "-, +", "--  ", "Exit status"}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
    const std::string version = versionText();
    EXPECT_EQ(version.rfind("selvane ", 0), 0u);
    EXPECT_NE(version.find("Expat"), std::string::npos);
    for (const std::string& text : {usage, version}) {
        std::istringstream lines(text);
        for (std::string l; std::getline(lines, l);) {
            EXPECT_LT(l.size(), 80u) << l;
        }
    }
}

TEST(MessageText, EscapesControlCharactersAsC) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"42", "42"},
        {"4\n2", "4\\n2"},
        {"\x1b[2J", "\\x1b[2J"},
        {"a\tb\rc", "a\\tb\\rc"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x7f", "\\x7f"},
        {"say \"hi\" \\", "say \\\"hi\\\" \\\\"},
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},
        {"zag\xc5\xbc"
         "el",
         "zag\xc5\xbc"
         "el"},
        {"\xc2", "\xc2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapedText(c.text), c.shown) << c.shown;
    }
}

// A cut never splits a UTF-8 character: it ends before a sequence that does not fit whole, and
// bytes that are not UTF-8 are characters of one byte.
TEST(MessageText, CutsOnCharacterBoundaries) {
    struct Case {
        std::string text;
        size_t maxBytes;
        size_t cut;
    };
    const Case cases[] = {
        {"selvane", 100, 7},
        {"selvane", 3, 3},
        {"selvane", 0, 0},
        // Two, three and four bytes: a character that does not fit whole is left out.
        {"\xc3\xa9\xc3\xa9", 3, 2},
        {"a\xe2\x82\xac", 3, 1},
        {"a\xe2\x82\xac", 4, 4},
        {"\xf0\x9f\x8c\x8a!", 3, 0},
        {"\xf0\x9f\x8c\x8a!", 5, 5},
        // Not UTF-8: Latin-1 bytes, a sequence cut short at the end, a lead byte without its
        // continuation; each byte is a character.
        {"\xe9\xe9\xe9", 2, 2},
        {"\xc3\xa9\xc3", 3, 3},
        {"\xc3(\xa9", 2, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(characterCut(c.text, c.maxBytes), c.cut)
            << escapedText(c.text) << " in " << c.maxBytes;
    }
}
