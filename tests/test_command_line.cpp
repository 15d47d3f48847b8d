// The command line the program reads itself: whether -geometry gives a size, and the usage.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CommandLine, GeometryGivesASizeOnlyWithWidthAndHeight) {
    struct Case {
        std::vector<std::string> args;
        bool size;
    };
    const Case cases[] = {
        {{}, false},
        {{"-geometry", "900x500+10+10"}, true},
        {{"-geometry", "300x200"}, true},
        {{"-geometry", "=640X480"}, true},
        {{"-geometry", "+50+60"}, false},
        {{"-geometry", "-0-0"}, false},
        {{"-geometry", "700"}, false},
        {{"-geometry", "700x"}, false},
        {{"-geometry", "x300"}, false},
        {{"-geometry"}, false},
        {{"-display", ":1", "-geometry", "320x240"}, true},
        {{"900x500"}, false},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv{const_cast<char*>("selvane")};
        std::string shown;
        for (const std::string& a : c.args) {
            argv.push_back(const_cast<char*>(a.c_str()));
            shown += a + " ";
        }
        argv.push_back(nullptr);
        SCOPED_TRACE(shown);
        EXPECT_EQ(geometryGivesSize(int(argv.size()) - 1, argv.data()), c.size);
    }
}

TEST(CommandLine, UsageNamesTheProgramItsImagesAndTheirFolder) {
    std::string usage = usageText("selvane", "/opt/sea/share/selvane");
    for (const char* part :
         {"Usage: selvane ", "niebo1.bmp", "dno2.bmp", "zagiel.bmp", "drewno.bmp", "niebo1nrm.bmp",
          "/opt/sea/share/selvane", "SELVANE_SEED", "-geometry", "Esc", "Exit status"}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(versionText().rfind("selvane ", 0), 0u);
}
