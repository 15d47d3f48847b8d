// Frame benchmark: whole frames (displayScene through glFinish and the swap) on the GL renderer
// of the display, at a chosen window size, for several camera modes on a seeded world, side by
// side with the same frames drawn by the literal immediate-mode reference. Prints medians.
#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/frame_draw.h"
#include "app/glut_window.h"
#include "app/os_process.h"
#include "bench/literal_scene.h"
#include "gen/world_build.h"
#include "render/boat_draw.h"
#include "render/compass_draw.h"
#include "render/shell_draw.h"
#include "render/sky_draw.h"
#include "render/tree_draw.h"
#include "render/view_volume.h"
#include "render/water_draw.h"
#include "sim/shells.h"
#include "sim/tick.h"
#include "world/world.h"

namespace {

struct Options {
    int width = 600;
    int height = 400;
    int frames = 60;
    int warmup = 5;
    std::vector<int> modes = {0, 1, 4, 8};
    const char* seed = "20261218";
    bool steps = false;       // also time each drawing step on its own, with glFinish after it
    bool plainMalloc = false; // leave the allocator's settings as they are, to measure them
};

std::vector<int> parseModes(const char* text) {
    std::vector<int> modes;
    for (const char* p = text; *p;) {
        char* end = nullptr;
        long m = std::strtol(p, &end, 10);
        if (end == p || m < 0 || m > 8) {
            std::fprintf(stderr, "bench_frame: bad camera mode list \"%s\"\n", text);
            std::exit(2);
        }
        modes.push_back(int(m));
        p = *end == ',' ? end + 1 : end;
    }
    return modes;
}

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "bench_frame: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--size") {
            if (std::sscanf(value(), "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 ||
                o.height <= 0) {
                std::fprintf(stderr, "bench_frame: --size wants WIDTHxHEIGHT\n");
                std::exit(2);
            }
        } else if (a == "--frames") {
            o.frames = std::max(1, std::atoi(value()));
        } else if (a == "--modes") {
            o.modes = parseModes(value());
        } else if (a == "--seed") {
            o.seed = value();
        } else if (a == "--steps") {
            o.steps = true;
        } else if (a == "--plain-malloc") {
            o.plainMalloc = true;
        } else {
            std::fprintf(stderr, "usage: bench_frame [--size WxH] [--frames N] [--modes 0,1,4,8] "
                                 "[--seed S] [--steps] [--plain-malloc]\n");
            std::exit(2);
        }
    }
    return o;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The world every run starts from: built once (textures and tree list included), then restored
// by copy so that the program and the reference draw exactly the same sequence of states.
World start;

struct Medians {
    double program; // ms
    double literal; // ms
};

// Program and reference frames alternate, each drawing the same state after the same tick, so
// that both meet the same load on the machine.
Medians runFrames(const Options& o, int mode) {
    world = start;
    world.cameraMode = mode;
    std::vector<double> times[2];
    for (int f = 0; f < o.warmup + o.frames; ++f) {
        stepSimulation();
        for (int side = 0; side < 2; ++side) {
            auto t0 = std::chrono::steady_clock::now();
            (side == 0 ? displayScene : displayLiteralScene)();
            auto t1 = std::chrono::steady_clock::now();
            glutMainLoopEvent();
            if (f >= o.warmup) {
                times[side].push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            }
        }
    }
    return {median(times[0]), median(times[1])};
}

// The frame's steps one by one, each finished before the next, so that each one's own cost shows
// (without the overlap of submission and rasterisation that a whole frame has).
struct Step {
    const char* name;
    void (*program)();
    void (*literal)();
};

void drawNormalsWhenOn() {
    if (world.showNormals == 1) {
        drawNormals();
    }
}

const Step frameSteps[] = {
    {"camera, clear, lights", beginFrame, beginFrame},
    {"sky, sun, terrain", drawSkyAndSun, literalDrawSkyAndSun},
    {"trees", drawTrees, drawTrees},
    {"fleet", drawFleet, drawFleet},
    {"shells", drawShells, drawShells},
    {"border markers", drawBorderMarkers, drawBorderMarkers},
    {"water", drawWater, literalDrawWater},
    {"normals", drawNormalsWhenOn, drawNormalsWhenOn},
    {"compass", drawCompass, drawCompass},
    {"swap", glutSwapBuffers, glutSwapBuffers},
};
constexpr int stepCount = sizeof frameSteps / sizeof frameSteps[0];

void runSteps(const Options& o, int mode) {
    std::vector<double> times[stepCount][2];
    for (int side = 0; side < 2; ++side) {
        world = start;
        world.cameraMode = mode;
        // The reference draws every object, as in its whole frame.
        cullHiddenGeometry = side == 0;
        for (int f = 0; f < o.warmup + o.frames; ++f) {
            stepSimulation();
            for (int s = 0; s < stepCount; ++s) {
                auto t0 = std::chrono::steady_clock::now();
                (side == 0 ? frameSteps[s].program : frameSteps[s].literal)();
                glFinish();
                auto t1 = std::chrono::steady_clock::now();
                if (f >= o.warmup) {
                    times[s][side].push_back(
                        std::chrono::duration<double, std::milli>(t1 - t0).count());
                }
            }
            glutMainLoopEvent();
        }
    }
    cullHiddenGeometry = true;
    for (int s = 0; s < stepCount; ++s) {
        std::printf("  %-22s %12.2f %12.2f\n", frameSteps[s].name, median(times[s][0]),
                    median(times[s][1]));
    }
}

} // namespace

int main(int argc, char** argv) {
    Options o = parseOptions(argc, argv);
    if (!o.plainMalloc) {
        keepLargeAllocations();
    }
    setenv("SELVANE_SEED", o.seed, 1);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(o.width, o.height);
    glutInitWindowPosition(0, 0);
    glutCreateWindow("selvane-bench");
    glutDisplayFunc([] {});
    buildWorld();
    onReshape(o.width, o.height);
    glutMainLoopEvent();

    // A lived-in sea: some ticks of ripples and boats, and a few shells in the air.
    for (int t = 0; t < 300; ++t) {
        stepSimulation();
        if (t % 40 == 0) {
            fireSelectedBoatGun();
        }
    }
    start = world;

    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::printf("renderer: %s\nwindow: %dx%d, %d frames per median\n", renderer ? renderer : "?",
                o.width, o.height, o.frames);
    std::printf("%-10s %12s %12s %8s\n", "mode (key)", "program ms", "literal ms", "ratio");
    for (int mode : o.modes) {
        const Medians m = runFrames(o, mode);
        std::printf("%d (%d)%6s %12.2f %12.2f %8.2f\n", mode, mode + 1, "", m.program, m.literal,
                    m.program / m.literal);
        if (o.steps) {
            runSteps(o, mode);
        }
    }
    return 0;
}
