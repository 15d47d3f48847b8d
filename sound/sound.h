// The program's sound: started once after the first world build (or never, with --no-sound),
// fed the shells' events around each tick and the view every frame, muted and turned up or down
// from the keyboard. Without a working device every call is a quiet no-op; nothing here waits
// on the audio device once the program runs.
#pragma once

#include <cstdint>

#include "render/camera_placement.h"

constexpr int soundVolumeSteps = 10; // volume 0 .. soundVolumeSteps
constexpr int soundStartVolume = 8;  // of soundVolumeSteps
constexpr int soundLineTicks = 100;  // how long the line of M, - or + stays on screen (2 s)

enum class SoundState : int32_t {
    Off = 0,     // --no-sound, or not started (the tests that call the callbacks alone)
    Opening = 1, // the device is being opened on its own thread
    Playing = 2, // the device is open and followed every frame
    Silent = 3,  // there is no device, it failed or went away: one line said why
};

// Plain data, so that a test can reset it.
struct SoundSettings {
    int32_t volume = soundStartVolume; // 0 .. soundVolumeSteps; - and + keys
    int32_t muted = 0;                 // 1 while M has muted the sound; M key
    int32_t lineTicks = 0;             // ticks the status line still shows; keys, the tick
    char line[64] = "";                // the status line; keys
};

extern SoundSettings soundSettings;

// Opens the device on a thread of its own and waits up to a second for it, the library's own
// messages on standard error kept out meanwhile. A slower device is taken up by a later frame or
// tick once it is ready, and given up after 10 seconds; one that fails, or is given up, leaves
// the program silent with one line on standard error, under the program's name.
void startSound(const char* program);

// The volume and mute the sound starts with (the remembered ones), whether it opens a device
// or not; held within range.
void presetSound(int volume, bool muted);

SoundState soundState();

// Around each tick: the shots since the last look, then the splashes and knocks of the tick.
void soundBeforeTick();
void soundAfterTick();

// Every frame, with the view on screen: the listener, the engines, and a check that the device
// is still there.
void soundFrame(const CameraView& view);

// The keys: M mutes and unmutes, - and + step the volume; each shows the status line.
void toggleSoundMute();
void changeSoundVolume(int steps);

// The status line to draw over the scene, or nullptr when none is showing.
const char* soundStatusLine();
