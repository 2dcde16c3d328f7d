// Source operations of the mixer layer. Setting operations ignore a name that
// matches no source; queries report AL_INVALID_NAME for it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "mixer_internal.h"

namespace {

// Runs `body` on the named source under the context lock; a missing context
// or source does nothing.
template <typename Body>
void WithSource(ALuint name, Body body) {
  ALCcontext* context = Mixer_Current();
  if (context == nullptr) return;
  std::lock_guard<Mutex> hold(context->lock);
  if (MixerSource* source = Mixer_FindSource(context, name)) body(*source, *context);
}

// As WithSource for queries: a missing source or out pointer is an error.
template <typename Out, typename Body>
void QuerySource(ALuint name, Out* out, Body body) {
  ALCcontext* context = Mixer_Current();
  if (context == nullptr) return;
  std::lock_guard<Mutex> hold(context->lock);
  MixerSource* source = Mixer_FindSource(context, name);
  if (source == nullptr) return Mixer_SetError(AL_INVALID_NAME);
  if (out == nullptr) return Mixer_SetError(AL_INVALID_VALUE);
  body(*source);
}

bool InRange(float value, float low, float high) { return value >= low && value <= high; }

bool Playing(const MixerSource& s) { return s.state == AL_PLAYING || s.state == AL_PAUSED; }

// A float property by parameter, for the float and integer queries; false
// when the parameter is not a float one.
bool FloatProperty(const MixerSource& s, ALenum parameter, bool integerQuery, float* out) {
  switch (parameter) {
    case AL_CONE_INNER_ANGLE: *out = s.coneInnerAngle; return true;
    case AL_CONE_OUTER_ANGLE: *out = s.coneOuterAngle; return true;
    case AL_REFERENCE_DISTANCE: *out = s.referenceDistance; return true;
    case AL_ROLLOFF_FACTOR: *out = s.rolloffFactor; return true;
    case AL_MAX_DISTANCE: *out = s.maxDistance; return true;
    case AL_DOPPLER_FACTOR: *out = s.dopplerFactor; return true;
    case AL_SEC_OFFSET:
      *out = Playing(s) && s.currentBuffer != nullptr && s.currentBuffer->frequency > 0
                 ? float(s.playPosition) / float(s.currentBuffer->frequency)
                 : 0.0f;
      return true;
    case AL_SAMPLE_OFFSET: *out = Playing(s) ? float(s.playPosition) : 0.0f; return true;
    case AL_BYTE_OFFSET: *out = 0.0f; return true;
    default: break;
  }
  if (integerQuery) return false;
  switch (parameter) {
    case AL_PITCH: *out = s.pitch; return true;
    case AL_GAIN: *out = s.appliedGain; return true;
    case AL_MIN_GAIN: *out = s.minGain; return true;
    case AL_MAX_GAIN: *out = s.maxGain; return true;
    case AL_CONE_OUTER_GAIN: *out = s.coneOuterGain; return true;
    default: return false;
  }
}

}  // namespace

void alGenSources(int32_t count, ALuint* names) {
  ALCcontext* context = Mixer_Current();
  if (context == nullptr) return;
  std::lock_guard<Mutex> hold(context->lock);
  for (int32_t i = 0; i < count; ++i) {
    MixerSource* source;
    if (!context->freeSources.empty()) {
      // A deleted record comes back with its name and properties; it let go
      // of its buffers when it was deleted.
      source = context->freeSources.back();
      context->freeSources.pop_back();
    } else {
      source = new MixerSource;
      source->name = context->nextSourceName++;
    }
    context->sources.push_back(source);
    names[i] = source->name;
  }
}

void alDeleteSources(int32_t count, const ALuint* names) {
  ALCcontext* context = Mixer_Current();
  if (context == nullptr) return;
  std::lock_guard<Mutex> hold(context->lock);
  // Deleted records wait to be generated again; the buffers they held may be
  // deleted meanwhile, so they hold none.
  Mixer_RemoveNamed(context->sources, count, names, [&](MixerSource* s) {
    Mixer_ReleaseBuffers(s);
    s->state = AL_INITIAL;
    context->freeSources.push_back(s);
  });
}

bool Mixer_SourceHolds(const MixerSource* source, const MixerBuffer* buffer) {
  if (source->currentBuffer == buffer) return true;
  for (const MixerBuffer* b = source->queueHead; b != nullptr; b = b->queueNext)
    if (b == buffer) return true;
  return false;
}

