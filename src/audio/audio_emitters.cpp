// Positional sound: emitters that voices play on, plays at a fixed point, the
// one listener, the falloff model and listener masks.
#include <algorithm>

#include "audio/audio.h"
#include "audio_engine.h"
#include "core/diagnostics.h"
#include "ds/ds.h"

namespace {

constexpr ALenum kFalloffModels[] = {AL_NONE,
                                     AL_INVERSE_DISTANCE,
                                     AL_INVERSE_DISTANCE_CLAMPED,
                                     AL_LINEAR_DISTANCE,
                                     AL_LINEAR_DISTANCE_CLAMPED,
                                     AL_EXPONENT_DISTANCE,
                                     AL_EXPONENT_DISTANCE_CLAMPED};

void Store(float* v, float x, float y, float z) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
}

// A voice of the pool taken for `sound` with a new id, or null with the
// result the play gives in `*failure` (0: no such sound, -1: no voice).
CAudioVoice* TakeVoice(int32_t sound, bool loop, float priority, CSoundAsset** asset, int32_t* failure) {
  *asset = Audio_GetAsset(sound);
  *failure = 0;
  if (*asset == nullptr) {
    OutputConsole()->Output("Error: no sound exists for soundid %d\n", sound);
    return nullptr;
  }
  if (!AudioGroups_IsLoaded((*asset)->group)) {
    OutputConsole()->Output("%s: Audio Group %d is not loaded\n", Audio_GetName(sound), (*asset)->group);
    return nullptr;
  }
  CAudioVoice* voice = Audio_AllocVoice(sound, priority);
  *failure = -1;
  if (voice == nullptr) return nullptr;
  voice->voiceId = Audio_Engine().nextVoiceId++;
  voice->assetId = sound;
  voice->loop = loop;
  voice->priority = priority;
  voice->gain = 1.0f;
  voice->gainFadeFrames = 0;
  return voice;
}

}  // namespace

CAudioEmitter* Audio_GetEmitter(int32_t index) {
  if (index < 0 || index >= int32_t(Audio_Engine().emitters.size())) return nullptr;
  return Audio_Engine().emitters[size_t(index)].get();
}

int32_t Audio_CreateEmitter() {
  if (!Audio_Running()) return -1;
  auto& list = Audio_Engine().emitters;
  size_t slot = 0;
  while (slot < list.size() && list[slot] && list[slot]->active) ++slot;
  if (slot == list.size()) list.resize(list.size() + 8);
  CAudioEmitter fresh;
  fresh.active = true;
  fresh.listenerMask = Audio_Engine().listenerMask;
  if (list[slot]) {
    fresh.voices = std::move(list[slot]->voices);  // voices still fading out keep their slots
    *list[slot] = std::move(fresh);
  } else {
    list[slot] = std::make_unique<CAudioEmitter>(std::move(fresh));
  }
  return int32_t(slot);
}

void Audio_FreeEmitter(int32_t index) {
  if (!Audio_Running()) return;
  CAudioEmitter* emitter = Audio_GetEmitter(index);
  if (emitter == nullptr) return;
  for (int32_t slot : emitter->voices) {
    if (slot < 0 || size_t(slot) >= Audio_Engine().voices.size()) continue;
    const CAudioVoice& v = Audio_Engine().voices[size_t(slot)];
    if (v.active && v.stoppingCountdown == 0 && v.sourceIndex >= 0) Audio_StopSound(v.voiceId);
  }
  emitter->active = false;
}

bool Audio_EmitterExists(int32_t index) {
  if (!Audio_Running()) return false;
  const CAudioEmitter* emitter = Audio_GetEmitter(index);
  return emitter != nullptr && emitter->active;
}

// Emitter positions and velocities reach their voices at the next tick.
void Audio_SetEmitterPosition(int32_t index, float x, float y, float z) {
  CAudioEmitter* e = Audio_Running() ? Audio_GetEmitter(index) : nullptr;
  if (e != nullptr) Store(e->position, x, y, z);
}

