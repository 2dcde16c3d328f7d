// Gain with timed fades, pitch, length, track position, state and names of
// sounds and voices. An asset id acts on the sound and every voice of it; a
// voice id on that one playing instance.
#include <algorithm>
#include <cmath>

#include "audio/audio.h"
#include "audio_engine.h"
#include "ogg_audio.h"
#include "core/diagnostics.h"
#include "core/program.h"

namespace {

bool Audible(const CAudioVoice& v) { return v.active && v.stoppingCountdown == 0 && v.sourceIndex >= 0; }

float ClampPitch(float pitch) { return std::clamp(pitch, 0.0039f, 256.0f); }

}  // namespace

int32_t Audio_FadeFrames(int32_t ms) {
  if (ms == 0) return 0;
  int32_t fps = int32_t(Game_FrameRate());
  if (fps <= 0) fps = 30;
  const int32_t frameMs = std::max(1, 1000 / fps);
  return std::max(1, ms / frameMs);
}

void Audio_SetVoiceGain(CAudioVoice* voice, float gain, int32_t milliseconds) {
  if (Audio_Engine().noAudio || voice == nullptr) return;
  if (!voice->Fade().Set(std::max(gain, 0.0f), Audio_FadeFrames(milliseconds))) return;
  if (Audible(*voice)) alSourcef(Audio_VoiceSource(*voice), AL_GAIN, Audio_VoiceGainProduct(*voice));
}

void Audio_SetSoundGain(int32_t id, float gain, int32_t milliseconds) {
  if (!Audio_Running()) return;
  gain = std::max(gain, 0.0f);
  if (id >= kVoiceIdBase) return Audio_SetVoiceGain(Audio_FindVoice(id), gain, milliseconds);
  CSoundAsset* asset = Audio_GetAsset(id);
  if (asset == nullptr || !asset->Fade().Set(gain, Audio_FadeFrames(milliseconds))) return;
  for (CAudioVoice& v : Audio_Engine().voices) {
    if (v.assetId == id && Audible(v)) alSourcef(Audio_VoiceSource(v), AL_GAIN, Audio_VoiceGainProduct(v));
  }
}

double Audio_GetSoundGain(int32_t id) {
  if (!Audio_Engine().engineOn) return 0.0;
  if (id >= kVoiceIdBase) {
    const CAudioVoice* v = Audio_FindVoice(id);
    return v != nullptr ? v->gain : 0.0;
  }
  const CSoundAsset* asset = Audio_GetAsset(id);
  return asset != nullptr ? asset->gain : 0.0;
}

void Audio_SetSoundPitch(int32_t id, float pitch) {
  if (!Audio_Running()) return;
  pitch = ClampPitch(pitch);
  if (id >= kVoiceIdBase) {
    CAudioVoice* v = Audio_FindVoice(id);
    if (v == nullptr) return;
    v->pitch = pitch;
    if (v->sourceIndex >= 0) alSourcef(Audio_VoiceSource(*v), AL_PITCH, pitch);
    return;
  }
  if (CSoundAsset* asset = Audio_GetAsset(id)) asset->pitch = pitch;
  for (CAudioVoice& v : Audio_Engine().voices) {
    if (v.assetId != id || !v.active || v.stoppingCountdown != 0) continue;
    const CAudioEmitter* emitter = Audio_GetEmitter(v.emitter);
    alSourcef(Audio_VoiceSource(v), AL_PITCH, pitch * (emitter != nullptr ? emitter->pitch : 1.0f));
  }
}

double Audio_GetSoundPitch(int32_t id) {
  if (!Audio_Engine().engineOn) return 1.0;
  if (id >= kVoiceIdBase) {
    const CAudioVoice* v = Audio_FindVoice(id);
    return v != nullptr ? v->pitch : 1.0;
  }
  const CSoundAsset* asset = Audio_GetAsset(id);
  return asset != nullptr ? asset->pitch : 1.0;
}

