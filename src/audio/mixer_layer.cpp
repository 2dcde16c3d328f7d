// The mixer layer's shared state: the error code, the current context, the
// device and context operations, the listener, and starting and stopping the
// whole layer.
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "audio/audio.h"
#include "mixer_internal.h"
#include "core/diagnostics.h"

namespace {

std::atomic<ALenum> g_error{AL_NO_ERROR};
std::atomic<ALCcontext*> g_current{nullptr};
std::atomic<int64_t> g_tickTime{0};
ALCcontext* g_started = nullptr;

// The mixer thread never writes to a console: it appends here and the main
// thread prints the text once per frame.
std::mutex g_logLock;
char g_log[2048];
size_t g_logLength = 0;

}  // namespace

ALCcontext* Mixer_Current() { return g_current.load(); }

MixerContextLock::MixerContextLock() : context_(g_current.load()) {
  if (context_ != nullptr) context_->lock.lock();
}
MixerContextLock::~MixerContextLock() {
  if (context_ != nullptr) context_->lock.unlock();
}
void Mixer_SetError(ALenum code) { g_error.store(code); }
ALenum alGetError() { return g_error.exchange(AL_NO_ERROR); }

void Mixer_SetTickTime(int64_t us) { g_tickTime.store(us); }
int64_t Mixer_TickTime() { return g_tickTime.load(); }

void Mixer_ThreadLog(const char* format, ...) {
  std::lock_guard<std::mutex> hold(g_logLock);
  if (g_logLength >= sizeof g_log - 1) return;
  va_list list;
  va_start(list, format);
  const int n = std::vsnprintf(g_log + g_logLength, sizeof g_log - g_logLength, format, list);
  va_end(list);
  if (n > 0) g_logLength = std::min(sizeof g_log - 1, g_logLength + size_t(n));
}

void Mixer_FlushThreadLog() {
  std::lock_guard<std::mutex> hold(g_logLock);
  if (g_logLength == 0) return;
  OutputConsole()->Output("(%d): %s", 1, g_log);
  g_logLength = 0;
  g_log[0] = '\0';
}

MixerSource* Mixer_FindSource(ALCcontext* context, ALuint name) {
  if (context == nullptr) return nullptr;
  for (MixerSource* s : context->sources) {
    if (s->name == name) return s;
  }
  return nullptr;
}

MixerBuffer* Mixer_FindBuffer(ALCcontext* context, ALuint name) {
  if (context == nullptr || name == 0) return nullptr;
  for (MixerBuffer* b : context->buffers) {
    if (b->name == name) return b;
  }
  return nullptr;
}

int32_t Mixer_FormatChannels(ALenum format) {
  switch (format) {
    // clang-format off
    case AL_FORMAT_MONO8: case AL_FORMAT_MONO16: case AL_FORMAT_MONO_FLOAT32: case AL_FORMAT_MONO_DOUBLE_EXT:
      return 1;
    case AL_FORMAT_STEREO8: case AL_FORMAT_STEREO16: case AL_FORMAT_STEREO_FLOAT32: case AL_FORMAT_STEREO_DOUBLE_EXT:
      return 2;
    case AL_FORMAT_QUAD8: case AL_FORMAT_QUAD16: case AL_FORMAT_QUAD32: case AL_FORMAT_QUAD8_LOKI:
    case AL_FORMAT_QUAD16_LOKI:
      return 4;
    case AL_FORMAT_51CHN8: case AL_FORMAT_51CHN16: case AL_FORMAT_51CHN32: return 6;
    case AL_FORMAT_61CHN8: case AL_FORMAT_61CHN16: case AL_FORMAT_61CHN32: return 7;
    case AL_FORMAT_71CHN8: case AL_FORMAT_71CHN16: case AL_FORMAT_71CHN32: return 8;
    // clang-format on
    default: return 0;
  }
}

