// Test units for the sound paths made at run time and loaded on demand:
// Ogg streams, buffer sounds, play queues, audio groups, the older sound
// system, CD audio and recording. Each prints what it is answered, one line
// per answer, for the whole-client tests to read.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Var async_load{"async_load"};
game::Builtin ds_map_find_value{"ds_map_find_value"};
game::Builtin audio_play_sound{"audio_play_sound"};
game::Builtin audio_is_playing{"audio_is_playing"};
game::Builtin buffer_create{"buffer_create"};
game::Builtin buffer_write{"buffer_write"};
game::Builtin audio_create_buffer_sound{"audio_create_buffer_sound"};
game::Builtin audio_create_play_queue{"audio_create_play_queue"};
game::Builtin audio_queue_sound{"audio_queue_sound"};
game::Builtin audio_free_play_queue{"audio_free_play_queue"};
game::Builtin audio_create_stream{"audio_create_stream"};
game::Builtin audio_destroy_stream{"audio_destroy_stream"};
game::Builtin audio_group_load{"audio_group_load"};
game::Builtin audio_group_unload{"audio_group_unload"};
game::Builtin audio_group_is_loaded{"audio_group_is_loaded"};
game::Builtin audio_group_load_progress{"audio_group_load_progress"};
game::Builtin audio_group_name{"audio_group_name"};
game::Builtin sound_play{"sound_play"};
game::Builtin sound_isplaying{"sound_isplaying"};
game::Builtin cd_present{"cd_present"};
game::Builtin cd_number{"cd_number"};
game::Builtin mci_command{"MCI_command"};
game::Builtin audio_get_recorder_count{"audio_get_recorder_count"};
game::Builtin audio_start_recording{"audio_start_recording"};
game::Builtin audio_get_recorder_info{"audio_get_recorder_info"};
game::Builtin game_end{"game_end"};

int g_frame = 0;
int g_groupLoadedAt = -1;  // the frame whose loaded event played the group's sound
double g_queue = -1;
double g_stream = -1;

void Print(const char* what, const game::Value& value) {
  if (value.IsUndefined()) std::printf("%s undefined\n", what);
  else std::printf("%s %g\n", what, value.Real());
}

// A script buffer holding `bytes` bytes of `value` written as `type`.
game::Value FilledBuffer(int bytes, int type, int value) {
  const game::Value buffer = buffer_create(bytes, 0, 1);
  const int step = type == 1 ? 1 : 2;
  for (int i = 0; i < bytes; i += step) buffer_write(buffer, type, value);
  return buffer;
}

const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}
}  // namespace

// Plays the container's first sound, looping.
GAME_EVENT(obj_looper, Create, 0) { Print("voice", audio_play_sound(0, 1, true)); }

// A buffer sound of 44,100 bytes at 44,100 frames a second, as u8 mono,
// s16 mono or s16 stereo (VESK_TEST_BUFFER_KIND), played once.
GAME_EVENT(obj_buffer_sound, Create, 0) {
  const std::string kind = Env("VESK_TEST_BUFFER_KIND");
  const bool u8 = kind == "u8mono";
  const game::Value buffer = FilledBuffer(44100, u8 ? 1 : 4, u8 ? 255 : 16384);
  const game::Value sound = audio_create_buffer_sound(buffer, u8 ? 1 : 4, 44100, 0, 44100, kind == "s16stereo" ? 1 : 0);
  Print("buffer sound", sound);
  Print("voice", audio_play_sound(sound, 1, false));
  // More than the buffer holds is refused.
  Print("too long", audio_create_buffer_sound(buffer, 1, 44100, 10, 44100, 0));
}

// Three half-second buffers queued and played; with VESK_TEST_QUEUE_FREE the
// queue is freed at frame 40, while two are left.
GAME_EVENT(obj_queue, Create, 0) {
  g_queue = audio_create_play_queue(4, 48000, 0).Real();
  Print("queue", game::Value(g_queue));
  for (int i = 0; i < 3; ++i) {
    const game::Value buffer = FilledBuffer(48000, 4, 4000 * (i + 1));
    std::printf("queued buffer %d\n", buffer.Int());
    audio_queue_sound(g_queue, buffer, 0, 48000);
  }
  Print("voice", audio_play_sound(g_queue, 1, false));
}
GAME_EVENT(obj_queue, Step, 0) {
  if (++g_frame == 40 && std::strcmp(Env("VESK_TEST_QUEUE_FREE"), "1") == 0) {
    Print("freed", audio_free_play_queue(g_queue));
  }
}
GAME_EVENT(obj_queue, Other, 74) {
  const int32_t map = game::Get(async_load, self).Int();
  std::printf("playback frame %d queue %d buffer %d shutdown %d\n", g_frame, ds_map_find_value(map, "queue_id").Int(),
              ds_map_find_value(map, "buffer_id").Int(), ds_map_find_value(map, "queue_shutdown").Int());
}

