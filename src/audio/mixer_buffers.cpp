// Buffer operations of the mixer layer. A buffer refers to its caller's
// sample memory; it frees it only when given ownership.
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "mixer_internal.h"
#include "core/value.h"

namespace {

bool AcceptedFormat(ALenum format) {
  switch (format) {
    case AL_FORMAT_MONO8:
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8:
    case AL_FORMAT_STEREO16:
    case AL_FORMAT_MONO_FLOAT32:
    case AL_FORMAT_STEREO_FLOAT32:
    case AL_FORMAT_MONO_DOUBLE_EXT:
    case AL_FORMAT_STEREO_DOUBLE_EXT: return true;
    default: return false;
  }
}

}  // namespace

void Mixer_FreeBuffer(MixerBuffer* b) {
  if (b->ownsData) MemoryManager_Free(const_cast<uint8_t*>(b->data));
  std::free(b->label);
  delete b;
}

void alGenBuffers(int32_t count, ALuint* names) {
  ALCcontext* context = Mixer_Current();
  if (context == nullptr) return;
  std::lock_guard<Mutex> hold(context->lock);
  for (int32_t i = 0; i < count; ++i) {
    MixerBuffer* b = new MixerBuffer;
    b->name = context->nextBufferName++;
    context->buffers.push_back(b);
    names[i] = b->name;
  }
}

void alDeleteBuffers(int32_t count, const ALuint* names) {
  ALCcontext* context = Mixer_Current();
  if (context == nullptr) return;
  std::lock_guard<Mutex> hold(context->lock);
  Mixer_RemoveNamed(context->buffers, count, names, [context](MixerBuffer* b) {
    for (MixerSource* s : context->sources)
      if (Mixer_SourceHolds(s, b)) Mixer_ReleaseBuffers(s);
    Mixer_FreeBuffer(b);
  });
}

int32_t alIsBuffer(ALuint name) {
  ALCcontext* context = Mixer_Current();
  if (context == nullptr) return 0;
  std::lock_guard<Mutex> hold(context->lock);
  return Mixer_FindBuffer(context, name) != nullptr ? 1 : 0;
}

void alBufferData(ALuint name, ALenum format, const void* data, int32_t size, int32_t frequency) {
  ALCcontext* context = Mixer_Current();
  if (context == nullptr) return;
  std::lock_guard<Mutex> hold(context->lock);
  if (size <= 0) return Mixer_SetError(AL_INVALID_VALUE);
  if (!AcceptedFormat(format)) return Mixer_SetError(AL_INVALID_ENUM);
  const int32_t frameSize = Mixer_FormatChannels(format) * Mixer_FormatBytes(format);
  if (size % frameSize != 0 || !Mixer_FrequencyAllowed(frequency)) return Mixer_SetError(AL_INVALID_VALUE);
  MixerBuffer* b = Mixer_FindBuffer(context, name);
  if (b == nullptr) return Mixer_SetError(AL_INVALID_NAME);
  b->format = format;
  b->frequency = frequency;
  b->size = size;
  b->data = static_cast<const uint8_t*>(data);
  b->frameSize = frameSize;
  b->frameCount = uint32_t(size / frameSize);
  b->loopStart = 0;
}

void alBufferOwnData(ALuint name) {
  ALCcontext* context = Mixer_Current();
  if (context == nullptr) return;
  std::lock_guard<Mutex> hold(context->lock);
  if (MixerBuffer* b = Mixer_FindBuffer(context, name)) b->ownsData = true;
}

void alBufferLabel(ALuint name, const char* text) {
  ALCcontext* context = Mixer_Current();
  if (context == nullptr) return;
  std::lock_guard<Mutex> hold(context->lock);
  MixerBuffer* b = Mixer_FindBuffer(context, name);
  if (b == nullptr) return;
  if (text == nullptr) text = "";
  if (b->label != nullptr && std::strcmp(b->label, text) == 0) return;  // replays keep their label
  std::free(b->label);
  b->label = strdup(text);
}

void alGetBufferi(ALuint name, ALenum parameter, ALint* out) {
  ALCcontext* context = Mixer_Current();
  if (context == nullptr) return;
  std::lock_guard<Mutex> hold(context->lock);
  if (out == nullptr) return Mixer_SetError(AL_INVALID_VALUE);
  MixerBuffer* b = Mixer_FindBuffer(context, name);
  if (b == nullptr) return Mixer_SetError(AL_INVALID_NAME);
  switch (parameter) {
    case AL_FREQUENCY: *out = b->frequency; return;
    case AL_BITS: *out = Mixer_FormatBytes(b->format) * 8; return;
    case AL_CHANNELS: *out = Mixer_FormatChannels(b->format); return;
    case AL_SIZE: *out = b->size; return;
    default: Mixer_SetError(AL_INVALID_ENUM);
  }
}
