// The mixer layer: a small procedural interface in the shape of OpenAL 1.1
// (operation names, argument shapes and enumerant values), implemented here.
// Buffers play the caller's memory without copying it, sources carry a
// listener mask and can be made unpanned, and play starts are stamped with the
// engine's tick time. One context at most is current; every source, buffer
// and listener operation acts on it, under the context lock.
#pragma once

#include <cstdint>

using ALenum = int32_t;
using ALuint = uint32_t;
using ALint = int32_t;

// Errors (alGetError).
inline constexpr ALenum AL_NO_ERROR = 0;
inline constexpr ALenum AL_INVALID_NAME = 0xA001;
inline constexpr ALenum AL_INVALID_ENUM = 0xA002;
inline constexpr ALenum AL_INVALID_VALUE = 0xA003;

// Source states.
inline constexpr ALenum AL_INITIAL = 0x1011;
inline constexpr ALenum AL_PLAYING = 0x1012;
inline constexpr ALenum AL_PAUSED = 0x1013;
inline constexpr ALenum AL_STOPPED = 0x1014;
inline constexpr ALenum AL_UNDETERMINED = 0x1030;

// Source, listener and buffer parameters.
inline constexpr ALenum AL_SOURCE_RELATIVE = 0x202;
inline constexpr ALenum AL_CONE_INNER_ANGLE = 0x1001;
inline constexpr ALenum AL_CONE_OUTER_ANGLE = 0x1002;
inline constexpr ALenum AL_PITCH = 0x1003;
inline constexpr ALenum AL_POSITION = 0x1004;
inline constexpr ALenum AL_DIRECTION = 0x1005;
inline constexpr ALenum AL_VELOCITY = 0x1006;
inline constexpr ALenum AL_LOOPING = 0x1007;
inline constexpr ALenum AL_BUFFER = 0x1009;
inline constexpr ALenum AL_GAIN = 0x100A;
inline constexpr ALenum AL_MIN_GAIN = 0x100D;
inline constexpr ALenum AL_MAX_GAIN = 0x100E;
inline constexpr ALenum AL_ORIENTATION = 0x100F;
inline constexpr ALenum AL_SOURCE_STATE = 0x1010;
inline constexpr ALenum AL_BUFFERS_QUEUED = 0x1015;
inline constexpr ALenum AL_BUFFERS_PROCESSED = 0x1016;
inline constexpr ALenum AL_REFERENCE_DISTANCE = 0x1020;
inline constexpr ALenum AL_ROLLOFF_FACTOR = 0x1021;
inline constexpr ALenum AL_CONE_OUTER_GAIN = 0x1022;
inline constexpr ALenum AL_MAX_DISTANCE = 0x1023;
inline constexpr ALenum AL_SEC_OFFSET = 0x1024;
inline constexpr ALenum AL_SAMPLE_OFFSET = 0x1025;
inline constexpr ALenum AL_BYTE_OFFSET = 0x1026;
inline constexpr ALenum AL_SOURCE_TYPE = 0x1027;
inline constexpr ALenum AL_DOPPLER_FACTOR = 0xC000;
inline constexpr ALenum AL_DISTANCE_MODEL = 0xD000;
inline constexpr ALenum AL_SOURCE_UNPANNED = 0xE000;
inline constexpr ALenum AL_FREQUENCY = 0x2001;
inline constexpr ALenum AL_BITS = 0x2002;
inline constexpr ALenum AL_CHANNELS = 0x2003;
inline constexpr ALenum AL_SIZE = 0x2004;

// Distance models.
inline constexpr ALenum AL_NONE = 0;
inline constexpr ALenum AL_INVERSE_DISTANCE = 0xD001;
inline constexpr ALenum AL_INVERSE_DISTANCE_CLAMPED = 0xD002;
inline constexpr ALenum AL_LINEAR_DISTANCE = 0xD003;
inline constexpr ALenum AL_LINEAR_DISTANCE_CLAMPED = 0xD004;
inline constexpr ALenum AL_EXPONENT_DISTANCE = 0xD005;
inline constexpr ALenum AL_EXPONENT_DISTANCE_CLAMPED = 0xD006;

// Sample formats.
inline constexpr ALenum AL_FORMAT_MONO8 = 0x1100;
inline constexpr ALenum AL_FORMAT_MONO16 = 0x1101;
inline constexpr ALenum AL_FORMAT_STEREO8 = 0x1102;
inline constexpr ALenum AL_FORMAT_STEREO16 = 0x1103;
inline constexpr ALenum AL_FORMAT_QUAD8 = 0x1204;
inline constexpr ALenum AL_FORMAT_QUAD16 = 0x1205;
inline constexpr ALenum AL_FORMAT_QUAD32 = 0x1206;
inline constexpr ALenum AL_FORMAT_51CHN8 = 0x120A;
inline constexpr ALenum AL_FORMAT_51CHN16 = 0x120B;
inline constexpr ALenum AL_FORMAT_51CHN32 = 0x120C;
inline constexpr ALenum AL_FORMAT_61CHN8 = 0x120D;
inline constexpr ALenum AL_FORMAT_61CHN16 = 0x120E;
inline constexpr ALenum AL_FORMAT_61CHN32 = 0x120F;
inline constexpr ALenum AL_FORMAT_71CHN8 = 0x1210;
inline constexpr ALenum AL_FORMAT_71CHN16 = 0x1211;
inline constexpr ALenum AL_FORMAT_71CHN32 = 0x1212;
inline constexpr ALenum AL_FORMAT_QUAD8_LOKI = 0x10004;
inline constexpr ALenum AL_FORMAT_QUAD16_LOKI = 0x10005;
inline constexpr ALenum AL_FORMAT_MONO_FLOAT32 = 0x10010;
inline constexpr ALenum AL_FORMAT_STEREO_FLOAT32 = 0x10011;
inline constexpr ALenum AL_FORMAT_MONO_DOUBLE_EXT = 0x10012;
inline constexpr ALenum AL_FORMAT_STEREO_DOUBLE_EXT = 0x10013;

