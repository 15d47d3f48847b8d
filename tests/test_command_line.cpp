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

TEST(CommandLine, FpsShowsTheFrameRateFromTheStartAndTakesNoValue) {
    struct Case {
        std::vector<std::string> args;
        CommandLine::Action action;
        bool shown;
    };
    const Case cases[] = {
        {{}, CommandLine::Action::run, false},
        {{"--fps"}, CommandLine::Action::run, true},
        {{"--f"}, CommandLine::Action::run, true},
        {{"-iconic", "--fps", "--fps"}, CommandLine::Action::run, true},
        {{"--fps", "--help"}, CommandLine::Action::help, false},
        {{"--fps=1"}, CommandLine::Action::refuse, false},
        {{"-fps"}, CommandLine::Action::refuse, false},
        {{"--", "--fps"}, CommandLine::Action::refuse, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.args));
        const CommandLine line = read(c.args);
        EXPECT_EQ(line.action, c.action) << line.problem;
        if (c.action == CommandLine::Action::run) {
            EXPECT_EQ(line.showFrameRate, c.shown);
            EXPECT_TRUE(line.toolkitOptions.empty() || line.toolkitOptions[0] != "--fps");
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

// The window a command line gives on a 1280 x 1024 screen: the last -geometry counts, parts it
// leaves out keep the default 600x400+100+100, negative offsets count from the far edges.
TEST(CommandLine, GeometryPlacesTheWindowAsXDoes) {
    struct Case {
        std::vector<std::string> args;
        WindowPlace place;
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.args));
        const CommandLine line = read(c.args);
        ASSERT_EQ(line.action, CommandLine::Action::run) << line.problem;
        const WindowPlace p = placeWindow(line.window, 1280, 1024);
        EXPECT_EQ(p.x, c.place.x);
        EXPECT_EQ(p.y, c.place.y);
        EXPECT_EQ(p.width, c.place.width);
        EXPECT_EQ(p.height, c.place.height);
    }
}

TEST(CommandLine, UsageNamesTheProgramItsImagesAndTheirFolderInShortLines) {
    const std::string usage = usageText("selvane", "/opt/sea/share/selvane");
    for (const char* part :
         {"Usage: selvane ", "niebo1.bmp", "dno2.bmp", "zagiel.bmp", "drewno.bmp", "niebo1nrm.bmp",
          "/opt/sea/share/selvane", "SELVANE_SEED", "-geometry", "-display", "-iconic", "Esc",
          "F11", "--fps", "--  ", "Exit status"}) {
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
