// F12's screenshot: the frame read back before the overlays, handed to a writer thread (the only
// other thread; it touches no GL and no World), and the report on standard error and on screen.
#include "app/screenshot.h"

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>

#include "app/user_folders.h"
#include "render/free_camera.h"
#include "render/notice_draw.h"
#include "world/message_text.h"
#include "world/world.h"

#ifndef SELVANE_VERSION
#define SELVANE_VERSION "unknown"
#endif

namespace {

// The notice stays for some seconds and some frames both, so that it is seen on a machine that
// draws a frame a second too.
constexpr auto noticeShown = std::chrono::seconds(4);
constexpr int noticeFrames = 30;
constexpr size_t noticeLongest = 90; // characters on screen

bool requested = false;

// The writer's result, handed over under the lock.
std::thread writer;
std::mutex handOver;
bool written = false;
ScreenshotSaved writerResult;

std::string notice;
std::chrono::steady_clock::time_point noticeUntil;
int noticeFramesLeft = 0;

// The executable's file name, whatever name started it, so that the three programs' pictures
// say which one took them.
const std::string& programName() {
    static const std::string name = [] {
        std::error_code ec;
        std::string found = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
        return ec || found.empty() ? std::string(program_invocation_short_name) : found;
    }();
    return name;
}

std::string threeNumbers(const Vec3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "%.4f,%.4f,%.4f", v.x, v.y, v.z);
    return text;
}

std::string isoTime(const std::tm& t) {
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &t);
    return text;
}

// What the window can show: ASCII only (the bitmap font has no other letters), the home folder
// as ~, and a long path cut at its start, where it matters least.
std::string noticeText(const ScreenshotSaved& saved) {
    std::string text;
    if (saved.problem.empty()) {
        std::string path = saved.path;
        const std::string home = homeFolder();
        if (!home.empty() && path.compare(0, home.size() + 1, home + "/") == 0) {
            path = "~" + path.substr(home.size());
        }
        text = "Screenshot saved: " + path;
    } else {
        text = "Screenshot not saved: " + saved.problem;
    }
    for (char& c : text) {
        c = (c < ' ' || static_cast<unsigned char>(c) > '~') ? '?' : c;
    }
    if (text.size() > noticeLongest) {
        text = "..." + text.substr(text.size() - noticeLongest + 3);
    }
    return text;
}

void report(const ScreenshotSaved& saved) {
    std::fprintf(stderr, "%s\n", screenshotReport(program_invocation_short_name, saved).c_str());
    notice = noticeText(saved);
    noticeUntil = std::chrono::steady_clock::now() + noticeShown;
    noticeFramesLeft = noticeFrames;
}

void waitForWriter() {
    if (!writer.joinable()) {
        return;
    }
    writer.join();
    report(writerResult);
    written = false;
}

} // namespace

void requestScreenshot() {
    requested = true;
}

ScreenshotPicture readScreenshotPicture() {
    const World& w = world;
    ScreenshotPicture picture;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    picture.width = viewport[2];
    picture.height = viewport[3];
    picture.rgb.resize(size_t(picture.width > 0 ? picture.width : 0) *
                       size_t(picture.height > 0 ? picture.height : 0) * 3);
    if (!picture.rgb.empty()) {
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
        glReadPixels(viewport[0], viewport[1], picture.width, picture.height, GL_RGB,
                     GL_UNSIGNED_BYTE, picture.rgb.data());
        glPopClientAttrib();
    }
    const CameraView view = activeCameraView(w);
    const std::string camera =
        freeCamera.active != 0 ? "free" : "key " + std::to_string(w.cameraMode + 1);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    picture.text = {
        {"Software", programName() + " " + SELVANE_VERSION},
        {"Seed", std::to_string(w.worldSeed)},
        {"Camera",
         camera + "; eye " + threeNumbers(view.eye) + "; target " + threeNumbers(view.target)},
        {"Tick", std::to_string(w.frameCount)},
        {"Creation Time", isoTime(local)},
    };
    return picture;
}

std::string screenshotReport(const std::string& program, const ScreenshotSaved& saved) {
    if (saved.problem.empty()) {
        return program + ": screenshot saved: \"" + escapedText(saved.path) + "\"";
    }
    // The reason quotes its paths escaped already.
    return program + ": screenshot not saved: " + saved.problem;
}

void takeRequestedScreenshot() {
    if (!requested) {
        return;
    }
    requested = false;
    // One picture is written at a time; a second key press while the first is still being
    // written waits for it here.
    waitForWriter();
    ScreenshotPicture picture = readScreenshotPicture();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string program = programName();
    writer = std::thread([picture = std::move(picture), local, program] {
        const std::string folder = picturesFolder();
        const ScreenshotSaved saved =
            folder.empty() ? ScreenshotSaved{"", "no pictures folder (HOME is not set)"}
                           : saveScreenshot(picture, folder + "/selvane", program, local);
        const std::lock_guard<std::mutex> lock(handOver);
        writerResult = saved;
        written = true;
    });
}

void followScreenshots() {
    bool ended = false;
    {
        const std::lock_guard<std::mutex> lock(handOver);
        ended = written;
    }
    if (ended) {
        waitForWriter();
    }
}

void finishScreenshots() {
    waitForWriter();
}

void drawScreenshotNotice() {
    if (notice.empty()) {
        return;
    }
    if (noticeFramesLeft <= 0 && std::chrono::steady_clock::now() >= noticeUntil) {
        notice.clear();
        return;
    }
    --noticeFramesLeft;
    drawNotice(notice.c_str());
}
