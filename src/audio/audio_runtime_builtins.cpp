// Builtins of buffer sounds, play queues, streams and recorders, then of sync
// groups and audio groups. Under "-noaudio" each returns at once and leaves
// its result as the call bridge prepared it (except audio_stop_recording).
#include "audio/audio.h"
#include "audio_builtin_tables.h"
#include "audio_engine.h"
#include "audio_groups.h"
#include "ogg_audio.h"
#include "core/builtins.h"
#include "stdlib/builtins_misc.h"

namespace {

// ---------------------------------------------------------------------------
// Buffer sounds, play queues, streams, recorders

AUDIO_BUILTIN(F_CreateBufferSound) {
  if (Audio_Silenced()) return;
  ResultReal(result, Audio_CreateBufferSound(Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2),
                                             Arg_Int32(args, 3), Arg_Int32(args, 4), Arg_Int32(args, 5)));
}
AUDIO_BUILTIN(F_FreeBufferSound) {
  if (!Audio_Silenced()) ResultReal(result, Audio_FreeBufferSound(Arg_Int32(args, 0)));
}
AUDIO_BUILTIN(F_CreatePlayQueue) {
  if (!Audio_Silenced())
    ResultReal(result, Audio_CreatePlayQueue(Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2)));
}
// Registered without arguments, it reads the queue when the call gives one.
AUDIO_BUILTIN(F_FreePlayQueue) {
  if (!Audio_Silenced()) ResultReal(result, argc >= 1 ? Audio_FreePlayQueue(Arg_Int32(args, 0)) : 0);
}
AUDIO_BUILTIN(F_QueueSound) {
  if (Audio_Silenced()) return;
  ResultReal(result, Audio_QueueSound(Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2), Arg_Int32(args, 3)));
}
AUDIO_BUILTIN(F_CreateStream) {
  if (!Audio_Silenced()) ResultReal(result, Audio_CreateStream(Arg_String(args, 0)));
}
AUDIO_BUILTIN(F_DestroyStream) {
  if (!Audio_Silenced()) ResultReal(result, Audio_DestroyStream(Arg_Int32(args, 0)));
}
AUDIO_BUILTIN(F_GetRecorderCount) {
  if (!Audio_Silenced()) ResultReal(result, Audio_ListRecorders());
}
AUDIO_BUILTIN(F_GetRecorderInfo) {
  if (!Audio_Silenced()) ResultReal(result, Audio_GetRecorderInfo(Arg_Int32(args, 0)));
}
AUDIO_BUILTIN(F_StartRecording) {
  if (!Audio_Silenced()) ResultReal(result, Audio_StartRecording(Arg_Int32(args, 0)));
}
AUDIO_BUILTIN(F_StopRecording) { ResultReal(result, Audio_StopRecording(Arg_Int32(args, 0))); }

const BuiltinSpec kRuntimeSounds[] = {
    {"audio_create_buffer_sound", F_CreateBufferSound, 6, false},
    {"audio_free_buffer_sound", F_FreeBufferSound, 1, false},
    {"audio_create_play_queue", F_CreatePlayQueue, 3, false},
    {"audio_free_play_queue", F_FreePlayQueue, 0, false},
    {"audio_queue_sound", F_QueueSound, 4, false},
    {"audio_create_stream", F_CreateStream, 1, false},
    {"audio_destroy_stream", F_DestroyStream, 1, false},
    {"audio_get_recorder_count", F_GetRecorderCount, 0, false},
    {"audio_get_recorder_info", F_GetRecorderInfo, 1, false},
    {"audio_start_recording", F_StartRecording, 1, false},
    {"audio_stop_recording", F_StopRecording, 1, false},
};

// ---------------------------------------------------------------------------
// Sync groups and audio groups

