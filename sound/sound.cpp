// The program's sound: the device opened on its own thread, the shells' events found around
// each tick, the listener and engines placed every frame, and the mute and volume keys. No GL
// here and no audio-library headers: the device is behind audio_device.h.
#include "sound/sound.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

#include "sound/audio_device.h"
#include "sound/shell_sounds.h"
#include "sound/sound_scene.h"
#include "world/world.h"

namespace {

// How long the start waits for the device, which is ready in milliseconds when all is well;
// how long a slower one is given, the program running silent meanwhile, before it is given up.
constexpr auto startWait = std::chrono::seconds(1);
constexpr auto openingPatience = std::chrono::seconds(10);

struct Opening {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;  // under lock
    bool abandoned = false; // under lock: the start stopped waiting; a late device is closed
    std::string problem;    // under lock: "" when the device opened
};

// Leaked on purpose: an opening thread that never comes back may still hold it at exit.
Opening* opening = nullptr;
std::atomic<int32_t> state{int32_t(SoundState::Off)};
std::chrono::steady_clock::time_point openingBegan;
const char* programName = "selvane";
ShellWatch shellWatch;
SoundEvents soundEvents;

void sayNoSound(const std::string& why) {
    std::fprintf(stderr, "%s: no sound: %s; going on without it\n", programName, why.c_str());
}

void applyGain() {
    const SoundSettings& s = soundSettings;
    setAudioGain(s.muted != 0 ? 0.0f : float(s.volume) / float(soundVolumeSteps));
}

void playEvents() {
    SoundEvents& e = soundEvents;
    if (soundState() == SoundState::Playing) {
        for (int i = 0; i < e.count; ++i) {
            playAudioClip(e.list[i].clip, e.list[i].place);
        }
    }
    e.count = 0;
}

bool traceWanted() {
    const char* text = std::getenv("SELVANE_TRACE");
    return text != nullptr && text[0] != '\0' && std::strcmp(text, "0") != 0;
}

// With the trace on, one line after each tick ties the tick to the sound played so far: the
// device's clock (a wave file's position) and the master gain.
void traceSound() {
    static const bool on = traceWanted();
    if (!on) {
        return;
    }
    const World& w = world;
    const SoundSettings& s = soundSettings;
    const bool playing = soundState() == SoundState::Playing;
    // Named as the state trace's lines are, whatever the program's name.
    std::fprintf(stderr, "selvane: sound tick=%d state=%d clock=%.4f volume=%d muted=%d\n",
                 w.frameCount, int(soundState()), playing ? audioDeviceClock() : -1.0, s.volume,
                 s.muted);
}

void closeAtExit() {
    if (soundState() == SoundState::Playing) {
        state = int32_t(SoundState::Silent);
        closeAudioDevice();
    }
}

void showLine(const char* text) {
    SoundSettings& s = soundSettings;
    std::snprintf(s.line, sizeof s.line, "%s", text);
    s.lineTicks = soundLineTicks;
}

void showVolumeLine() {
    const SoundSettings& s = soundSettings;
    char text[64];
    if (soundState() == SoundState::Off || soundState() == SoundState::Silent) {
        std::snprintf(text, sizeof text, "No sound (volume %d of %d)", s.volume, soundVolumeSteps);
    } else if (s.muted != 0) {
        std::snprintf(text, sizeof text, "Sound muted (volume %d of %d)", s.volume,
                      soundVolumeSteps);
    } else {
        std::snprintf(text, sizeof text, "Sound on, volume %d of %d", s.volume, soundVolumeSteps);
    }
    showLine(text);
}

// The device's opening has ended: silent with a line, or playing from here on.
void finishOpening(const std::string& problem) {
    if (!problem.empty()) {
        state = int32_t(SoundState::Silent);
        sayNoSound(problem);
        return;
    }
    // The shells in flight now were not fired in this run of the sound.
    SoundEvents ignored{};
    noteShots(shellWatch, world, ignored);
    state = int32_t(SoundState::Playing);
    applyGain();
    std::atexit(closeAtExit);
}

// While the device opens: takes its result when there is one (never waiting for the opening
// thread), or gives it up once it has had its time.
void followOpening() {
    Opening* o = opening;
    std::unique_lock<std::mutex> hold(o->lock, std::try_to_lock);
    if (!hold.owns_lock()) {
        return;
    }
    if (o->finished) {
        const std::string problem = o->problem;
        hold.unlock();
        finishOpening(problem);
        return;
    }
    if (std::chrono::steady_clock::now() - openingBegan > openingPatience) {
        // The thread is left to the library; whatever it opens later it closes again.
        o->abandoned = true;
        hold.unlock();
        state = int32_t(SoundState::Silent);
        sayNoSound("the audio device did not open within 10 seconds");
    }
}

} // namespace