void Mixer_ReleaseBuffers(MixerSource* s) {
  for (MixerBuffer* b = s->queueHead; b != nullptr;) {
    MixerBuffer* next = b->queueNext;
    b->queueNext = b->queuePrevious = nullptr;
    b->queued = false;
    b = next;
  }
  s->queueHead = s->queueTail = nullptr;
  s->queued = s->processed = 0;
  s->currentBuffer = nullptr;
  s->state = AL_STOPPED;
  s->justStarted = false;
  s->playPosition = 0;
  s->fraction = 0;
  s->lateStartFrames = 0;
}

void alSourcePlay(ALuint name) {
  WithSource(name, [](MixerSource& s, ALCcontext& context) {
    const bool wasPaused = s.state == AL_PAUSED;
    s.state = AL_PLAYING;
    s.listenerMask = context.defaultListenerMask;
    s.startStamp = Mixer_TickTime();
    s.justStarted = true;
    s.lateStartFrames = 0;
    if (!wasPaused) {
      s.playPosition = 0;
      s.fraction = 0;
    }
  });
}

void alSourcePause(ALuint name) {
  WithSource(name, [](MixerSource& s, ALCcontext&) { s.state = AL_PAUSED; });
}

void alSourceStop(ALuint name) {
  WithSource(name, [](MixerSource& s, ALCcontext&) {
    s.state = AL_STOPPED;
    s.processed = s.queued;
  });
}

void alSourceListenerMask(ALuint name, uint32_t mask) {
  WithSource(name, [mask](MixerSource& s, ALCcontext&) { s.listenerMask = mask; });
}

void alSourceQueueBuffers(ALuint name, int32_t count, const ALuint* buffers) {
  WithSource(name, [&](MixerSource& s, ALCcontext& context) {
    for (int32_t i = 0; i < count; ++i) {
      MixerBuffer* b = Mixer_FindBuffer(&context, buffers[i]);
      if (b == nullptr) continue;
      // Queued twice, its links would close a queue into a ring.
      if (b->queued) {
        Mixer_SetError(AL_INVALID_VALUE);
        continue;
      }
      b->queued = true;
      b->queueNext = nullptr;
      b->queuePrevious = s.queueTail;
      if (s.queueTail != nullptr) s.queueTail->queueNext = b;
      else s.queueHead = b;
      s.queueTail = b;
      ++s.queued;
    }
    if (s.currentBuffer == nullptr) s.currentBuffer = s.queueHead;
  });
}

void alSourceUnqueueBuffers(ALuint name, int32_t count, ALuint* buffers) {
  WithSource(name, [&](MixerSource& s, ALCcontext&) {
    if (s.processed < count) return Mixer_SetError(AL_INVALID_VALUE);
    for (int32_t i = 0; i < count && s.queueHead != nullptr; ++i) {
      MixerBuffer* b = s.queueHead;
      s.queueHead = b->queueNext;
      if (s.queueHead != nullptr) s.queueHead->queuePrevious = nullptr;
      else s.queueTail = nullptr;
      buffers[i] = b->name;
      b->queueNext = b->queuePrevious = nullptr;
      b->queued = false;
      if (s.currentBuffer == b) s.currentBuffer = nullptr;
      --s.queued;
      --s.processed;
    }
  });
}