AUDIO_BUILTIN(F_CreateSyncGroup) {
  if (!Audio_Silenced()) ResultReal(result, Audio_CreateSyncGroup(Arg_Int32(args, 0) > 0));
}
AUDIO_BUILTIN(F_DestroySyncGroup) {
  if (!Audio_Silenced()) OggAudio_DestroySyncGroup(Arg_Int32(args, 0));
}
// Registered with four arguments; it reads two.
AUDIO_BUILTIN(F_PlayInSyncGroup) {
  if (Audio_Silenced()) return;
  ResultReal(result, argc >= 2 ? Audio_PlayInSyncGroup(Arg_Int32(args, 0), Arg_Int32(args, 1)) : -1);
}
AUDIO_BUILTIN(F_StartSyncGroup) {
  if (!Audio_Silenced()) OggAudio_PlaySyncGroup(Arg_Int32(args, 0));
}
AUDIO_BUILTIN(F_StopSyncGroup) {
  if (!Audio_Silenced()) OggAudio_StopSyncGroup(Arg_Int32(args, 0));
}
AUDIO_BUILTIN(F_PauseSyncGroup) {
  if (!Audio_Silenced()) OggAudio_PauseSyncGroup(Arg_Int32(args, 0));
}
AUDIO_BUILTIN(F_ResumeSyncGroup) {
  if (!Audio_Silenced()) OggAudio_ResumeSyncGroup(Arg_Int32(args, 0));
}
AUDIO_BUILTIN(F_SyncGroupTrackPos) {
  if (!Audio_Silenced()) ResultReal(result, OggAudio_GetSyncGroupTrackPosition(Arg_Int32(args, 0)));
}
AUDIO_BUILTIN(F_SyncGroupIsPlaying) {
  if (Audio_Silenced()) return;
  ResultReal(result, Audio_Engine().engineOn && OggAudio_IsSyncGroupPlaying(Arg_Int32(args, 0)) ? 1 : 0);
}
AUDIO_BUILTIN(F_SyncGroupDebug) {
  if (Audio_Silenced()) return;
  const int32_t group = Arg_Int32(args, 0);
  DebugOverlay_Flags() = group != -1 ? DEBUG_OVERLAY_AUDIO2 : 0;
  OggAudio_SetDebugSyncGroup(group);
}
AUDIO_BUILTIN(F_GroupLoad) {
  if (!Audio_Silenced()) ResultReal(result, AudioGroups_Load(Arg_Int32(args, 0)) ? 1 : 0);
}
AUDIO_BUILTIN(F_GroupUnload) {
  if (!Audio_Silenced()) ResultReal(result, AudioGroups_Unload(Arg_Int32(args, 0)) ? 1 : 0);
}
AUDIO_BUILTIN(F_GroupIsLoaded) {
  if (!Audio_Silenced()) ResultReal(result, AudioGroups_IsLoaded(Arg_Int32(args, 0)) ? 1 : 0);
}
AUDIO_BUILTIN(F_GroupLoadProgress) {
  if (!Audio_Silenced()) ResultReal(result, AudioGroups_GetProgress(Arg_Int32(args, 0)));
}
AUDIO_BUILTIN(F_GroupName) {
  if (!Audio_Silenced()) ResultText(result, AudioGroups_GetName(Arg_Int32(args, 0)));
}
AUDIO_BUILTIN(F_GroupStopAll) {
  if (!Audio_Silenced()) Audio_StopGroup(Arg_Int32(args, 0));
}
AUDIO_BUILTIN(F_GroupSetGain) {
  if (!Audio_Silenced()) Audio_SetGroupGain(Arg_Int32(args, 0), Arg_Float(args, 1), Arg_Int32(args, 2));
}

const BuiltinSpec kGroups[] = {
    {"audio_create_sync_group", F_CreateSyncGroup, 1, false},
    {"audio_destroy_sync_group", F_DestroySyncGroup, 1, false},
    {"audio_play_in_sync_group", F_PlayInSyncGroup, 4, false},
    {"audio_start_sync_group", F_StartSyncGroup, 1, false},
    {"audio_stop_sync_group", F_StopSyncGroup, 1, false},
    {"audio_pause_sync_group", F_PauseSyncGroup, 1, false},
    {"audio_resume_sync_group", F_ResumeSyncGroup, 1, false},
    {"audio_sync_group_get_track_pos", F_SyncGroupTrackPos, 1, false},
    {"audio_sync_group_is_playing", F_SyncGroupIsPlaying, 1, false},
    {"audio_sync_group_debug", F_SyncGroupDebug, 1, false},
    {"audio_group_load", F_GroupLoad, 1, false},
    {"audio_group_unload", F_GroupUnload, 1, false},
    {"audio_group_is_loaded", F_GroupIsLoaded, 1, false},
    {"audio_group_load_progress", F_GroupLoadProgress, 1, false},
    {"audio_group_name", F_GroupName, 1, false},
    {"audio_group_stop_all", F_GroupStopAll, 1, false},
    {"audio_group_set_gain", F_GroupSetGain, 3, false},
};

}  // namespace

void RegisterRuntimeSoundBuiltins() { Builtin_RegisterTable(kRuntimeSounds); }
void RegisterGroupBuiltins() { Builtin_RegisterTable(kGroups); }
