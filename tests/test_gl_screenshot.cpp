// F12 in a real frame: the file holds exactly the frame the scene drew, with the seed, camera and
// tick of the world it shows; the notice over the next frames changes no state the scene relies
// on and stays out of the screenshot.
#include <cstdint>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/frame_draw.h"
#include "app/screenshot.h"
#include "gen/world_build.h"
#include "gl_context.h"
#include "png_read.h"
#include "render/notice_draw.h"
#include "sim/tick.h"
#include "world/world.h"

namespace {

constexpr int width = 600;
constexpr int height = 400;

// A home of the test's own, with a user-dirs.dirs naming its pictures folder.
struct PrivateHome {
    std::string path;
    PrivateHome() {
        char pattern[] = "/tmp/selvane-gl-screenshot.XXXXXX";
        path = mkdtemp(pattern);
        setenv("HOME", path.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (path + "/cfg").c_str(), 1);
        unsetenv("XDG_PICTURES_DIR");
        EXPECT_EQ(std::system(("mkdir -p '" + path + "/cfg'").c_str()), 0);
        std::ofstream(path + "/cfg/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
    }
    ~PrivateHome() {
        EXPECT_EQ(std::system(("rm -rf '" + path + "'").c_str()), 0);
    }
};

std::vector<uint8_t> rgbTopFirst(const std::vector<uint8_t>& rgbaBottomFirst) {
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* from = &rgbaBottomFirst[(size_t(height - 1 - y) * width + x) * 4];
            uint8_t* to = &rgb[(size_t(y) * width + x) * 3];
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    return rgb;
}

// The path named in a report line: selvane: screenshot saved: "PATH".
std::string reportedPath(const std::string& err) {
    const std::string mark = "screenshot saved: \"";
    const size_t at = err.find(mark);
    if (at == std::string::npos) {
        return "";
    }
    const size_t start = at + mark.size();
    return err.substr(start, err.find('"', start) - start);
}

} // namespace

TEST(GlScreenshot, TheFileHoldsTheFrameAndItsWorld) {
    ensureGlContext();
    PrivateHome home;
    setenv("SELVANE_SEED", "424242", 1);
    buildWorld();
    unsetenv("SELVANE_SEED");
    for (int t = 0; t < 37; ++t) {
        stepSimulation();
    }
    world.cameraMode = 5;

    requestScreenshot();
    drawFrame();
    const std::vector<uint8_t> frame = readFrame(width, height);
    testing::internal::CaptureStderr();
    finishScreenshots();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string path = reportedPath(err);
    ASSERT_EQ(path.rfind(home.path + "/Fotos/selvane/", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;

    const PngRead png = readPng(path);
    ASSERT_TRUE(png.ok) << path;
    ASSERT_EQ(png.width, width);
    ASSERT_EQ(png.height, height);
    EXPECT_TRUE(png.rgb == rgbTopFirst(frame)) << "the file's pixels are the frame's";
    EXPECT_EQ(png.text.at("Seed"), "424242");
    EXPECT_EQ(png.text.at("Tick"), "37");
    EXPECT_EQ(png.text.at("Camera").rfind("key 6; eye ", 0), 0u) << png.text.at("Camera");
    EXPECT_NE(png.text.at("Software").find(' '), std::string::npos);

    // The next frames carry the notice in the lower left corner, and only there.
    drawFrame();
    const std::vector<uint8_t> withNotice = readFrame(width, height);
    int outside = 0;
    int inside = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = (size_t(y) * width + x) * 4;
            const bool differs = frame[i] != withNotice[i] || frame[i + 1] != withNotice[i + 1] ||
                                 frame[i + 2] != withNotice[i + 2];
            (y < 40 ? inside : outside) += differs ? 1 : 0;
        }
    }
    EXPECT_EQ(outside, 0) << "the same world and tick draw the same frame above the notice";
    EXPECT_GT(inside, 1000) << "the notice shows";
}

TEST(GlScreenshot, TheNoticeLeavesTheStateAsItFoundIt) {
    ensureGlContext();
    buildWorld();
    ASSERT_EQ(stateDisciplineViolations(), "");
    const StackDepths before = stackDepths();
    GLfloat colour[4] = {0.3f, 0.2f, 0.1f, 0.5f};
    glColor4fv(colour);
    drawNotice("Screenshot saved: ~/Pictures/selvane/selvane-2026-12-19_05-51-18.png");
    EXPECT_EQ(stateDisciplineViolations(), "");
    EXPECT_TRUE(stackDepths() == before);
    EXPECT_EQ(glErrorNow(), 0u);
    GLfloat after[4] = {0, 0, 0, 0};
    glGetFloatv(GL_CURRENT_COLOR, after);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(after[i], colour[i]);
    }
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    // Nothing is left queued for the driver to compile at exit, when its compiler is gone.
    glFinish();
}
