// OpenAL Soft behind the program's sound: buffers for the clips, voices for the events, the
// engines and the sea, the listener, and EFX's low-pass filter for the views under water (a
// lower gain where the library has no EFX). Nothing else in the program includes its headers.
#include "sound/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>
#include <cstdint>

#include <cstdlib>

namespace {

constexpr int eventVoiceCount = 12;

// Gains of each clip's voice before distance, on top of the clips' own peaks.
constexpr float clipGain[soundClipCount] = {0.8f, 0.9f, 0.9f, 0.35f, 0.12f};

// Distances in world units (the sea is 52.5 across): full level within 4, then falling with
// the inverse of the distance, so a splash across the sea is about a tenth as loud.
constexpr float referenceDistance = 4.0f;
constexpr float maxDistance = 200.0f;

// Under water, when there is no filter: the whole voice lower instead.
constexpr float underwaterGainWithoutFilter = 0.4f;

struct Audio {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool canTellConnected = false;
    ALuint buffers[soundClipCount] = {};
    ALuint events[eventVoiceCount] = {};
    ALuint engines[engineVoiceCount] = {};
    ALuint sea = 0;
    float voiceGain[eventVoiceCount + engineVoiceCount + 1] = {};
    ALuint filter = 0; // 0 without EFX
    bool underwater = false;
    int nextEvent = 0;
    LPALGENFILTERS genFilters = nullptr;
    LPALDELETEFILTERS deleteFilters = nullptr;
    LPALFILTERI filteri = nullptr;
    LPALFILTERF filterf = nullptr;
    LPALCGETINTEGER64VSOFT getInteger64 = nullptr; // the device clock, where there is one
};

Audio audio;

// Every voice in one list: the events, the engines, then the sea.
int voiceCount() {
    return eventVoiceCount + engineVoiceCount + 1;
}
ALuint voiceAt(int v) {
    if (v < eventVoiceCount) {
        return audio.events[v];
    }
    if (v < eventVoiceCount + engineVoiceCount) {
        return audio.engines[v - eventVoiceCount];
    }
    return audio.sea;
}

// The gain the voice is given, with the muffling of the view under water where there is no
// filter to do it.
void applyVoiceGain(int v) {
    const float muffle = audio.underwater && audio.filter == 0 ? underwaterGainWithoutFilter : 1.0f;
    alSourcef(voiceAt(v), AL_GAIN, audio.voiceGain[v] * muffle);
}

void applyVoiceFilter(int v) {
    if (audio.filter != 0) {
        alSourcei(voiceAt(v), AL_DIRECT_FILTER, audio.underwater ? ALint(audio.filter) : 0);
    }
}

void setUpFilter() {
    if (alcIsExtensionPresent(audio.device, "ALC_EXT_EFX") != ALC_TRUE) {
        return;
    }
    audio.genFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
    audio.deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
    audio.filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
    audio.filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
    if (!audio.genFilters || !audio.deleteFilters || !audio.filteri || !audio.filterf) {
        return;
    }
    alGetError();
    ALuint f = 0;
    audio.genFilters(1, &f);
    audio.filteri(f, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    // Water passes the low notes and takes most of the highs.
    audio.filterf(f, AL_LOWPASS_GAIN, 0.7f);
    audio.filterf(f, AL_LOWPASS_GAINHF, 0.06f);
    if (alGetError() == AL_NO_ERROR) {
        audio.filter = f;
    } else if (f != 0) {
        audio.deleteFilters(1, &f);
    }
}

void releaseAll() {
    if (audio.context != nullptr) {
        ALuint all[eventVoiceCount + engineVoiceCount + 1];
        for (int v = 0; v < voiceCount(); ++v) {
            all[v] = voiceAt(v);
            alSourceStop(all[v]);
        }
        alDeleteSources(voiceCount(), all);
        alDeleteBuffers(soundClipCount, audio.buffers);
        if (audio.filter != 0) {
            audio.deleteFilters(1, &audio.filter);
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(audio.context);
    }
    if (audio.device != nullptr) {
        alcCloseDevice(audio.device);
    }
    audio = Audio{};
}

std::string failed(const std::string& why) {
    releaseAll();
    return why;
}

} // namespace

std::string openAudioDevice() {
    audio = Audio{};
    audio.device = alcOpenDevice(nullptr);
    if (audio.device == nullptr) {
        const char* drivers = std::getenv("ALSOFT_DRIVERS");
        if (drivers != nullptr && drivers[0] != '\0') {
            return "no audio device could be opened with the drivers ALSOFT_DRIVERS names";
        }
        return "no audio device could be opened (no sound server or sound card answered, or "
               "the card is busy)";
    }
    audio.context = alcCreateContext(audio.device, nullptr);
    if (audio.context == nullptr || alcMakeContextCurrent(audio.context) != ALC_TRUE) {
        if (audio.context != nullptr) {
            alcDestroyContext(audio.context);
            audio.context = nullptr;
        }
        return failed("the audio device opened but would not play (it may be busy)");
    }
    audio.canTellConnected = alcIsExtensionPresent(audio.device, "ALC_EXT_disconnect") == ALC_TRUE;
    if (alcIsExtensionPresent(audio.device, "ALC_SOFT_device_clock") == ALC_TRUE) {
        audio.getInteger64 = reinterpret_cast<LPALCGETINTEGER64VSOFT>(
            alcGetProcAddress(audio.device, "alcGetInteger64vSOFT"));
    }

    alGetError();
    alGenBuffers(soundClipCount, audio.buffers);
    SoundRandom random;
    for (int c = 0; c < soundClipCount; ++c) {
        const std::vector<int16_t> pcm = toPcm16(synthesiseClip(SoundClip(c), random));
        alBufferData(audio.buffers[c], AL_FORMAT_MONO16, pcm.data(),
                     ALsizei(pcm.size() * sizeof(int16_t)), soundSampleRate);
    }
    alGenSources(eventVoiceCount, audio.events);
    alGenSources(engineVoiceCount, audio.engines);
    alGenSources(1, &audio.sea);
    if (alGetError() != AL_NO_ERROR) {
        return failed("the audio device has no room for the program's sounds");
    }
    setUpFilter();

    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Nothing is given a velocity, and the scene's units are no metres of air: no Doppler.
    alDopplerFactor(0.0f);
    for (int v = 0; v < voiceCount(); ++v) {
        const ALuint s = voiceAt(v);
        alSourcef(s, AL_REFERENCE_DISTANCE, referenceDistance);
        alSourcef(s, AL_MAX_DISTANCE, maxDistance);
        alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
    }
    for (int e = 0; e < engineVoiceCount; ++e) {
        const ALuint s = audio.engines[e];
        alSourcei(s, AL_BUFFER, ALint(audio.buffers[int(SoundClip::Engine)]));
        alSourcei(s, AL_LOOPING, AL_TRUE);
        alSourcef(s, AL_GAIN, 0.0f);
        alSourcePlay(s);
    }
    // The sea is all round the listener: a voice that moves with it.
    alSourcei(audio.sea, AL_BUFFER, ALint(audio.buffers[int(SoundClip::Sea)]));
    alSourcei(audio.sea, AL_LOOPING, AL_TRUE);
    alSourcei(audio.sea, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(audio.sea, AL_POSITION, 0.0f, 0.0f, 0.0f);
    audio.voiceGain[voiceCount() - 1] = clipGain[int(SoundClip::Sea)];
    applyVoiceGain(voiceCount() - 1);
    alSourcePlay(audio.sea);
    if (alGetError() != AL_NO_ERROR) {
        return failed("the audio device refused the program's sounds");
    }
    return "";
}

void closeAudioDevice() {
    releaseAll();
}

bool audioDeviceConnected() {
    if (audio.device == nullptr) {
        return false;
    }
    if (!audio.canTellConnected) {
        return true;
    }
    ALCint connected = 1;
    alcGetIntegerv(audio.device, ALC_CONNECTED, 1, &connected);
    return connected != 0;
}

double audioDeviceClock() {
    if (audio.device == nullptr || audio.getInteger64 == nullptr) {
        return -1.0;
    }
    ALCint64SOFT nanoseconds = -1;
    audio.getInteger64(audio.device, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
    return nanoseconds < 0 ? -1.0 : double(nanoseconds) * 1e-9;
}

void playAudioClip(SoundClip clip, const Vec3& place) {
    if (audio.context == nullptr) {
        return;
    }
    // A voice that has finished, else the oldest one started.
    int chosen = -1;
    for (int k = 0; k < eventVoiceCount && chosen < 0; ++k) {
        const int v = (audio.nextEvent + k) % eventVoiceCount;
        ALint state = AL_STOPPED;
        alGetSourcei(audio.events[v], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            chosen = v;
        }
    }
    if (chosen < 0) {
        chosen = audio.nextEvent;
    }
    audio.nextEvent = (chosen + 1) % eventVoiceCount;
    const ALuint s = audio.events[chosen];
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, ALint(audio.buffers[int(clip)]));
    alSource3f(s, AL_POSITION, place.x, place.y, place.z);
    audio.voiceGain[chosen] = clipGain[int(clip)];
    applyVoiceGain(chosen);
    applyVoiceFilter(chosen);
    alSourcePlay(s);
}

void placeAudioListener(const Listener& listener) {
    if (audio.context == nullptr) {
        return;
    }
    alListener3f(AL_POSITION, listener.position.x, listener.position.y, listener.position.z);
    const ALfloat orientation[6] = {listener.forward.x, listener.forward.y, listener.forward.z,
                                    listener.up.x,      listener.up.y,      listener.up.z};
    alListenerfv(AL_ORIENTATION, orientation);
    if (listener.underwater != audio.underwater) {
        audio.underwater = listener.underwater;
        for (int v = 0; v < voiceCount(); ++v) {
            applyVoiceGain(v);
            applyVoiceFilter(v);
        }
    }
}

void setAudioEngines(const EngineVoice voices[engineVoiceCount]) {
    if (audio.context == nullptr) {
        return;
    }
    for (int e = 0; e < engineVoiceCount; ++e) {
        const int v = eventVoiceCount + e;
        const ALuint s = audio.engines[e];
        alSource3f(s, AL_POSITION, voices[e].place.x, voices[e].place.y, voices[e].place.z);
        alSourcef(s, AL_PITCH, voices[e].pitch);
        audio.voiceGain[v] =
            voices[e].boat >= 0 ? clipGain[int(SoundClip::Engine)] * voices[e].gain : 0.0f;
        applyVoiceGain(v);
    }
}

void setAudioGain(float gain) {
    if (audio.context == nullptr) {
        return;
    }
    alListenerf(AL_GAIN, gain);
}