// Device queries.
inline constexpr ALenum ALC_DEVICE_SPECIFIER = 0x1005;
inline constexpr ALenum ALC_CAPTURE_DEVICE_SPECIFIER = 0x310;
inline constexpr ALenum ALC_CAPTURE_SAMPLES = 0x312;

struct ALCcontext;
struct ALCdevice_struct;

// The sample rates a buffer may have and the highest pitch a source plays
// at: together they keep the resampling step well inside 32 bits.
inline constexpr int64_t kMixerMinFrequency = 1;
inline constexpr int64_t kMixerMaxFrequency = 384000;
inline constexpr float kMixerMaxPitch = 256.0f;
inline bool Mixer_FrequencyAllowed(int64_t frequency) {
  return frequency >= kMixerMinFrequency && frequency <= kMixerMaxFrequency;
}

// Channels and bytes per sample of a format (0 and 0 for unknown values).
int32_t Mixer_FormatChannels(ALenum format);
int32_t Mixer_FormatBytes(ALenum format);

// ---------------------------------------------------------------------------
// Errors, start and stop of the whole layer

ALenum alGetError();
// Opens the output device, makes a context on it current. False when already
// started or when the argument pointers are given one without the other.
bool AudioOutput_Start(int* argc, char** argv);
bool AudioOutput_Stop();

// ---------------------------------------------------------------------------
// Devices and contexts

ALCdevice_struct* alcOpenDevice();
bool alcCloseDevice(ALCdevice_struct* device);
ALenum alcGetError(ALCdevice_struct* device);
ALCcontext* alcCreateContext(ALCdevice_struct* device);
bool alcMakeContextCurrent(ALCcontext* context);
ALCcontext* alcGetCurrentContext();
void alcDestroyContext(ALCcontext* context);
ALCdevice_struct* alcGetContextsDevice(ALCcontext* context);
const char* alcGetString(ALCdevice_struct* device, ALenum parameter);
void alcGetIntegerv(ALCdevice_struct* device, ALenum parameter, int32_t size, ALint* values);
ALCdevice_struct* alcCaptureOpenDevice(const char* name, ALuint frequency, ALenum format, int32_t bufferSize);
bool alcCaptureCloseDevice(ALCdevice_struct* device);
void alcCaptureStart(ALCdevice_struct* device);
void alcCaptureStop(ALCdevice_struct* device);
void alcCaptureSamples(ALCdevice_struct* device, void* buffer, int32_t count);

// ---------------------------------------------------------------------------
// Sources

void alGenSources(int32_t count, ALuint* names);
// A deleted source stops and lets go of its buffers; generated again, it
// keeps its name and properties.
void alDeleteSources(int32_t count, const ALuint* names);
void alSourcePlay(ALuint name);
void alSourcePause(ALuint name);
void alSourceStop(ALuint name);
void alSourceListenerMask(ALuint name, uint32_t mask);
void alSourceQueueBuffers(ALuint name, int32_t count, const ALuint* buffers);
void alSourceUnqueueBuffers(ALuint name, int32_t count, ALuint* buffers);
void alSourcef(ALuint name, ALenum parameter, float value);
void alSourcei(ALuint name, ALenum parameter, ALint value);
void alSource3f(ALuint name, ALenum parameter, float x, float y, float z);
void alGetSourcef(ALuint name, ALenum parameter, float* out);
void alGetSourcei(ALuint name, ALenum parameter, ALint* out);
void alDistanceModel(ALenum model);
void alSetListenerMask(uint32_t mask);

// ---------------------------------------------------------------------------
// Buffers

void alGenBuffers(int32_t count, ALuint* names);
// A source still holding a deleted buffer (playing it or queued) is stopped
// and lets go of its buffers first: no source ever reads a freed buffer.
void alDeleteBuffers(int32_t count, const ALuint* names);
int32_t alIsBuffer(ALuint name);
// A frequency outside kMixerMinFrequency..kMixerMaxFrequency gives
// AL_INVALID_VALUE.
void alBufferData(ALuint name, ALenum format, const void* data, int32_t size, int32_t frequency);
// The buffer frees its data (runner memory manager) when deleted.
void alBufferOwnData(ALuint name);
void alBufferLabel(ALuint name, const char* text);
void alGetBufferi(ALuint name, ALenum parameter, ALint* out);

// ---------------------------------------------------------------------------
// Listener

void alListenerf(ALenum parameter, float value);
void alListener3f(ALenum parameter, float x, float y, float z);
void alListenerfv(ALenum parameter, const float* values);

// ---------------------------------------------------------------------------
// Engine hooks

// Holds the current context's lock for a scope, so that several operations
// act together (the lock is recursive).
class MixerContextLock {
 public:
  MixerContextLock();
  ~MixerContextLock();
  MixerContextLock(const MixerContextLock&) = delete;
  MixerContextLock& operator=(const MixerContextLock&) = delete;

 private:
  ALCcontext* context_;
};

// The engine's tick time in microseconds, which alSourcePlay stamps on sources.
void Mixer_SetTickTime(int64_t us);
// Seeds the last-mix time when no mix has run yet.
void Mixer_SeedLastMixTime(int64_t us);
// Prints what the mixer thread logged since the last call on the output
// console (main thread, once per frame).
void Mixer_FlushThreadLog();