// Loads audio group 1 and plays its sound once it is loaded; unloads it 20
// frames later while it plays, and ends the game 10 frames after that. The
// group loads on its own thread, so every step is counted from the frame the
// loaded event came in, never from a fixed frame.
GAME_EVENT(obj_grouper, Create, 0) {
  std::printf("group name %s\n", audio_group_name(1).Text());
  Print("progress", audio_group_load_progress(1));
  Print("before load", audio_play_sound(0, 1, true));
  Print("load", audio_group_load(1));
  Print("load again", audio_group_load(1));
}
GAME_EVENT(obj_grouper, Step, 0) {
  ++g_frame;
  Print("progress", audio_group_load_progress(1));
  if (g_groupLoadedAt < 0) return;
  if (g_frame == g_groupLoadedAt + 20) {
    Print("unload", audio_group_unload(1));
    std::printf("unloaded at frame %d\n", g_frame);
  }
  if (g_frame == g_groupLoadedAt + 25) Print("loaded", audio_group_is_loaded(1));
  if (g_frame == g_groupLoadedAt + 30) game_end();
}
GAME_EVENT(obj_grouper, Other, 72) {
  const int32_t map = game::Get(async_load, self).Int();
  std::printf("group event %s %d\n", ds_map_find_value(map, "type").Text(), ds_map_find_value(map, "group_id").Int());
  Print("loaded", audio_group_is_loaded(1));
  Print("voice", audio_play_sound(0, 1, true));
  g_groupLoadedAt = g_frame;
  std::printf("played at frame %d\n", g_frame);
}

// Streams "music.ogg" from the game's folder, looping; destroys the stream at
// frame 30.
GAME_EVENT(obj_streamer, Create, 0) {
  g_stream = audio_create_stream("music.ogg").Real();
  Print("stream", game::Value(g_stream));
  Print("missing", audio_create_stream("missing.ogg"));
  Print("voice", audio_play_sound(g_stream, 1, true));
}
GAME_EVENT(obj_streamer, Step, 0) {
  if (++g_frame == 30) Print("destroyed", audio_destroy_stream(g_stream));
}

// The older sound system: the first sound plays; a missing one is reported.
GAME_EVENT(obj_legacy, Create, 0) {
  sound_play(0);
  Print("playing", sound_isplaying(0));
  sound_play(1);  // music through the media control interface
  sound_play(9);
  Print("cd present", cd_present());
  Print("cd tracks", cd_number());
  std::printf("mci [%s]\n", mci_command("status cdaudio mode").Text());
}

// Recording without capture devices.
GAME_EVENT(obj_recorder, Create, 0) {
  Print("recorders", audio_get_recorder_count());
  Print("start", audio_start_recording(0));
  Print("info", audio_get_recorder_info(0));
}

// A looping sync group of the first sound, VESK_TEST_STEMS times over.
namespace {
game::Builtin audio_create_sync_group{"audio_create_sync_group"};
game::Builtin audio_play_in_sync_group{"audio_play_in_sync_group"};
game::Builtin audio_start_sync_group{"audio_start_sync_group"};
game::Builtin audio_sync_group_is_playing{"audio_sync_group_is_playing"};
game::Builtin audio_sync_group_debug{"audio_sync_group_debug"};
}  // namespace
GAME_EVENT(obj_syncer, Create, 0) {
  const game::Value group = audio_create_sync_group(1);
  Print("group", group);
  const int stems = std::atoi(Env("VESK_TEST_STEMS"));
  for (int i = 0; i < stems; ++i) Print("slot", audio_play_in_sync_group(group, 0, 0, 0));
  audio_start_sync_group(group);
  Print("sync playing", audio_sync_group_is_playing(group));
  if (std::strcmp(Env("VESK_TEST_SYNC_DEBUG"), "1") == 0) audio_sync_group_debug(group);
}

// Plays the container's first sound and fades it out over four frames (64 ms
// at 60 frames a second); each begin step prints the gain the fade has
// reached, so the test sees how many sound ticks ran before each step.
namespace {
game::Builtin audio_sound_gain{"audio_sound_gain"};
game::Builtin audio_sound_get_gain{"audio_sound_get_gain"};
double g_fadedVoice = -1;
}  // namespace
GAME_EVENT(obj_fader, Create, 0) {
  g_fadedVoice = audio_play_sound(0, 1, false).Real();
  audio_sound_gain(g_fadedVoice, 0, 64);
}
GAME_EVENT(obj_fader, Step, 1) { Print("gain", audio_sound_get_gain(g_fadedVoice)); }