SoundSettings soundSettings;

SoundState soundState() {
    return SoundState(state.load(std::memory_order_acquire));
}

void startSound(const char* program) {
    programName = program;
    // The library's own log stays quiet unless the user asks for it.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // The sound libraries below it (ALSA's) print their complaints on standard error whatever
    // the level; while the start waits for the device, those are dropped. Nothing else prints
    // meanwhile.
    std::fflush(stderr);
    const int savedError = dup(2);
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (savedError >= 0 && quiet >= 0) {
        dup2(quiet, 2);
    }
    opening = new Opening;
    openingBegan = std::chrono::steady_clock::now();
    state = int32_t(SoundState::Opening);
    Opening* o = opening;
    std::thread([o] {
        std::string problem = openAudioDevice();
        std::lock_guard<std::mutex> hold(o->lock);
        if (o->abandoned && problem.empty()) {
            closeAudioDevice();
        }
        o->problem = problem;
        o->finished = true;
        o->done.notify_all();
    }).detach();
    bool finished = false;
    std::string problem;
    {
        std::unique_lock<std::mutex> hold(o->lock);
        finished = o->done.wait_for(hold, startWait, [o] { return o->finished; });
        problem = o->problem;
    }
    if (savedError >= 0 && quiet >= 0) {
        std::fflush(stderr);
        dup2(savedError, 2);
    }
    if (savedError >= 0) {
        close(savedError);
    }
    if (quiet >= 0) {
        close(quiet);
    }
    // A device slower than that is followed from the frames and ticks, which never wait for it.
    if (finished) {
        finishOpening(problem);
    }
}

void presetSound(int volume, bool muted) {
    SoundSettings& s = soundSettings;
    s.volume = volume < 0 ? 0 : volume > soundVolumeSteps ? soundVolumeSteps : volume;
    s.muted = muted ? 1 : 0;
    if (soundState() == SoundState::Playing) {
        applyGain();
    }
}

void soundBeforeTick() {
    if (soundState() == SoundState::Opening) {
        followOpening();
    }
    if (soundState() != SoundState::Playing) {
        return;
    }
    noteShots(shellWatch, world, soundEvents);
    playEvents();
}

void soundAfterTick() {
    SoundSettings& s = soundSettings;
    if (s.lineTicks > 0) {
        --s.lineTicks;
    }
    if (soundState() != SoundState::Playing) {
        return;
    }
    noteShellFlight(shellWatch, world, soundEvents);
    playEvents();
    traceSound();
}

void soundFrame(const CameraView& view) {
    if (soundState() == SoundState::Opening) {
        followOpening();
    }
    if (soundState() != SoundState::Playing) {
        return;
    }
    if (!audioDeviceConnected()) {
        state = int32_t(SoundState::Silent);
        sayNoSound("the audio device went away");
        return;
    }
    // A shot fired since the last tick is heard now, not a tick later.
    noteShots(shellWatch, world, soundEvents);
    playEvents();
    const Listener listener = listenerFrom(view);
    placeAudioListener(listener);
    EngineVoice voices[engineVoiceCount];
    pickEngines(world, listener.position, voices);
    setAudioEngines(voices);
}

void toggleSoundMute() {
    SoundSettings& s = soundSettings;
    s.muted = s.muted != 0 ? 0 : 1;
    if (soundState() == SoundState::Playing) {
        applyGain();
    }
    showVolumeLine();
}

void changeSoundVolume(int steps) {
    SoundSettings& s = soundSettings;
    s.volume += steps;
    if (s.volume < 0) {
        s.volume = 0;
    }
    if (s.volume > soundVolumeSteps) {
        s.volume = soundVolumeSteps;
    }
    if (soundState() == SoundState::Playing) {
        applyGain();
    }
    showVolumeLine();
}

const char* soundStatusLine() {
    const SoundSettings& s = soundSettings;
    return s.lineTicks > 0 ? s.line : nullptr;
}
