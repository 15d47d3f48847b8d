// Screenshot files as a user finds them: a PNG any reader opens, with its pixels and text, under
// a name that never overwrites, and nothing at all when the folder or the disk refuses it.
#include "app/screenshot_file.h"

#include <cstdint>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "png_read.h"
#include "tiny_disks.h"

namespace {

struct Scratch {
    std::string path;
    Scratch() {
        char pattern[] = "/tmp/selvane-screenshot-test.XXXXXX";
        path = mkdtemp(pattern);
    }
    ~Scratch() {
        const std::string command = "rm -rf '" + path + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
};

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    return names;
}

// A picture whose every pixel differs from its neighbours, rows bottom first as GL gives them.
ScreenshotPicture pattern(int width, int height) {
    ScreenshotPicture p;
    p.width = width;
    p.height = height;
    p.rgb.resize(size_t(width) * height * 3);
    for (size_t i = 0; i < p.rgb.size(); ++i) {
        p.rgb[i] = uint8_t((i * 7 + i / 3) & 0xff);
    }
    p.text = {
        {"Software", "selvane 1.0"}, {"Seed", "4294967295"}, {"Camera", "key 2"}, {"Tick", "1234"}};
    return p;
}

std::tm someTime() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 9;
    t.tm_hour = 5;
    t.tm_min = 8;
    t.tm_sec = 7;
    return t;
}

} // namespace

TEST(ScreenshotFile, PngHoldsThePixelsTopRowFirstAndTheText) {
    Scratch scratch;
    const ScreenshotPicture picture = pattern(37, 11);
    const ScreenshotSaved saved =
        saveScreenshot(picture, scratch.path + "/a/selvane", "selvane", someTime());
    ASSERT_EQ(saved.problem, "");
    EXPECT_EQ(saved.path, scratch.path + "/a/selvane/selvane-2026-12-09_05-08-07.png");
    const PngRead back = readPng(saved.path);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 11);
    for (int y = 0; y < 11; ++y) {
        const uint8_t* glRow = picture.rgb.data() + size_t(10 - y) * 37 * 3;
        ASSERT_EQ(std::memcmp(back.rgb.data() + size_t(y) * 37 * 3, glRow, 37 * 3), 0) << y;
    }
    for (const auto& [key, text] : picture.text) {
        EXPECT_EQ(back.text.at(key), text) << key;
    }
    // identify, as a user's viewer would, opens it too.
    const std::string command = "identify -format '%wx%h' '" + saved.path + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(ScreenshotFile, ANameTakenByAnythingIsPassedOverNeverTouched) {
    Scratch scratch;
    const std::tm t = someTime();
    const std::string folder = scratch.path;
    EXPECT_EQ(screenshotName("selvane", t, 0), "selvane-2026-12-09_05-08-07.png");
    EXPECT_EQ(screenshotName("selvane-altsky", t, 1), "selvane-altsky-2026-12-09_05-08-07-2.png");
    // The first three names: a file, a FIFO, a folder.
    std::ofstream(folder + "/" + screenshotName("selvane", t, 0)) << "mine";
    ASSERT_EQ(mkfifo((folder + "/" + screenshotName("selvane", t, 1)).c_str(), 0600), 0);
    ASSERT_EQ(mkdir((folder + "/" + screenshotName("selvane", t, 2)).c_str(), 0700), 0);
    const ScreenshotSaved saved = saveScreenshot(pattern(4, 4), folder, "selvane", t);
    EXPECT_EQ(saved.problem, "");
    EXPECT_EQ(saved.path, folder + "/" + screenshotName("selvane", t, 3));
    std::ifstream mine(folder + "/" + screenshotName("selvane", t, 0));
    std::string kept;
    mine >> kept;
    EXPECT_EQ(kept, "mine");
    EXPECT_EQ(namesIn(folder).size(), 4u) << "no temporary file is left";
}

TEST(ScreenshotFile, AFolderThatRefusesGivesAReasonAndLeavesNothing) {
    Scratch scratch;
    const std::string file = scratch.path + "/file";
    std::ofstream(file) << "x";
    const std::string fifo = scratch.path + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string folder;
        std::string named;
    };
    const Case cases[] = {
        {file, "is not a folder"},
        {fifo, "is not a folder"},
        {file + "/selvane", "/file\" is not a folder"},
        {"/proc/self/selvane", "cannot make"},
        {"", "no pictures folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const ScreenshotSaved saved =
            saveScreenshot(pattern(8, 8), c.folder, "selvane", someTime());
        EXPECT_EQ(saved.path, "");
        EXPECT_NE(saved.problem.find(c.named), std::string::npos) << saved.problem;
        EXPECT_EQ(saved.problem.find('\n'), std::string::npos);
    }
    EXPECT_EQ(namesIn(scratch.path).size(), 2u);
}

// A full disk and a read-only one, on tiny file systems of the test's own in a private mount
// namespace of a child process. Needs the right to mount; skipped otherwise.
TEST(ScreenshotFile, AFullOrReadOnlyDiskLeavesNoPartialFile) {
    Scratch scratch;
    const std::string full = scratch.path + "/full";
    const std::string readOnly = scratch.path + "/read-only";
    ASSERT_EQ(mkdir(full.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(readOnly.c_str(), 0700), 0);
    const int failed = withTinyDisks({{full, false}, {readOnly, true}}, [&] {
        int failures = 0;
        // Noise does not compress: 300 x 300 pixels are far more than 16 kB.
        ScreenshotPicture big = pattern(300, 300);
        unsigned state = 1;
        for (uint8_t& b : big.rgb) {
            state = state * 1103515245u + 12345u;
            b = uint8_t(state >> 24);
        }
        const ScreenshotSaved onFull = saveScreenshot(big, full, "selvane", someTime());
        failures += onFull.problem.find(std::strerror(ENOSPC)) == std::string::npos;
        failures += !namesIn(full).empty();
        const ScreenshotSaved onReadOnly =
            saveScreenshot(big, readOnly + "/selvane", "selvane", someTime());
        failures += onReadOnly.problem.find(std::strerror(EROFS)) == std::string::npos;
        const ScreenshotSaved inReadOnly = saveScreenshot(big, readOnly, "selvane", someTime());
        failures += inReadOnly.problem.find(std::strerror(EROFS)) == std::string::npos;
        failures += !namesIn(readOnly).empty();
        // The disk that was full takes a small picture afterwards.
        failures += !saveScreenshot(pattern(2, 2), full, "selvane", someTime()).problem.empty();
        return failures;
    });
    if (failed == noPrivateMounts) {
        GTEST_SKIP() << "no private mounts here";
    }
    EXPECT_EQ(failed, 0) << "checks that failed";
}
