// One run's settings around the window: the window a start asks for from the remembered settings
// and the command line, and what the end writes from the window the platform reports.
#include "app/session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "app/platform.h"
#include "app/settings.h"

namespace {

CommandLine withGeometry(const std::string& geometry) {
    CommandLine line;
    line.geometry = geometry;
    return line;
}

} // namespace

TEST(Session, TheWindowIsTheRememberedOneWithTheCommandLineOverIt) {
    struct Case {
        const char* what;
        Settings remembered;
        std::string geometry;
        int x, y, width, height;
        bool fullScreen;
    };
    Settings wide = defaultSettings();
    wide.windowWidth = 900;
    wide.windowHeight = 700;
    wide.windowX = 30;
    wide.windowY = 40;
    Settings full = wide;
    full.fullScreen = 1;
    Settings away = wide;
    away.windowX = 3000;
    const Case cases[] = {
        {"a first start", defaultSettings(), "", 100, 100, 600, 400, false},
        {"remembered", wide, "", 30, 40, 900, 700, false},
        {"a place given", wide, "+10+20", 10, 20, 900, 700, false},
        {"a size given", wide, "300x200", 30, 40, 300, 200, false},
        {"all given", wide, "640x480+0+0", 0, 0, 640, 480, false},
        {"full screen remembered", full, "", 30, 40, 900, 700, true},
        {"full screen, -geometry given", full, "+5+5", 5, 5, 900, 700, false},
        {"a place off this screen", away, "", 100, 100, 900, 700, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings = c.remembered;
        const CommandLine line = withGeometry(c.geometry);
        const WindowRequest r = rememberedWindow(line, 1280, 1024);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
        EXPECT_EQ(fullScreenRemembered(line), c.fullScreen);
    }
    settings = defaultSettings();
}

// The end writes what the platform reports: the window's place and size while windowed, and in
// full screen the place it had before, noted on the way in.
TEST(Session, TheEndWritesTheWindowThePlatformReports) {
    char folder[] = "/tmp/selvane-session-test.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    setenv("XDG_CONFIG_HOME", folder, 1);
    loadSettings("selvane");
    static WindowState reported{true, 70, 80, 640, 480, false};
    platform.windowState = [] { return reported; };
    noteWindowPlace(); // on the way into full screen
    reported = {true, 0, 0, 1280, 1024, true};
    saveAtEnd();
    saveAtEnd(); // every way to end runs it; the file is written once
    const SettingsReading back =
        readSettingsFile(std::string(folder) + "/selvane/settings", "selvane");
    EXPECT_EQ(back.warning, "");
    EXPECT_EQ(back.values.windowX, 70);
    EXPECT_EQ(back.values.windowY, 80);
    EXPECT_EQ(back.values.windowWidth, 640);
    EXPECT_EQ(back.values.windowHeight, 480);
    EXPECT_EQ(back.values.fullScreen, 1);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(std::system((std::string("rm -rf ") + folder).c_str()), 0);
}
