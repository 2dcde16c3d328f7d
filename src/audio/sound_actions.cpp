// The sound actions: one entry per action that plays through the audio engine
// when it runs, else through the older sound system by the sound's name and
// id, with the messages the actions report.
#include "audio/audio.h"
#include "audio_engine.h"
#include "legacy_sound.h"
#include "core/diagnostics.h"

namespace {

// The older system's record, reported when missing.
CSound* LegacySound(int32_t sound, const char* missing) {
  CSound* record = Sound_Get(sound);
  if (record == nullptr && missing != nullptr) Error_Report(missing, false);
  return record;
}

}  // namespace

void Audio_ActionPlay(int32_t sound, bool loop) {
  if (Audio_Engine().noAudio) return;
  if (Audio_Engine().engineOn) {
    Audio_PlaySound(sound, 1, loop);
  } else if (CSound* record = LegacySound(sound, "Trying to play non-existing sound.")) {
    Sound_HwPlay(record->fileName.c_str(), Sound_GetSoundId(record), loop);
  }
}

void Audio_ActionStop(int32_t sound) {
  if (Audio_Engine().noAudio) return;
  if (Audio_Engine().engineOn) {
    Audio_StopSound(sound);
  } else if (CSound* record = LegacySound(sound, "Trying to stop non-existing sound.")) {
    Sound_HwStop(record->fileName.c_str(), Sound_GetSoundId(record));
  }
}

bool Audio_ActionIsPlaying(int32_t sound) {
  if (Audio_Engine().noAudio) return false;
  if (Audio_Engine().engineOn) return Audio_IsPlaying(sound);
  CSound* record = LegacySound(sound, nullptr);
  return record != nullptr && Sound_HwIsPlaying(record->fileName.c_str(), Sound_GetSoundId(record));
}
