// The legacy sound system's builtins. Each returns at once while the new
// audio engine runs or under "-noaudio" (the last three 3D ones only under
// "-noaudio"); one given an index with no sound reports "Sound does not exist.".
#include "audio_builtin_tables.h"
#include "audio_engine.h"
#include "legacy_sound.h"
#include "core/builtins.h"
#include "core/diagnostics.h"

namespace {

bool Skipped() { return Audio_Engine().noAudio || Audio_Engine().engineOn; }

CSound* SoundArg(RValue* args) {
  CSound* sound = Sound_Get(Arg_Int32(args, 0));
  if (sound == nullptr) Error_Report("Sound does not exist.", false);
  return sound;
}

void PlaySoundArg(RValue* args, bool loop) {
  if (Skipped()) return;
  CSound* sound = SoundArg(args);
  if (sound == nullptr) return;
  const int32_t entry = Sound_GetSoundId(sound);
  Sound_HwPlay(sound->fileName.c_str(), entry, loop);
  Sound_HwSetVolume(entry, sound->volume, 1);
}

AUDIO_BUILTIN(F_SoundPlay) { PlaySoundArg(args, false); }
AUDIO_BUILTIN(F_SoundLoop) { PlaySoundArg(args, true); }
AUDIO_BUILTIN(F_SoundStop) {
  if (Skipped()) return;
  if (CSound* sound = SoundArg(args)) Sound_HwStop(sound->fileName.c_str(), Sound_GetSoundId(sound));
}
AUDIO_BUILTIN(F_SoundStopAll) {
  if (!Skipped()) Sound_HwStopAll();
}
AUDIO_BUILTIN(F_SoundIsPlaying) {
  if (Skipped()) return;
  CSound* sound = Sound_Get(Arg_Int32(args, 0));
  ResultReal(result, sound != nullptr && Sound_HwIsPlaying(sound->fileName.c_str(), Sound_GetSoundId(sound)) ? 1 : 0);
}
AUDIO_BUILTIN(F_SoundVolume) {
  if (Skipped()) return;
  if (CSound* sound = SoundArg(args)) {
    sound->volume = Arg_Real(args, 1);
    Sound_HwSetVolume(Sound_GetSoundId(sound), sound->volume, 1);
  }
}
AUDIO_BUILTIN(F_SoundFade) {
  if (Skipped()) return;
  if (CSound* sound = SoundArg(args)) Sound_HwSetVolume(Sound_GetSoundId(sound), Arg_Real(args, 1), Arg_Int32(args, 2));
}
// Accepted and without effect: the sound must exist.
AUDIO_BUILTIN(F_SoundNoEffect) {
  if (!Skipped()) SoundArg(args);
}
AUDIO_BUILTIN(F_NoEffect) {}
AUDIO_BUILTIN(F_SoundGlobalVolume) {
  if (!Skipped()) Sound_HwSetMasterVolume(Arg_Float(args, 0));
}
// The three checked even while the new engine runs, whose table is empty.
AUDIO_BUILTIN(F_Sound3dNoEffect) {
  if (!Audio_Engine().noAudio) SoundArg(args);
}

const BuiltinSpec kLegacy[] = {
    {"sound_play", F_SoundPlay, 1, false},
    {"sound_loop", F_SoundLoop, 1, false},
    {"sound_stop", F_SoundStop, 1, false},
    {"sound_stop_all", F_SoundStopAll, 0, false},
    {"sound_isplaying", F_SoundIsPlaying, 1, false},
    {"sound_volume", F_SoundVolume, 2, false},
    {"sound_fade", F_SoundFade, 3, false},
    {"sound_pan", F_SoundNoEffect, 2, false},
    {"sound_background_tempo", F_NoEffect, 1, false},
    {"sound_global_volume", F_SoundGlobalVolume, 1, false},
    {"sound_set_search_directory", F_NoEffect, 1, false},
    {"sound_effect_set", F_SoundNoEffect, 2, true},
    {"sound_effect_chorus", F_SoundNoEffect, 8, true},
    {"sound_effect_compressor", F_SoundNoEffect, 7, true},
    {"sound_effect_echo", F_SoundNoEffect, 6, true},
    {"sound_effect_flanger", F_SoundNoEffect, 8, true},
    {"sound_effect_gargle", F_SoundNoEffect, 3, true},
    {"sound_effect_equalizer", F_SoundNoEffect, 4, true},
    {"sound_effect_reverb", F_SoundNoEffect, 5, true},
    {"sound_3d_set_sound_position", F_SoundNoEffect, 4, true},
    {"sound_3d_set_sound_velocity", F_Sound3dNoEffect, 4, true},
    {"sound_3d_set_sound_distance", F_Sound3dNoEffect, 3, true},
    {"sound_3d_set_sound_cone", F_Sound3dNoEffect, 7, true},
};

}  // namespace

void RegisterLegacySoundBuiltins() { Builtin_RegisterTable(kLegacy); }
