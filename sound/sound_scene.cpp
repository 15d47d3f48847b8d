// The listener from the view and the motorboats that get an engine voice. Reads the World only;
// no audio library here.
#include "sound/sound_scene.h"

#include <cmath>

#include "sound/shell_sounds.h"

namespace {

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double length(const Vec3& v) {
    return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
}

EngineVoice voiceFor(const World& w, int index, float loudness) {
    const Boat& b = w.boats[index];
    const float share = std::fmin(std::fmax(b.speed / kindParams[Motorboat].maxSpeed, 0.0f), 1.0f);
    // A capsized boat's engine has stopped.
    const bool running = std::fabs(b.roll) <= 90.0f;
    return {index, worldPlace(w, b.x, b.y, b.z), 0.6f + 0.9f * share,
            running ? loudness * (0.25f + 0.75f * share) : 0.0f};
}

} // namespace

Listener listenerFrom(const CameraView& view) {
    Listener l{view.eye, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}, view.underwater};
    Vec3 f{view.target.x - view.eye.x, view.target.y - view.eye.y, view.target.z - view.eye.z};
    const double fl = length(f);
    if (fl > 1e-6) {
        l.forward = {float(f.x / fl), float(f.y / fl), float(f.z / fl)};
    }
    // Up is world up leaned back by the view's pitch; looking straight down, the view's top
    // is taken to be -z.
    const Vec3 right = cross(l.forward, {0.0f, 1.0f, 0.0f});
    if (length(right) > 1e-6) {
        Vec3 up = cross(right, l.forward);
        normalize(up);
        l.up = up;
    } else {
        l.up = {0.0f, 0.0f, -1.0f};
    }
    return l;
}

void pickEngines(const World& w, const Vec3& listener, EngineVoice voices[engineVoiceCount]) {
    for (int v = 0; v < engineVoiceCount; ++v) {
        voices[v] = {-1, listener, 1.0f, 0.0f};
    }
    const int selected = w.selectedBoat;
    if (selected >= 0 && w.boats[selected].kind == Motorboat) {
        voices[0] = voiceFor(w, selected, 1.0f);
    }
    // The nearest motorboats but the selected one, by insertion into voices 1 onward.
    float distances[engineVoiceCount] = {};
    for (int b = 0; b < w.boatCount; ++b) {
        if (b == selected || w.boats[b].kind != Motorboat) {
            continue;
        }
        const Boat& boat = w.boats[b];
        const Vec3 p = worldPlace(w, boat.x, boat.y, boat.z);
        const float d = float(length({p.x - listener.x, p.y - listener.y, p.z - listener.z}));
        if (!(d <= engineReach)) {
            continue;
        }
        int at = engineVoiceCount;
        while (at > 1 && (voices[at - 1].boat < 0 || distances[at - 1] > d)) {
            --at;
        }
        if (at >= engineVoiceCount) {
            continue;
        }
        for (int v = engineVoiceCount - 1; v > at; --v) {
            voices[v] = voices[v - 1];
            distances[v] = distances[v - 1];
        }
        voices[at] = voiceFor(w, b, 0.7f);
        distances[at] = d;
    }
}
