// The audio device through OpenAL: the clips in its buffers, one-shot voices placed in the
// scene, the engines, the sea, the listener and the under-water filter. The only file that
// talks to the audio library; one thread uses it at a time.
#pragma once

#include <string>

#include "math/vec3.h"
#include "sound/sound_scene.h"
#include "sound/synthesis.h"

// Opens the default device, makes the clips and starts the sea and the engines. Blocks for as
// long as the library takes; on failure "" is not returned but what went wrong, and nothing is
// left open.
std::string openAudioDevice();

// Stops everything and closes the device (a wave file then gets its final sizes).
void closeAudioDevice();

// False once the library reports the device gone (unplugged, its server stopped, a write that
// failed).
bool audioDeviceConnected();

// Seconds of sound the device has played since it opened (a wave file's position), or -1 where
// the library cannot tell.
double audioDeviceClock();

// A one-shot clip at a place in world units; the quietest voice still playing gives way when
// every voice is busy.
void playAudioClip(SoundClip clip, const Vec3& place);

// The listener, every frame; under water every voice is muffled.
void placeAudioListener(const Listener& listener);

// The engine voices, every frame.
void setAudioEngines(const EngineVoice voices[engineVoiceCount]);

// The master gain, 0 for silence.
void setAudioGain(float gain);