int32_t Mixer_FormatBytes(ALenum format) {
  switch (format) {
    // clang-format off
    case AL_FORMAT_MONO8: case AL_FORMAT_STEREO8: case AL_FORMAT_QUAD8: case AL_FORMAT_51CHN8:
    case AL_FORMAT_61CHN8: case AL_FORMAT_71CHN8: case AL_FORMAT_QUAD8_LOKI:
      return 1;
    case AL_FORMAT_MONO16: case AL_FORMAT_STEREO16: case AL_FORMAT_QUAD16: case AL_FORMAT_51CHN16:
    case AL_FORMAT_61CHN16: case AL_FORMAT_71CHN16: case AL_FORMAT_QUAD16_LOKI:
      return 2;
    case AL_FORMAT_QUAD32: case AL_FORMAT_51CHN32: case AL_FORMAT_61CHN32: case AL_FORMAT_71CHN32:
    case AL_FORMAT_MONO_FLOAT32: case AL_FORMAT_STEREO_FLOAT32:
      return 4;
    case AL_FORMAT_MONO_DOUBLE_EXT: case AL_FORMAT_STEREO_DOUBLE_EXT: return 8;
    // clang-format on
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Devices and contexts

ALCdevice_struct* alcOpenDevice() {
  if (AudioOutput_Selected() == AudioOutputKind::System) {
    if (ALCdevice_struct* device = OutputDevice_CreateSystem()) {
      device->Open();
      if (alGetError() == AL_NO_ERROR) {
        Mixer_InitPanning(device);
        device->Reset();
      }
      if (alGetError() == AL_NO_ERROR) {
        device->StartMixer();
        if (alGetError() == AL_NO_ERROR) return device;
      }
      device->StopMixer();
      device->Close();
      delete device;
    }
    OutputConsole()->Output("Could not initialize audio output device.  Falling back to use dummy output.\n");
  }
  ALCdevice_struct* device = OutputDevice_CreateNull(AudioOutput_Selected() == AudioOutputKind::Capture);
  device->Open();
  Mixer_InitPanning(device);
  device->Reset();
  device->StartMixer();
  return device;
}

bool alcCloseDevice(ALCdevice_struct* device) {
  if (device == nullptr) return false;
  device->StopMixer();
  device->Close();
  delete device;
  return true;
}

ALenum alcGetError(ALCdevice_struct* device) { return device != nullptr ? device->errorCode : AL_NO_ERROR; }

ALCcontext* alcCreateContext(ALCdevice_struct* device) {
  ALCcontext* context = new (std::nothrow) ALCcontext;
  if (context != nullptr) context->device = device;
  return context;
}

bool alcMakeContextCurrent(ALCcontext* context) {
  g_current.store(context);
  return true;
}

ALCcontext* alcGetCurrentContext() { return g_current.load(); }

void alcDestroyContext(ALCcontext* context) {
  if (context == nullptr) return;
  if (g_current.load() == context) g_current.store(nullptr);
  {
    std::lock_guard<Mutex> hold(context->lock);  // the mixer may still be inside a period
  }
  for (MixerSource* s : context->sources) delete s;
  for (MixerSource* s : context->freeSources) delete s;
  for (MixerBuffer* b : context->buffers) Mixer_FreeBuffer(b);
  delete context;
}

ALCdevice_struct* alcGetContextsDevice(ALCcontext* context) { return context != nullptr ? context->device : nullptr; }

const char* alcGetString(ALCdevice_struct* device, ALenum parameter) {
  if (parameter == ALC_DEVICE_SPECIFIER) return device != nullptr ? "ZROpenAL Device" : nullptr;
  if (parameter == ALC_CAPTURE_DEVICE_SPECIFIER) {
    if (device == nullptr) return Mixer_CaptureDeviceNames();
    OutputConsole()->Output("ZROpenAl alcGetString currently does not support getting the name of a device\n");
    return nullptr;
  }
  OutputConsole()->Output("ZROpenAl alcGetIntegerv currently does not support parameter %d\n", parameter);
  return nullptr;
}

void alcGetIntegerv(ALCdevice_struct* device, ALenum parameter, int32_t size, ALint* values) {
  if (parameter == ALC_CAPTURE_SAMPLES) {
    if (values != nullptr && size >= 1) values[0] = Mixer_CaptureSamplesAvailable(device);
    return;
  }
  OutputConsole()->Output("ZROpenAl alcGetIntegerv currently does not support parameter %d\n", parameter);
}


bool AudioOutput_Start(int* argc, char** argv) {
  if ((argc == nullptr) != (argv == nullptr)) return false;
  if (g_started != nullptr) return false;
  ALCdevice_struct* device = alcOpenDevice();
  if (device == nullptr) return false;
  ALCcontext* context = alcCreateContext(device);
  if (context == nullptr) {
    alcCloseDevice(device);
    return false;
  }
  if (!alcMakeContextCurrent(context)) {
    alcDestroyContext(context);
    alcCloseDevice(device);
    return false;
  }
  g_started = context;
  return true;
}

bool AudioOutput_Stop() {
  if (g_started == nullptr) return false;
  alcMakeContextCurrent(nullptr);
  ALCdevice_struct* device = g_started->device;
  // The mixer stops before the records it reads are freed.
  if (alcGetError(device) != AL_NO_ERROR) return false;
  alcCloseDevice(device);
  alcDestroyContext(g_started);
  g_started = nullptr;
  return true;
}

// ---------------------------------------------------------------------------
// Listener and global settings

void alDistanceModel(ALenum model) {
  ALCcontext* context = Mixer_Current();
  if (context == nullptr) return;
  std::lock_guard<Mutex> hold(context->lock);
  if (model != AL_NONE && (model < AL_INVERSE_DISTANCE || model > AL_EXPONENT_DISTANCE_CLAMPED)) {
    Mixer_SetError(AL_INVALID_VALUE);
    return;
  }
  context->distanceModel = model;
}

void alSetListenerMask(uint32_t mask) {
  ALCcontext* context = Mixer_Current();
  if (context == nullptr) return;
  std::lock_guard<Mutex> hold(context->lock);
  context->defaultListenerMask = mask;
}

void alListenerf(ALenum parameter, float value) {
  ALCcontext* context = Mixer_Current();
  if (context == nullptr) return;
  std::lock_guard<Mutex> hold(context->lock);
  if (parameter != AL_GAIN) return Mixer_SetError(AL_INVALID_ENUM);
  if (value < 0) return Mixer_SetError(AL_INVALID_VALUE);
  context->listenerGain = value;
}

void alListener3f(ALenum parameter, float x, float y, float z) {
  const float values[3] = {x, y, z};
  if (parameter != AL_POSITION && parameter != AL_VELOCITY) return Mixer_SetError(AL_INVALID_ENUM);
  alListenerfv(parameter, values);
}

void alListenerfv(ALenum parameter, const float* values) {
  ALCcontext* context = Mixer_Current();
  if (context == nullptr) return;
  std::lock_guard<Mutex> hold(context->lock);
  switch (parameter) {
    case AL_POSITION: std::memcpy(context->listenerPosition, values, 3 * sizeof(float)); break;
    case AL_VELOCITY: std::memcpy(context->listenerVelocity, values, 3 * sizeof(float)); break;
    case AL_ORIENTATION:
      std::memcpy(context->listenerAt, values, 3 * sizeof(float));
      std::memcpy(context->listenerUp, values + 3, 3 * sizeof(float));
      break;
    case AL_GAIN:
      if (values[0] < 0) return Mixer_SetError(AL_INVALID_VALUE);
      context->listenerGain = values[0];
      break;
    default: Mixer_SetError(AL_INVALID_ENUM);
  }
}