void alSourcef(ALuint name, ALenum parameter, float value) {
  WithSource(name, [=](MixerSource& s, ALCcontext&) {
    auto set = [&](float& field, bool ok) {
      if (!ok) return Mixer_SetError(AL_INVALID_VALUE);
      field = value;
    };
    switch (parameter) {
      case AL_CONE_INNER_ANGLE: return set(s.coneInnerAngle, InRange(value, 0, 360));
      case AL_CONE_OUTER_ANGLE: return set(s.coneOuterAngle, InRange(value, 0, 360));
      case AL_PITCH:
        if (!(value >= 0)) return Mixer_SetError(AL_INVALID_VALUE);
        s.pitch = std::clamp(value, 0.001f, kMixerMaxPitch);
        return;
      case AL_GAIN: return set(s.gain, value >= 0);
      case AL_MIN_GAIN: return set(s.minGain, InRange(value, 0, 1));
      case AL_MAX_GAIN: return set(s.maxGain, InRange(value, 0, 1));
      case AL_REFERENCE_DISTANCE: return set(s.referenceDistance, value >= 0);
      case AL_ROLLOFF_FACTOR: return set(s.rolloffFactor, value >= 0);
      case AL_CONE_OUTER_GAIN: return set(s.coneOuterGain, InRange(value, 0, 1));
      case AL_MAX_DISTANCE: return set(s.maxDistance, value >= 0);
      case AL_DOPPLER_FACTOR: return set(s.dopplerFactor, InRange(value, 0, 1));
      case AL_SEC_OFFSET:
        if (!(value >= 0)) return Mixer_SetError(AL_INVALID_VALUE);
        if (s.currentBuffer != nullptr) s.playPosition = uint32_t(float(s.currentBuffer->frequency) * value);
        return;
      case AL_SAMPLE_OFFSET:
        if (!(value >= 0)) return Mixer_SetError(AL_INVALID_VALUE);
        s.playPosition = uint32_t(value);
        return;
      case AL_BYTE_OFFSET:
        if (!(value >= 0)) Mixer_SetError(AL_INVALID_VALUE);
        return;
      default: Mixer_SetError(AL_INVALID_ENUM);
    }
  });
}

void alSourcei(ALuint name, ALenum parameter, ALint value) {
  WithSource(name, [=](MixerSource& s, ALCcontext& context) {
    switch (parameter) {
      case AL_SOURCE_RELATIVE:
        if (value != 0 && value != 1) return Mixer_SetError(AL_INVALID_VALUE);
        s.sourceRelative = value == 1;
        return;
      case AL_LOOPING:
        if (value != 0 && value != 1) return Mixer_SetError(AL_INVALID_VALUE);
        s.looping = value == 1;
        return;
      case AL_BUFFER: {
        if (s.state != AL_INITIAL && s.state != AL_STOPPED) return Mixer_SetError(AL_INVALID_VALUE);
        MixerBuffer* b = value == 0 ? nullptr : Mixer_FindBuffer(&context, ALuint(value));
        s.currentBuffer = b;
        s.playPosition = b != nullptr ? b->loopStart : 0;
        s.fraction = 0;
        if (b == nullptr) s.processed = 0;
        return;
      }
      case AL_DISTANCE_MODEL: s.distanceModel = value; return;
      case AL_SOURCE_UNPANNED: s.unpanned = value != 0; return;
      default: Mixer_SetError(AL_INVALID_ENUM);
    }
  });
}

void alSource3f(ALuint name, ALenum parameter, float x, float y, float z) {
  WithSource(name, [=](MixerSource& s, ALCcontext&) {
    float* target = parameter == AL_POSITION    ? s.position
                    : parameter == AL_DIRECTION ? s.direction
                    : parameter == AL_VELOCITY  ? s.velocity
                                                : nullptr;
    if (target == nullptr) return Mixer_SetError(AL_INVALID_ENUM);
    target[0] = x;
    target[1] = y;
    target[2] = z;
  });
}

void alGetSourcef(ALuint name, ALenum parameter, float* out) {
  QuerySource(name, out, [=](MixerSource& s) {
    if (!FloatProperty(s, parameter, false, out)) Mixer_SetError(AL_INVALID_ENUM);
  });
}

void alGetSourcei(ALuint name, ALenum parameter, ALint* out) {
  QuerySource(name, out, [=](MixerSource& s) {
    switch (parameter) {
      case AL_SOURCE_RELATIVE: *out = s.sourceRelative ? 1 : 0; return;
      case AL_LOOPING: *out = s.looping ? 1 : 0; return;
      case AL_BUFFER: *out = s.currentBuffer != nullptr ? 1 : 0; return;
      case AL_SOURCE_STATE: *out = s.state; return;
      case AL_BUFFERS_QUEUED: *out = s.queued; return;
      case AL_BUFFERS_PROCESSED: *out = s.processed; return;
      case AL_SOURCE_TYPE: *out = AL_UNDETERMINED; return;
      case AL_DISTANCE_MODEL: *out = s.distanceModel; return;
      default: break;
    }
    float value = 0;
    if (!FloatProperty(s, parameter, true, &value)) return Mixer_SetError(AL_INVALID_ENUM);
    *out = ALint(value);  // truncated toward zero
  });
}
