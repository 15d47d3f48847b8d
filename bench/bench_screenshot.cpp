// Screenshot benchmark: at a chosen window size, the time of a plain frame, of the frame in which
// F12's picture is read back and handed to the writer thread, of the frame drawn while that
// thread encodes and writes, and of the writing itself; medians, with the load average.
#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/frame_draw.h"
#include "app/glut_window.h"
#include "app/os_process.h"
#include "app/screenshot.h"
#include "gen/world_build.h"
#include "sim/tick.h"
#include "world/world.h"

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

} // namespace

int main(int argc, char** argv) {
    int width = 600;
    int height = 400;
    int frames = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--size" && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) {
            continue;
        }
        if (a == "--frames") {
            frames = std::max(1, std::atoi(argv[i + 1]));
            continue;
        }
        std::fprintf(stderr, "usage: bench_screenshot [--size WxH] [--frames N]\n");
        return 2;
    }
    // The pictures go to a folder of the benchmark's own, removed at the end.
    char folder[] = "/tmp/selvane-bench-screenshot.XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return 1;
    }
    setenv("HOME", folder, 1);
    setenv("XDG_CONFIG_HOME", folder, 1);
    unsetenv("XDG_PICTURES_DIR");
    setenv("SELVANE_SEED", "20261218", 1);
    keepLargeAllocations();
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    glutInitWindowPosition(0, 0);
    glutCreateWindow("selvane-bench");
    glutDisplayFunc(displayScene);
    buildWorld();
    onReshape(width, height);
    world.cameraMode = 1;
    std::vector<double> plain, reading, taking, whileWriting, writing;
    // The screenshots' reports go to standard error; the figures go to standard output.
    if (std::freopen("/dev/null", "w", stderr) == nullptr) {
        return 1;
    }
    for (int f = 0; f < frames + 2; ++f) {
        stepSimulation();
        auto t0 = std::chrono::steady_clock::now();
        displayScene();
        const double a = since(t0);
        // The read-back alone, of the frame just drawn.
        t0 = std::chrono::steady_clock::now();
        readScreenshotPicture();
        const double r = since(t0);
        glutMainLoopEvent();
        stepSimulation();
        requestScreenshot();
        t0 = std::chrono::steady_clock::now();
        displayScene();
        const double b = since(t0);
        const auto written = std::chrono::steady_clock::now();
        glutMainLoopEvent();
        stepSimulation();
        t0 = std::chrono::steady_clock::now();
        displayScene();
        const double c = since(t0);
        finishScreenshots();
        const double d = since(written);
        if (f >= 2) {
            plain.push_back(a);
            reading.push_back(r);
            taking.push_back(b);
            whileWriting.push_back(c);
            writing.push_back(d);
        }
    }
    std::printf("%dx%d: plain frame %.1f ms, reading it back %.1f ms, frame taking the screenshot "
                "%.1f ms, frame while it is written %.1f ms, writing on its own thread %.1f ms "
                "(medians of %d; load %s)\n",
                width, height, median(plain), median(reading), median(taking), median(whileWriting),
                median(writing), frames, loadAverage().c_str());
    const std::string remove = std::string("rm -rf '") + folder + "'";
    return std::system(remove.c_str()) == 0 ? 0 : 1;
}
