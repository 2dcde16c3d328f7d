// The sound family's builtins: playback, gain, pitch and position of sounds
// and voices, then emitters, the listener and falloff. Under "-noaudio" every
// one returns at once and leaves its result as the call bridge prepared it.
#include "audio/audio.h"
#include "audio_builtin_tables.h"
#include "audio_engine.h"
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "stdlib/builtins_misc.h"

namespace {

// ---------------------------------------------------------------------------
// Playback

AUDIO_BUILTIN(F_AudioPlaySound) {
  if (Audio_Silenced()) return;
  ResultReal(result, Audio_PlaySound(Arg_Int32(args, 0), Arg_Real(args, 1), Arg_Int32(args, 2) > 0));
}
AUDIO_BUILTIN(F_AudioStopSound) {
  if (!Audio_Silenced()) Audio_StopSound(Arg_Int32(args, 0));
}
AUDIO_BUILTIN(F_AudioPauseSound) {
  if (!Audio_Silenced()) Audio_PauseSound(Arg_Int32(args, 0));
}
AUDIO_BUILTIN(F_AudioResumeSound) {
  if (!Audio_Silenced()) Audio_ResumeSound(Arg_Int32(args, 0));
}
AUDIO_BUILTIN(F_AudioPauseAll) {
  if (!Audio_Silenced()) Audio_PauseAll();
}
AUDIO_BUILTIN(F_AudioResumeAll) {
  if (!Audio_Silenced()) Audio_ResumeAll();
}
AUDIO_BUILTIN(F_AudioStopAll) {
  if (!Audio_Silenced()) Audio_StopAll(false);
}
AUDIO_BUILTIN(F_AudioIsPlaying) {
  if (!Audio_Silenced()) ResultReal(result, Audio_IsPlaying(Arg_Int32(args, 0)) ? 1 : 0);
}
AUDIO_BUILTIN(F_AudioIsPaused) {
  if (!Audio_Silenced()) ResultReal(result, Audio_IsPaused(Arg_Int32(args, 0)) ? 1 : 0);
}
AUDIO_BUILTIN(F_AudioExists) {
  if (!Audio_Silenced()) ResultReal(result, Audio_Exists(Arg_Int32(args, 0)) ? 1.0 : 0.0);
}
AUDIO_BUILTIN(F_AudioGetType) {
  if (!Audio_Silenced()) ResultReal(result, Audio_GetType(Arg_Int32(args, 0)));
}
AUDIO_BUILTIN(F_AudioGetName) {
  if (!Audio_Silenced()) ResultText(result, Audio_GetName(Arg_Int32(args, 0)));
}
AUDIO_BUILTIN(F_AudioSoundGain) {
  if (!Audio_Silenced()) Audio_SetSoundGain(Arg_Int32(args, 0), Arg_Float(args, 1), Arg_Int32(args, 2));
}
AUDIO_BUILTIN(F_AudioSoundGetGain) {
  if (!Audio_Silenced()) ResultReal(result, Audio_GetSoundGain(Arg_Int32(args, 0)));
}
AUDIO_BUILTIN(F_AudioSoundPitch) {
  if (!Audio_Silenced()) Audio_SetSoundPitch(Arg_Int32(args, 0), Arg_Float(args, 1));
}
AUDIO_BUILTIN(F_AudioSoundGetPitch) {
  if (!Audio_Silenced()) ResultReal(result, Audio_GetSoundPitch(Arg_Int32(args, 0)));
}
AUDIO_BUILTIN(F_AudioSoundLength) {
  if (!Audio_Silenced()) ResultReal(result, Audio_GetSoundLength(Arg_Int32(args, 0)));
}
AUDIO_BUILTIN(F_AudioSoundSetTrackPosition) {
  if (!Audio_Silenced()) Audio_SetTrackPos(Arg_Int32(args, 0), Arg_Float(args, 1));
}
AUDIO_BUILTIN(F_AudioSoundGetTrackPosition) {
  if (!Audio_Silenced()) ResultReal(result, Audio_GetTrackPos(Arg_Int32(args, 0)));
}
AUDIO_BUILTIN(F_AudioChannelNum) {
  if (!Audio_Silenced()) Audio_SetChannelCount(Arg_Int32(args, 0));
}
AUDIO_BUILTIN(F_AudioSystem) {
  if (!Audio_Silenced()) ResultReal(result, Audio_Engine().engineOn ? 1 : 0);
}
AUDIO_BUILTIN(F_AudioDebug) {
  if (!Audio_Silenced()) DebugOverlay_Flags() = Arg_Int32(args, 0) > 0 ? DEBUG_OVERLAY_AUDIO : 0;
}

// The music builtins of an older audio system only say that they are gone.
void Deprecated(const char* name) { OutputConsole()->Output("%s :: deprecated function\n", name); }
AUDIO_BUILTIN(F_AudioPlayMusic) {
  if (!Audio_Silenced()) Deprecated("audio_play_music");
}
AUDIO_BUILTIN(F_AudioStopMusic) {
  if (!Audio_Silenced()) Deprecated("audio_stop_music");
}
AUDIO_BUILTIN(F_AudioPauseMusic) {
  if (!Audio_Silenced()) Deprecated("audio_pause_music");
}
AUDIO_BUILTIN(F_AudioResumeMusic) {
  if (!Audio_Silenced()) Deprecated("audio_resume_music");
}
AUDIO_BUILTIN(F_AudioMusicIsPlaying) {
  if (Audio_Silenced()) return;
  Deprecated("audio_music_is_playing");
  ResultReal(result, 0);
}
AUDIO_BUILTIN(F_AudioMusicGain) {
  if (!Audio_Silenced()) Deprecated("audio_music_gain");
}

const BuiltinSpec kPlayback[] = {
    {"audio_play_sound", F_AudioPlaySound, 3, true},
    {"audio_stop_sound", F_AudioStopSound, 1, true},
    {"audio_pause_sound", F_AudioPauseSound, 1, true},
    {"audio_resume_sound", F_AudioResumeSound, 1, true},
    {"audio_pause_all", F_AudioPauseAll, 0, true},
    {"audio_resume_all", F_AudioResumeAll, 0, true},
    {"audio_stop_all", F_AudioStopAll, 0, true},
    {"audio_is_playing", F_AudioIsPlaying, 1, true},
    {"audio_is_paused", F_AudioIsPaused, 1, true},
    {"audio_exists", F_AudioExists, 1, true},
    {"audio_get_type", F_AudioGetType, 1, true},
    {"audio_get_name", F_AudioGetName, 1, true},
    {"audio_sound_gain", F_AudioSoundGain, 3, true},
    {"audio_sound_get_gain", F_AudioSoundGetGain, 1, true},
    {"audio_sound_pitch", F_AudioSoundPitch, 2, true},
    {"audio_sound_get_pitch", F_AudioSoundGetPitch, 1, true},
    {"audio_sound_length", F_AudioSoundLength, 1, true},
    {"audio_sound_set_track_position", F_AudioSoundSetTrackPosition, 2, true},
    {"audio_sound_get_track_position", F_AudioSoundGetTrackPosition, 1, true},
    {"audio_channel_num", F_AudioChannelNum, 1, true},
    {"audio_system", F_AudioSystem, 0, true},
    {"audio_debug", F_AudioDebug, 1, false},
    {"audio_play_music", F_AudioPlayMusic, 2, false},
    {"audio_stop_music", F_AudioStopMusic, 0, true},
    {"audio_pause_music", F_AudioPauseMusic, 0, true},
    {"audio_resume_music", F_AudioResumeMusic, 0, true},
    {"audio_music_is_playing", F_AudioMusicIsPlaying, 0, true},
    {"audio_music_gain", F_AudioMusicGain, 2, true},
};

// ---------------------------------------------------------------------------
// Emitters, the listener and falloff

AUDIO_BUILTIN(F_EmitterCreate) {
  if (!Audio_Silenced()) ResultReal(result, Audio_CreateEmitter());
}
AUDIO_BUILTIN(F_EmitterFree) {
  if (!Audio_Silenced()) Audio_FreeEmitter(Arg_Int32(args, 0));
}
AUDIO_BUILTIN(F_EmitterExists) {
  if (!Audio_Silenced()) ResultReal(result, Audio_EmitterExists(Arg_Int32(args, 0)) ? 1 : 0);
}
AUDIO_BUILTIN(F_EmitterPosition) {
  if (!Audio_Silenced())
    Audio_SetEmitterPosition(Arg_Int32(args, 0), float(Arg_Real(args, 1)), float(Arg_Real(args, 2)),
                             float(Arg_Real(args, 3)));
}
AUDIO_BUILTIN(F_EmitterVelocity) {
  if (!Audio_Silenced())
    Audio_SetEmitterVelocity(Arg_Int32(args, 0), float(Arg_Real(args, 1)), float(Arg_Real(args, 2)),
                             float(Arg_Real(args, 3)));
}
AUDIO_BUILTIN(F_EmitterGain) {
  if (!Audio_Silenced()) Audio_SetEmitterGain(Arg_Int32(args, 0), float(Arg_Real(args, 1)));
}
AUDIO_BUILTIN(F_EmitterPitch) {
  if (!Audio_Silenced()) Audio_SetEmitterPitch(Arg_Int32(args, 0), float(Arg_Real(args, 1)));
}
AUDIO_BUILTIN(F_EmitterFalloff) {
  if (!Audio_Silenced())
    Audio_SetEmitterFalloff(Arg_Int32(args, 0), float(Arg_Real(args, 1)), float(Arg_Real(args, 2)),
                            float(Arg_Real(args, 3)));
}

// An emitter's value for the getters; the neutral value when there is none.
const CAudioEmitter* EmitterArg(RValue* args) {
  return Audio_Running() ? Audio_GetEmitter(Arg_Int32(args, 0)) : nullptr;
}

AUDIO_BUILTIN(F_EmitterGetGain) {
  if (Audio_Silenced()) return;
  const CAudioEmitter* e = EmitterArg(args);
  ResultReal(result, e != nullptr ? e->gain : 0.0);
}
AUDIO_BUILTIN(F_EmitterGetPitch) {
  if (Audio_Silenced()) return;
  const CAudioEmitter* e = EmitterArg(args);
  ResultReal(result, e != nullptr ? e->pitch : 1.0);
}
template <int Axis, bool Velocity>
AUDIO_BUILTIN(F_EmitterGetVector) {
  if (Audio_Silenced()) return;
  const CAudioEmitter* e = EmitterArg(args);
  ResultReal(result, e == nullptr ? 0.0 : Velocity ? e->velocity[Axis] : e->position[Axis]);
}
AUDIO_BUILTIN(F_EmitterGetListenerMask) {
  if (Audio_Silenced()) return;
  const CAudioEmitter* e = EmitterArg(args);
  ResultReal(result, e != nullptr ? e->listenerMask : 1);
}
AUDIO_BUILTIN(F_EmitterSetListenerMask) {
  if (!Audio_Silenced()) Audio_SetEmitterMask(Arg_Int32(args, 0), Arg_UInt32(args, 1));
}
AUDIO_BUILTIN(F_PlaySoundOn) {
  if (!Audio_Silenced()) {
    ResultReal(result, Audio_PlaySoundOn(Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2) > 0,
                                         float(Arg_Real(args, 3))));
  }
}
AUDIO_BUILTIN(F_PlaySoundAt) {
  if (Audio_Silenced()) return;
  ResultReal(result, Audio_PlaySoundAt(Arg_Int32(args, 0), float(Arg_Real(args, 1)), float(Arg_Real(args, 2)),
                                       float(Arg_Real(args, 3)), float(Arg_Real(args, 4)), float(Arg_Real(args, 5)),
                                       float(Arg_Real(args, 6)), Arg_Int32(args, 7) > 0, float(Arg_Real(args, 8))));
}
AUDIO_BUILTIN(F_FalloffSetModel) {
  if (!Audio_Silenced()) Audio_SetFalloffModel(Arg_Int32(args, 0));
}