void Audio_SetEmitterVelocity(int32_t index, float x, float y, float z) {
  CAudioEmitter* e = Audio_Running() ? Audio_GetEmitter(index) : nullptr;
  if (e != nullptr) Store(e->velocity, x, y, z);
}

void Audio_SetEmitterGain(int32_t index, float gain) {
  if (!Audio_Running()) return;
  CAudioEmitter* e = Audio_GetEmitter(index);
  if (e != nullptr && gain >= 0) e->gain = gain;
}

void Audio_SetEmitterPitch(int32_t index, float pitch) {
  if (!Audio_Running()) return;
  CAudioEmitter* e = Audio_GetEmitter(index);
  if (e == nullptr || !(pitch >= 0)) return;
  e->pitch = pitch;
  for (int32_t slot : e->voices) {
    if (slot < 0 || size_t(slot) >= Audio_Engine().voices.size()) continue;
    const CAudioVoice& v = Audio_Engine().voices[size_t(slot)];
    const CSoundAsset* asset = Audio_GetAsset(v.assetId);
    if (v.active && v.stoppingCountdown == 0 && v.sourceIndex >= 0 && asset != nullptr) {
      alSourcef(Audio_VoiceSource(v), AL_PITCH, asset->pitch * pitch);
    }
  }
}

void Audio_SetEmitterFalloff(int32_t index, float reference, float maximum, float factor) {
  if (!Audio_Running()) return;
  CAudioEmitter* e = Audio_GetEmitter(index);
  if (e == nullptr) return;
  e->referenceDistance = reference;
  e->maxDistance = maximum;
  e->factor = factor;
  alGetError();
  for (int32_t slot : e->voices) {
    if (slot < 0 || size_t(slot) >= Audio_Engine().voices.size() ||
        !Audio_VoiceIsAlive(Audio_Engine().voices[size_t(slot)]))
      continue;
    const ALuint source = Audio_VoiceSource(Audio_Engine().voices[size_t(slot)]);
    alSourcef(source, AL_MAX_DISTANCE, maximum);
    alSourcef(source, AL_REFERENCE_DISTANCE, reference);
    alSourcef(source, AL_ROLLOFF_FACTOR, factor);
  }
  if (alGetError() != AL_NO_ERROR) OutputConsole()->Output("Error updating emitter\n");
}

void Audio_SetEmitterMask(int32_t index, uint32_t mask) {
  if (!Audio_Running()) return;
  if (CAudioEmitter* e = Audio_GetEmitter(index)) e->listenerMask = mask;
}

// ---------------------------------------------------------------------------
// Positional plays

int32_t Audio_PlaySoundOn(int32_t emitterIndex, int32_t sound, bool loop, float priority) {
  if (!Audio_Running()) return -1;
  Audio_CheckErrorText("Error prior to playing sample 2 %d\n");
  CAudioEmitter* emitter = Audio_GetEmitter(emitterIndex);
  if (emitterIndex < 0 || emitterIndex >= int32_t(Audio_Engine().emitters.size())) return -1;
  if (emitter == nullptr || !emitter->active) {
    OutputConsole()->Output("Audio_PlaySound Attempting to play sound on inactive emitter %d\n", emitterIndex);
    return -1;
  }
  CSoundAsset* asset = nullptr;
  int32_t failure = 0;
  CAudioVoice* voice = TakeVoice(sound, loop, priority, &asset, &failure);
  if (voice == nullptr) return failure;
  voice->emitter = emitterIndex;
  voice->listenerMask = emitter->listenerMask;
  const int32_t voiceIndex = int32_t(voice - Audio_Engine().voices.data());
  auto free = std::find_if(emitter->voices.begin(), emitter->voices.end(),
                           [](int32_t slot) { return slot < 0 || !Audio_Engine().voices[size_t(slot)].active; });
  if (free != emitter->voices.end()) *free = voiceIndex;
  else emitter->voices.push_back(voiceIndex);

  Audio_CheckErrorText("Error prior to playing sample %d\n");
  const ALuint source = Audio_VoiceSource(*voice);
  alSourcei(source, AL_SOURCE_RELATIVE, 0);
  alSourcef(source, AL_MAX_DISTANCE, emitter->maxDistance);
  alSourcei(source, AL_DISTANCE_MODEL, Audio_GetFalloffModelAL());
  alSourcef(source, AL_GAIN, asset->gain * emitter->gain);
  alSourcef(source, AL_PITCH, emitter->pitch * asset->pitch);
  alSourcef(source, AL_REFERENCE_DISTANCE, emitter->referenceDistance);
  alSourcef(source, AL_ROLLOFF_FACTOR, emitter->factor);
  alSource3f(source, AL_POSITION, emitter->position[0], emitter->position[1], emitter->position[2]);
  alSource3f(source, AL_VELOCITY, emitter->velocity[0], emitter->velocity[1], emitter->velocity[2]);
  Audio_StartVoice(asset, voice);
  Audio_CheckErrorText("Error playing sample %d\n");
  return voice->voiceId;
}

