// Frame and tick cost with the sound on or off: the program's own tick (with the looks at the
// shells around it) and whole frames (displayScene, whose listener and engines follow the view),
// on a seeded world with shells fired now and then. Run it with "on" and "off" alternately, on
// the same machine, to compare; the sound plays into whatever device the audio library opens
// (ALSOFT_DRIVERS=null keeps it silent). Prints medians.
#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/frame_draw.h"
#include "app/glut_window.h"
#include "app/os_process.h"
#include "gen/world_build.h"
#include "render/free_camera.h"
#include "sim/shells.h"
#include "sim/tick.h"
#include "sound/sound.h"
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

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "on") != 0 && std::strcmp(argv[1], "off") != 0)) {
        std::fprintf(stderr, "usage: bench_sound on|off [FRAMES]\n");
        return 2;
    }
    const bool sound = std::strcmp(argv[1], "on") == 0;
    const int frames = argc > 2 ? std::max(10, std::atoi(argv[2])) : 300;
    keepLargeAllocations();
    setenv("SELVANE_SEED", "20261219", 1);
    int toolkitArgc = 1;
    glutInit(&toolkitArgc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(600, 400);
    glutInitWindowPosition(0, 0);
    glutCreateWindow("selvane-bench");
    glutDisplayFunc([] {});
    buildWorld();
    onReshape(600, 400);
    glutMainLoopEvent();
    if (sound) {
        startSound("bench_sound");
        if (soundState() != SoundState::Playing) {
            std::fprintf(stderr, "bench_sound: the sound did not start\n");
            return 1;
        }
    }
    // The chase camera high: the listener moves with boat 0 and the shells fall near it.
    world.cameraMode = 5;
    std::vector<double> ticks;
    std::vector<double> shown;
    std::vector<double> ownTick;  // the sound's looks at the shells and its voices started
    std::vector<double> ownFrame; // the listener, the engines and the device check once more
    for (int f = 0; f < frames; ++f) {
        if (f % 25 == 0) {
            fireSelectedBoatGun();
        }
        auto t0 = std::chrono::steady_clock::now();
        soundBeforeTick();
        const double before = since(t0);
        stepSimulation();
        const auto t1 = std::chrono::steady_clock::now();
        soundAfterTick();
        ticks.push_back(since(t0));
        ownTick.push_back(before + since(t1));
        t0 = std::chrono::steady_clock::now();
        displayScene();
        shown.push_back(since(t0));
        t0 = std::chrono::steady_clock::now();
        soundFrame(activeCameraView(world));
        ownFrame.push_back(since(t0));
        glutMainLoopEvent();
    }
    std::printf("sound %-3s  tick %.3f ms  frame %.2f ms  sound's own %.1f us a tick, %.1f us a "
                "frame  (medians of %d)\n",
                argv[1], median(ticks), median(shown), 1000.0 * median(ownTick),
                1000.0 * median(ownFrame), frames);
    return 0;
}