void Vector(RValue* args, int first, float* out) {
  for (int i = 0; i < 3; ++i) out[i] = float(Arg_Real(args, first + i));
}

AUDIO_BUILTIN(F_ListenerPosition) {
  if (Audio_Silenced()) return;
  float v[3];
  Vector(args, 0, v);
  Audio_SetListenerPosition(0, v[0], v[1], v[2]);
}
AUDIO_BUILTIN(F_ListenerVelocity) {
  if (Audio_Silenced()) return;
  float v[3];
  Vector(args, 0, v);
  Audio_SetListenerVelocity(0, v[0], v[1], v[2]);
}
AUDIO_BUILTIN(F_ListenerOrientation) {
  if (Audio_Silenced()) return;
  float v[6];
  Vector(args, 0, v);
  Vector(args, 3, v + 3);
  Audio_SetListenerOrientation(0, v);
}
AUDIO_BUILTIN(F_ListenerSetPosition) {
  if (Audio_Silenced()) return;
  float v[3];
  Vector(args, 1, v);
  Audio_SetListenerPosition(Arg_Int32(args, 0), v[0], v[1], v[2]);
}
AUDIO_BUILTIN(F_ListenerSetVelocity) {
  if (Audio_Silenced()) return;
  float v[3];
  Vector(args, 1, v);
  Audio_SetListenerVelocity(Arg_Int32(args, 0), v[0], v[1], v[2]);
}
AUDIO_BUILTIN(F_ListenerSetOrientation) {
  if (Audio_Silenced()) return;
  float v[6];
  Vector(args, 1, v);
  Vector(args, 4, v + 3);
  Audio_SetListenerOrientation(Arg_Int32(args, 0), v);
}
AUDIO_BUILTIN(F_ListenerGetData) {
  if (!Audio_Silenced()) ResultReal(result, Audio_GetListenerData(Arg_Int32(args, 0)));
}
AUDIO_BUILTIN(F_MasterGain) {
  if (!Audio_Silenced()) Audio_SetMasterGain(0, float(Arg_Real(args, 0)));
}
AUDIO_BUILTIN(F_SetMasterGain) {
  if (!Audio_Silenced()) Audio_SetMasterGain(Arg_Int32(args, 0), float(Arg_Real(args, 1)));
}
AUDIO_BUILTIN(F_GetMasterGain) {
  if (!Audio_Silenced()) ResultReal(result, Audio_GetMasterGain(Arg_Int32(args, 0)));
}
AUDIO_BUILTIN(F_GetListenerCount) {
  if (!Audio_Silenced()) ResultReal(result, 1);
}
// Registered with no arguments, yet it takes a listener: an argument that is
// there is read, a missing one counts as listener 0.
AUDIO_BUILTIN(F_GetListenerInfo) {
  if (!Audio_Silenced()) ResultReal(result, Audio_GetListenerInfo(argc >= 1 ? Arg_Int32(args, 0) : 0));
}
AUDIO_BUILTIN(F_GetListenerMask) {
  if (!Audio_Silenced()) ResultReal(result, double(Audio_Engine().listenerMask));
}
AUDIO_BUILTIN(F_SetListenerMask) {
  if (!Audio_Silenced()) Audio_Engine().listenerMask = Arg_UInt32(args, 0);
}
AUDIO_BUILTIN(F_SoundGetListenerMask) {
  if (!Audio_Silenced()) ResultReal(result, double(Audio_GetVoiceMask(Arg_Int32(args, 0))));
}
AUDIO_BUILTIN(F_SoundSetListenerMask) {
  if (!Audio_Silenced()) Audio_SetVoiceMask(Arg_Int32(args, 0), Arg_UInt32(args, 1));
}