int32_t Audio_PlaySoundAt(int32_t sound, float x, float y, float z, float reference, float maximum, float factor,
                          bool loop, float priority) {
  if (!Audio_Running()) return -1;
  CSoundAsset* asset = nullptr;
  int32_t failure = 0;
  CAudioVoice* voice = TakeVoice(sound, loop, priority, &asset, &failure);
  if (voice == nullptr) return failure;
  const ALuint source = Audio_VoiceSource(*voice);
  Audio_CheckError(nullptr);
  alSourcei(source, AL_SOURCE_RELATIVE, 0);
  alSourcef(source, AL_GAIN, asset->gain);
  alSourcef(source, AL_PITCH, asset->pitch);
  alSourcef(source, AL_MAX_DISTANCE, maximum);
  alSourcei(source, AL_DISTANCE_MODEL, Audio_GetFalloffModelAL());
  alSourcef(source, AL_REFERENCE_DISTANCE, reference);
  alSourcef(source, AL_ROLLOFF_FACTOR, factor);
  alSource3f(source, AL_POSITION, x, y, z);
  alSource3f(source, AL_VELOCITY, 0, 0, 0);
  if (alGetError() != AL_NO_ERROR) OutputConsole()->Output("Error updating sample position\n");
  Audio_StartVoice(asset, voice);
  return voice->voiceId;
}

// ---------------------------------------------------------------------------
// Falloff and the listener

void Audio_SetFalloffModel(int32_t model) {
  if (Audio_Engine().noAudio) return;
  Audio_Engine().falloffModel = model;
  if (model >= 0 && model <= 6) alDistanceModel(kFalloffModels[model]);
  else OutputConsole()->Output("Attempting to set audio falloff to unknown model\n");
}

ALenum Audio_GetFalloffModelAL() {
  const int32_t model = Audio_Engine().falloffModel;
  if (model >= 0 && model <= 6) return kFalloffModels[model];
  OutputConsole()->Output("Audio falloff is an unknown model\n");
  return -1;
}

void Audio_ListenerToMixer() {
  if (!Audio_Engine().listener || alcGetCurrentContext() == nullptr) return;
  const AudioListener& l = *Audio_Engine().listener;
  alListener3f(AL_POSITION, l.position[0], l.position[1], l.position[2]);
  Audio_CheckErrorText("Error setting listener position %d\n");
  alListener3f(AL_VELOCITY, l.velocity[0], l.velocity[1], l.velocity[2]);
  Audio_CheckErrorText("Error setting listener velocity %d\n");
  const float orientation[6] = {l.at[0], l.at[1], l.at[2], l.up[0], l.up[1], l.up[2]};
  alListenerfv(AL_ORIENTATION, orientation);
  Audio_CheckErrorText("Error setting listener orientation %d\n");
}

