// What the engine does for sync groups (the checks before a sound joins one)
// and for audio groups (stopping, gains, whether any voice still plays one).
#include "audio_engine.h"
#include "ogg_audio.h"
#include "core/diagnostics.h"

int32_t Audio_CreateSyncGroup(bool looping) {
  const int32_t id = OggAudio_CreateSyncGroup(looping);
  Audio_CheckError("Audio_CreateSyncGroup");
  return id;
}

int32_t Audio_PlayInSyncGroup(int32_t group, int32_t soundId) {
  if (!Audio_Running()) return -1;
  CSoundAsset* sound = Audio_GetAsset(soundId);
  if (sound == nullptr) {
    OutputConsole()->Output("Error: no sound exists for soundid %d\n", soundId);
    return -1;
  }
  if (!sound->streamedFromFile && !sound->compressed) {
    OutputConsole()->Output("Error: cannot play uncompressed sounds in a sync group\n");
    return -1;
  }
  if (!AudioGroups_IsLoaded(sound->group)) {
    OutputConsole()->Output("%s: Audio Group %d is not loaded\n", Audio_GetName(soundId), sound->group);
    return -1;
  }
  Audio_ResolveStreamPath(sound);
  return OggAudio_PlaySound(-1, sound, false, 0.0f, 1, group);
}

void Audio_StopGroup(int32_t group) {
  if (!Audio_Running()) return;
  for (CAudioVoice& v : Audio_Engine().voices) {
    const CSoundAsset* asset = Audio_GetAsset(v.assetId);
    if (v.active && asset != nullptr && asset->group == group) Audio_StopVoice(&v, false);
  }
}

void Audio_SetGroupGain(int32_t group, float gain, int32_t milliseconds) {
  for (size_t i = 0; i < Audio_Engine().assets.size(); ++i) {
    if (Audio_Engine().assets[i] && Audio_Engine().assets[i]->group == group)
      Audio_SetSoundGain(int32_t(i), gain, milliseconds);
  }
}

bool Audio_GroupHasNoVoices(int32_t group) {
  for (const CAudioVoice& v : Audio_Engine().voices) {
    const CSoundAsset* asset = Audio_GetAsset(v.assetId);
    if (v.active && asset != nullptr && asset->group == group) return false;
  }
  return true;
}