const BuiltinSpec kEmitters[] = {
    {"audio_emitter_create", F_EmitterCreate, 0, true},
    {"audio_emitter_free", F_EmitterFree, 1, true},
    {"audio_emitter_exists", F_EmitterExists, 1, true},
    {"audio_emitter_position", F_EmitterPosition, 4, true},
    {"audio_emitter_velocity", F_EmitterVelocity, 4, true},
    {"audio_emitter_gain", F_EmitterGain, 2, true},
    {"audio_emitter_pitch", F_EmitterPitch, 2, true},
    {"audio_emitter_falloff", F_EmitterFalloff, 4, true},
    {"audio_emitter_get_gain", F_EmitterGetGain, 1, true},
    {"audio_emitter_get_pitch", F_EmitterGetPitch, 1, true},
    {"audio_emitter_get_x", F_EmitterGetVector<0, false>, 1, true},
    {"audio_emitter_get_y", F_EmitterGetVector<1, false>, 1, true},
    {"audio_emitter_get_z", F_EmitterGetVector<2, false>, 1, true},
    {"audio_emitter_get_vx", F_EmitterGetVector<0, true>, 1, true},
    {"audio_emitter_get_vy", F_EmitterGetVector<1, true>, 1, true},
    {"audio_emitter_get_vz", F_EmitterGetVector<2, true>, 1, true},
    {"audio_emitter_get_listener_mask", F_EmitterGetListenerMask, 1, true},
    {"audio_emitter_set_listener_mask", F_EmitterSetListenerMask, 2, true},
    {"audio_play_sound_on", F_PlaySoundOn, 4, true},
    {"audio_play_sound_at", F_PlaySoundAt, 9, true},
    {"audio_falloff_set_model", F_FalloffSetModel, 1, true},
    {"audio_listener_position", F_ListenerPosition, 3, true},
    {"audio_listener_velocity", F_ListenerVelocity, 3, true},
    {"audio_listener_orientation", F_ListenerOrientation, 6, true},
    {"audio_listener_set_position", F_ListenerSetPosition, 4, true},
    {"audio_listener_set_velocity", F_ListenerSetVelocity, 4, true},
    {"audio_listener_set_orientation", F_ListenerSetOrientation, 7, true},
    {"audio_listener_get_data", F_ListenerGetData, 1, true},
    {"audio_master_gain", F_MasterGain, 1, true},
    {"audio_set_master_gain", F_SetMasterGain, 2, true},
    {"audio_get_master_gain", F_GetMasterGain, 1, true},
    {"audio_get_listener_count", F_GetListenerCount, 0, true},
    {"audio_get_listener_info", F_GetListenerInfo, 0, true},
    {"audio_get_listener_mask", F_GetListenerMask, 0, true},
    {"audio_set_listener_mask", F_SetListenerMask, 1, true},
    {"audio_sound_get_listener_mask", F_SoundGetListenerMask, 1, true},
    {"audio_sound_set_listener_mask", F_SoundSetListenerMask, 2, true},
};

}  // namespace

void InitSoundFunctions() {
  Builtin_RegisterTable(kPlayback);
  Builtin_RegisterTable(kEmitters);
  RegisterRuntimeSoundBuiltins();
  RegisterGroupBuiltins();
  RegisterLegacySoundBuiltins();
  RegisterMciBuiltins();
}