double Audio_GetSoundLength(int32_t id) {
  if (!Audio_Running()) return -1.0;
  if (id >= kVoiceIdBase) {
    const CAudioVoice* v = Audio_FindVoice(id);
    if (v == nullptr) return -1.0;
    id = v->assetId;
  }
  CSoundAsset* asset = Audio_GetAsset(id);
  if (asset == nullptr) return -1.0;
  if (asset->length >= 0) return asset->length;
  if (asset->Streamed()) {
    OggAudio_GetStreamInfo(asset);
  } else if (asset->mixerBuffer > 0) {
    const ALuint b = ALuint(asset->mixerBuffer);
    ALint size = 0, bits = 0, channels = 0, frequency = 0;
    alGetError();
    alGetBufferi(b, AL_SIZE, &size);
    alGetBufferi(b, AL_BITS, &bits);
    alGetBufferi(b, AL_CHANNELS, &channels);
    alGetBufferi(b, AL_FREQUENCY, &frequency);
    if (alGetError() != AL_NO_ERROR) return -1.0;
    if (channels > 0 && bits >= 8 && frequency > 0) {
      const int32_t frames = size / channels / (bits / 8);
      asset->length = float(double(frames) / double(frequency));
    }
  }
  return asset->length;
}

void Audio_SetTrackPos(int32_t id, float seconds) {
  if (!Audio_Running()) return;
  seconds = std::max(seconds, 0.0f);
  if (IsQueueId(id)) {
    OutputConsole()->Output("Error: audio_sound_set_track_position not supported on sound queues.\n");
    return;
  }
  if (id >= 0 && id < kVoiceIdBase) {
    CSoundAsset* asset = Audio_GetAsset(id);
    if (asset != nullptr && seconds < Audio_GetSoundLength(id)) asset->startOffset = seconds;
    return;
  }
  CAudioVoice* v = Audio_FindVoice(id);
  if (v != nullptr && v->streamed) return OggAudio_SetTrackPosition(v->sourceIndex, seconds);
  if (v == nullptr || !Audio_VoiceIsAlive(*v)) return;
  alSourcef(Audio_VoiceSource(*v), AL_SEC_OFFSET, seconds);
  Audio_CheckError("Set track position failed");
}

double Audio_GetTrackPos(int32_t id) {
  if (!Audio_Running()) return 0.0;
  const CAudioVoice* v = nullptr;
  if (id >= kVoiceIdBase) {
    v = Audio_FindVoice(id);
  } else if (IsQueueId(id)) {
    v = Audio_FindAssetVoice(id);
  } else {
    const CSoundAsset* asset = Audio_GetAsset(id);
    return asset != nullptr ? asset->startOffset : 0.0;
  }
  CSoundAsset* asset = v != nullptr ? Audio_GetAsset(v->assetId) : nullptr;
  if (asset == nullptr) return 0.0;
  if (v->streamed) {
    if (v->stopped) return 0.0;
    if (asset->sampleRate <= 0) OggAudio_GetStreamInfo(asset);
    return OggAudio_TrackPosition(v->sourceIndex, *asset, v->loop);
  }
  float position = 0;
  alGetSourcef(Audio_VoiceSource(*v), AL_SEC_OFFSET, &position);
  return position;
}

bool Audio_IsPlaying(int32_t id) {
  if (!Audio_Running()) return false;
  if (id >= kVoiceIdBase) {
    const CAudioVoice* v = Audio_FindVoice(id);
    return v != nullptr && Audio_VoiceIsAlive(*v);
  }
  for (const CAudioVoice& v : Audio_Engine().voices) {
    if (v.assetId == id && v.stoppingCountdown == 0 && Audio_VoiceIsAlive(v)) return true;
  }
  return false;
}

bool Audio_IsPaused(int32_t id) {
  if (!Audio_Running()) return false;
  if (id >= kVoiceIdBase) {
    const CAudioVoice* v = Audio_FindVoice(id);
    return v != nullptr && Audio_SourceState(*v) == AL_PAUSED;
  }
  for (const CAudioVoice& v : Audio_Engine().voices) {
    if (v.assetId == id && v.active && Audio_SourceState(v) == AL_PAUSED) return true;
  }
  return false;
}

int32_t Audio_GetType(int32_t id) {
  if (Audio_Engine().noAudio) return -1;
  const CSoundAsset* asset = id < kVoiceIdBase ? Audio_GetAsset(id) : nullptr;
  if (asset == nullptr) return -1;
  return asset->streamedFromFile ? 1 : 0;
}

const char* Audio_GetName(int32_t id) {
  if (!Audio_Engine().engineOn) return "<undefined>";
  if (id >= kVoiceIdBase) {
    const CAudioVoice* v = Audio_FindVoice(id);
    id = v != nullptr ? v->assetId : -1;
  }
  const char* name = Audio_GetSoundName(id);
  return name != nullptr ? name : "<undefined>";
}
