// Stopping, pausing and resuming voices, and the engine's per-frame tick.
#include <algorithm>

#include "audio/audio.h"
#include "audio_engine.h"
#include "audio_groups.h"
#include "legacy_sound.h"
#include "mci.h"
#include "ogg_audio.h"
#include "core/diagnostics.h"
#include "platform/timing.h"

void Audio_LeaveEmitter(CAudioVoice* voice) {
  CAudioEmitter* emitter = Audio_GetEmitter(voice->emitter);
  voice->emitter = -1;
  if (emitter == nullptr) return;
  const int32_t index = int32_t(voice - Audio_Engine().voices.data());
  for (int32_t& slot : emitter->voices) {
    if (slot == index) slot = -1;
  }
}

void Audio_ReleaseVoice(CAudioVoice* voice) {
  voice->active = false;
  voice->stoppingCountdown = 0;
  voice->stopped = false;
  Audio_LeaveEmitter(voice);
  if (IsQueueId(voice->assetId)) Audio_ProcessQueue(voice, voice->assetId, true);
  alSourcei(Audio_VoiceSource(*voice), AL_BUFFER, 0);
}

void Audio_StopVoice(CAudioVoice* voice, bool hard) {
  if (Audio_Engine().noAudio || voice == nullptr) return;
  if (!voice->active && !IsQueueId(voice->assetId)) return;
  const ALuint source = Audio_VoiceSource(*voice);
  if (hard) {
    voice->stopped = true;
    if (voice->streamed) {  // released by the Ogg front end once its channel has ended
      OggAudio_StopSound(voice->sourceIndex);
      return;
    }
    alGetError();
    alSourceStop(source);
    if (const ALenum code = alGetError()) {
      OutputConsole()->Output("Error stopping sound %d error code %d\n", voice->assetId, code);
    }
    Audio_ReleaseVoice(voice);
    return;
  }
  if (voice->stoppingCountdown != 0) return;
  // Silent at once, stolen first, stopped on the mixer two ticks later.
  voice->stoppingCountdown = 1;
  voice->gain = 0.0f;
  voice->priority = -1e9f;
  alSourcef(source, AL_GAIN, 0.0f);
}

void Audio_StopSound(int32_t id) {
  if (!Audio_Running()) return;
  if (id >= kVoiceIdBase) {
    if (CAudioVoice* v = Audio_FindVoice(id)) Audio_StopVoice(v, false);
    return;
  }
  for (CAudioVoice& v : Audio_Engine().voices) {
    if (v.assetId == id && !v.stopped) Audio_StopVoice(&v, false);
  }
}

void Audio_StopAll(bool hard) {
  if (Audio_Engine().noAudio) return;
  for (CAudioVoice& v : Audio_Engine().voices) Audio_StopVoice(&v, hard);
}

void Audio_PauseVoice(CAudioVoice* voice) {
  if (Audio_Engine().noAudio || voice == nullptr || !voice->active || Audio_GetAsset(voice->assetId) == nullptr) return;
  if (voice->streamed) return OggAudio_PauseSound(voice->sourceIndex);
  if (Audio_SourceState(*voice) != AL_PLAYING) return;
  alGetError();
  alSourcePause(Audio_VoiceSource(*voice));
  if (const ALenum code = alGetError()) {
    OutputConsole()->Output("Error pausing sound %d error code %d\n", voice->assetId, code);
  }
}

void Audio_ResumeVoice(CAudioVoice* voice) {
  if (Audio_Engine().noAudio || voice == nullptr || !voice->active || Audio_GetAsset(voice->assetId) == nullptr) return;
  if (voice->streamed) return OggAudio_ResumeSound(voice->sourceIndex);
  if (Audio_SourceState(*voice) != AL_PAUSED) return;
  alGetError();
  {
    MixerContextLock hold;
    alSetListenerMask(voice->listenerMask);
    alSourcePlay(Audio_VoiceSource(*voice));
  }
  if (const ALenum code = alGetError()) {
    OutputConsole()->Output("Error resuming sound %d error code %d\n", voice->assetId, code);
  }
}

void Audio_PauseSound(int32_t id) {
  if (!Audio_Running()) return;
  if (id >= kVoiceIdBase) return Audio_PauseVoice(Audio_FindVoice(id));
  for (CAudioVoice& v : Audio_Engine().voices) {
    if (v.assetId == id) Audio_PauseVoice(&v);
  }
}

void Audio_ResumeSound(int32_t id) {
  if (!Audio_Running()) return;
  if (id >= kVoiceIdBase) return Audio_ResumeVoice(Audio_FindVoice(id));
  for (CAudioVoice& v : Audio_Engine().voices) {
    if (v.assetId == id) Audio_ResumeVoice(&v);
  }
}

void Audio_PauseAll() {
  if (!Audio_Running()) return;
  for (CAudioVoice& v : Audio_Engine().voices) {
    if (v.active) Audio_PauseVoice(&v);
  }
}

void Audio_ResumeAll() {
  if (!Audio_Running()) return;
  for (CAudioVoice& v : Audio_Engine().voices) {
    if (v.active) Audio_ResumeVoice(&v);
  }
}

// ---------------------------------------------------------------------------
// The tick

void Audio_Tick() {
  if (!Audio_Running()) return;
  Audio_Engine().tickTime = int64_t(Timing_Time());
  if (Audio_Engine().firstTickTime < 0) Audio_Engine().firstTickTime = Audio_Engine().tickTime;
  Mixer_SetTickTime(Audio_Engine().tickTime);
  Mixer_SeedLastMixTime(Audio_Engine().tickTime);
  AudioGroups_Tick();
  Audio_ListenerToMixer();
  Audio_CheckError("Audio_Tick Start");
  OggAudio_Tick(Audio_Engine().voices);
  Audio_FreeDestroyedStreams();

  for (auto* list : {&Audio_Engine().assets, &Audio_Engine().bufferSounds, &Audio_Engine().queues}) {
    for (auto& asset : *list) {
      if (asset) asset->Fade().Advance();
    }
  }
  for (CAudioVoice& v : Audio_Engine().voices) {
    if (!v.active) continue;
    if (v.stoppingCountdown > 0) {
      ++v.stoppingCountdown;
      if (v.stoppingCountdown > 3) v.stoppingCountdown = 0;
      else if (v.stoppingCountdown == 3) Audio_StopVoice(&v, true);
      continue;
    }
    v.Fade().Advance();
    if (v.sourceIndex >= 0) alSourcef(Audio_VoiceSource(v), AL_GAIN, Audio_VoiceGainProduct(v));
  }
  Audio_UpdateEmitters();
  Audio_DeliverRecordings();
  Audio_ProcessQueues();
  Audio_CheckError("Audio_Tick End");
}

void Sound_Tick() {
  if (Audio_Engine().noAudio) return;
  Mixer_FlushThreadLog();
  Mci_Tick();
  SoundHardware_Tick();
  Audio_Tick();
}
