// Where the sounds are heard from and which engines are running: the listener from the view on
// screen, and the motorboats given an engine voice. Plain code: no audio library here.
#pragma once

#include <cstdint>

#include "math/vec3.h"
#include "render/camera_placement.h"
#include "world/world.h"

struct Listener {
    Vec3 position;   // world units: the eye
    Vec3 forward;    // unit, from the eye toward the target
    Vec3 up;         // unit, at right angles to forward, on the side of world up
    bool underwater; // the view's own choice, as its fog shows it
};

// The listener of a view; a view with eye and target in one place looks along -z.
Listener listenerFrom(const CameraView& view);

// Engine voices: boat 0 when it is a motorboat, and the motorboats nearest the listener.
constexpr int engineVoiceCount = 4;
constexpr float engineReach = 30.0f; // world units: motorboats farther away get no voice

struct EngineVoice {
    int32_t boat; // index in boats, or -1 for a silent voice
    Vec3 place;   // world units
    float pitch;  // playback rate: 0.6 at rest up to 1.5 at the motorboat's top speed
    float gain;   // 0..1 before distance: louder with speed, lower for the other boats
};

// Fills all engineVoiceCount voices: voice 0 for boat 0 (silent when it is a sailboat), the
// others for the nearest other motorboats within engineReach, nearest first.
void pickEngines(const World& w, const Vec3& listener, EngineVoice voices[engineVoiceCount]);
