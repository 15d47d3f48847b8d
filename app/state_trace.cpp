// The opt-in trace of the World after key and mouse events and ticks. Reads, changes nothing.
#include "app/state_trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/mouse.h"
#include "app/pause.h"
#include "render/free_camera.h"
#include "world/world.h"

namespace {

bool traceWanted() {
    const char* text = std::getenv("SELVANE_TRACE");
    return text != nullptr && text[0] != '\0' && std::strcmp(text, "0") != 0;
}

} // namespace

void traceState(const char* event, int code) {
    static const bool on = traceWanted();
    if (!on) {
        return;
    }
    const World& w = world;
    const Boat& b = w.boats[w.selectedBoat];
    int shells = 0;
    for (int s = 0; s < w.shellSlots; ++s) {
        shells += w.shells[s].active != 0 ? 1 : 0;
    }
    // The held keys as a list of keyState entries, "-" when none is set.
    char held[keyStateSize * 4 + 2] = "-";
    int length = 0;
    for (int k = 0; k < keyStateSize; ++k) {
        if (w.keyState[k] != 0) {
            length += std::snprintf(held + length, sizeof held - length, "%s%d",
                                    length == 0 ? "" : ",", k);
        }
    }
    // The view on screen, the free camera's orbit, and the cell of the last click's ripple with
    // its height now ("-" before any).
    const CameraView v = activeCameraView(w);
    const FreeCamera& f = freeCamera;
    const MouseState& m = mouseState;
    char ripple[64] = "-";
    if (m.ripples > 0) {
        std::snprintf(ripple, sizeof ripple, "%d,%d,%.3f", m.rippleRow, m.rippleColumn,
                      w.waterGrid[m.rippleRow][m.rippleColumn].height);
    }
    std::fprintf(stderr,
                 "selvane: trace tick=%d event=%s:%d camera=%d normals=%d kind=%d scale=%.2f "
                 "shells=%d turn=%.2f gunYaw=%.0f gunPitch=%.0f held=%s free=%d "
                 "eye=%.4f,%.4f,%.4f target=%.4f,%.4f,%.4f orbit=%.3f,%.3f,%.4f ripples=%d "
                 "ripple=%s%s\n",
                 w.frameCount, event, code, w.cameraMode, w.showNormals, int(b.kind), b.scale,
                 shells, b.turnRate, b.gunYaw, b.gunPitch, held, f.active, v.eye.x, v.eye.y,
                 v.eye.z, v.target.x, v.target.y, v.target.z, f.yaw, f.pitch, f.distance, m.ripples,
                 ripple, pauseState.paused != 0 ? " paused=1" : "");
}