void Audio_UpdateEmitters() {
  for (auto& emitter : Audio_Engine().emitters) {
    if (!emitter || !emitter->active) continue;
    for (int32_t& slot : emitter->voices) {
      if (slot < 0 || size_t(slot) >= Audio_Engine().voices.size()) continue;
      CAudioVoice& v = Audio_Engine().voices[size_t(slot)];
      if (!Audio_VoiceIsAlive(v)) {
        v.active = false;
        v.stoppingCountdown = 0;
        v.stopped = false;
        v.emitter = -1;
        slot = -1;
        continue;
      }
      const ALuint source = Audio_VoiceSource(v);
      alGetError();
      alSource3f(source, AL_POSITION, emitter->position[0], emitter->position[1], emitter->position[2]);
      alSource3f(source, AL_VELOCITY, emitter->velocity[0], emitter->velocity[1], emitter->velocity[2]);
      if (alGetError() != AL_NO_ERROR) OutputConsole()->Output("Error updating emitter\n");
    }
  }
}

// The listener reaches the mixer at the next tick.
void Audio_SetListenerPosition(int32_t index, float x, float y, float z) {
  if (index == 0 && Audio_Engine().listener) Store(Audio_Engine().listener->position, x, y, z);
}

void Audio_SetListenerVelocity(int32_t index, float x, float y, float z) {
  if (index == 0 && Audio_Engine().listener) Store(Audio_Engine().listener->velocity, x, y, z);
}

void Audio_SetListenerOrientation(int32_t index, const float* atThenUp) {
  if (index != 0 || !Audio_Engine().listener) return;
  std::copy(atThenUp, atThenUp + 3, Audio_Engine().listener->at);
  std::copy(atThenUp + 3, atThenUp + 6, Audio_Engine().listener->up);
}

int32_t Audio_GetListenerData(int32_t index) {
  if (index != 0 || !Audio_Engine().listener) return -1;
  const AudioListener& l = *Audio_Engine().listener;
  const DS_MapPair pairs[] = {
      {"x", l.position[0], nullptr},  {"y", l.position[1], nullptr},  {"z", l.position[2], nullptr},
      {"vx", l.velocity[0], nullptr}, {"vy", l.velocity[1], nullptr}, {"vz", l.velocity[2], nullptr},
      {"lookat_x", l.at[0], nullptr}, {"lookat_y", l.at[1], nullptr}, {"lookat_z", l.at[2], nullptr},
      {"up_x", l.up[0], nullptr},     {"up_y", l.up[1], nullptr},     {"up_z", l.up[2], nullptr},
  };
  return DS_MapCreateFromPairs(int32_t(std::size(pairs)), pairs);
}

void Audio_SetMasterGain(int32_t index, float gain) {
  if (!Audio_Running() || index != 0 || !Audio_Engine().listener) return;
  gain = std::max(gain, 0.0f);
  Audio_Engine().listener->gain = gain;
  alListenerf(AL_GAIN, gain);
}

double Audio_GetMasterGain(int32_t index) {
  return index == 0 && Audio_Engine().listener ? Audio_Engine().listener->gain : 0.0;
}

int32_t Audio_GetListenerInfo(int32_t index) {
  if (index != 0) return -1;
  const DS_MapPair pairs[] = {{"name", 0, "default"}, {"mask", 1, nullptr}, {"index", 0, nullptr}};
  return DS_MapCreateFromPairs(int32_t(std::size(pairs)), pairs);
}

uint32_t Audio_GetVoiceMask(int32_t voiceId) {
  if (!Audio_Running() || voiceId < kVoiceIdBase) return 1;
  const CAudioVoice* v = Audio_FindVoice(voiceId);
  return v != nullptr ? v->listenerMask : 1;
}

void Audio_SetVoiceMask(int32_t voiceId, uint32_t mask) {
  if (!Audio_Running() || voiceId < kVoiceIdBase) return;
  CAudioVoice* v = Audio_FindVoice(voiceId);
  if (v == nullptr) return;
  v->listenerMask = mask;
  alSourceListenerMask(Audio_VoiceSource(*v), mask);
}
