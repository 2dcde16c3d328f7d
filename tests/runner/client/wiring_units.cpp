// Units of the test client for the wiring tests: each object shows one thing
// that an area offers reaching the running game (files, data structures and
// buffers over a restart, asynchronous events, time lines, the collector).
// They print what they see with show_debug_message; the tests read it.
#include <string>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {

game::Builtin show_debug_message{"show_debug_message"};
game::Builtin file_bin_open{"file_bin_open"};
game::Builtin file_bin_write_byte{"file_bin_write_byte"};
game::Builtin game_end{"game_end"};
game::Builtin game_restart{"game_restart"};
game::Builtin ds_list_create{"ds_list_create"};
game::Builtin ds_map_create{"ds_map_create"};
game::Builtin ds_exists{"ds_exists"};
game::Builtin ds_map_find_value{"ds_map_find_value"};
game::Builtin buffer_create{"buffer_create"};
game::Builtin buffer_exists{"buffer_exists"};
game::Builtin buffer_write{"buffer_write"};
game::Builtin buffer_save_async{"buffer_save_async"};
game::Builtin mp_grid_create{"mp_grid_create"};
game::Builtin http_get{"http_get"};
game::Builtin environment_get_variable{"environment_get_variable"};
game::Builtin test_timeline_add_script{"test_timeline_add_script"};
game::Builtin test_object_new{"test_object_new"};
game::Builtin test_object_count{"test_object_count"};
game::Builtin window_set_fullscreen{"window_set_fullscreen"};
game::Builtin window_get_fullscreen{"window_get_fullscreen"};
game::Builtin show_error{"show_error"};
game::Var async_load{"async_load"};
game::Var timeline_index{"timeline_index"};
game::Var timeline_running{"timeline_running"};
game::Var kept{"kept"};
game::Var id{"id"};

constexpr int kDsMap = 1, kDsList = 2;
constexpr int kFileBytes = 1000;

void Say(const std::string& text) { show_debug_message(text); }
std::string Text(const game::Value& value) { return value.IsString() ? value.Text() : std::to_string(value.Int()); }

// Steps before a unit that waits gives up (the run must end either way).
int g_asyncSteps = 0;
int g_asyncSeen = 0;
int g_restarts = 0;
int g_fullScreenSteps = 0;

}  // namespace

// A binary file written and never closed: shut-down must write it back.
GAME_EVENT(obj_writer, Create, 0) {
  const game::Value file = file_bin_open("wiring_out.bin", 1);
  for (int i = 0; i < kFileBytes; ++i) file_bin_write_byte(file, i % 251);
  Say("writer wrote " + std::to_string(kFileBytes));
}

// Ends the game at its first step.
GAME_EVENT(obj_ender, Step, 0) { game_end(); }

// A fatal error at the first step: a write to a buffer that does not exist.
GAME_EVENT(obj_fatal, Step, 0) { buffer_write(12345, 1, 1); }

// First game: makes two lists, a map, a buffer and a motion grid, then
// restarts. Second game: none of them is left, and new ones start again
// from the first id.
GAME_EVENT(obj_restarter, Create, 0) {
  if (g_restarts++ == 0) {
    ds_list_create();
    ds_list_create();
    ds_map_create();
    buffer_create(16, 1, 1);
    mp_grid_create(0, 0, 4, 4, 16, 16);
    game_restart();
    return;
  }
  Say("after restart: list1 " + Text(ds_exists(1, kDsList)) + " map0 " + Text(ds_exists(0, kDsMap)) + " buffer0 " +
      Text(buffer_exists(0)));
  Say("new ids: list " + Text(ds_list_create()) + " map " + Text(ds_map_create()) + " buffer " +
      Text(buffer_create(16, 1, 1)) + " grid " + Text(mp_grid_create(0, 0, 4, 4, 16, 16)));
  game_end();
}

// Starts an HTTP request (to $VESK_TEST_URL) and an asynchronous buffer save.
GAME_EVENT(obj_async, Create, 0) {
  const game::Value url = environment_get_variable("VESK_TEST_URL");
  Say("http request " + Text(http_get(url)));
  const game::Value buffer = buffer_create(4, 0, 1);
  for (int i = 0; i < 4; ++i) buffer_write(buffer, 1, 65 + i);
  Say("save request " + Text(buffer_save_async(buffer, "async_out.bin", 0, 4)));
}
GAME_EVENT(obj_async, Step, 0) {
  if (g_asyncSeen >= 2 || ++g_asyncSteps > 600) game_end();
}
GAME_EVENT(obj_async, Other, 62) {
  const game::Value map = game::Get(async_load, self);
  const game::Value status = ds_map_find_value(map, "status");
  if (status.Int() == 1) return;  // progress
  Say("http event id " + Text(ds_map_find_value(map, "id")) + " status " + Text(status) + " http_status " +
      Text(ds_map_find_value(map, "http_status")) + " result " + Text(ds_map_find_value(map, "result")) + " url " +
      Text(ds_map_find_value(map, "url")));
  ++g_asyncSeen;
}
GAME_EVENT(obj_async, Other, 72) {
  const game::Value map = game::Get(async_load, self);
  Say("save event id " + Text(ds_map_find_value(map, "id")) + " status " + Text(ds_map_find_value(map, "status")));
  ++g_asyncSeen;
}

// A time line whose moment 2 names the script "tick".
GAME_EVENT(obj_timed, Create, 0) {
  game::Set(timeline_index, self, test_timeline_add_script("tick", 2));
  game::Set(timeline_running, self, true);
}
GAME_SCRIPT(tick) {
  Say("time line script ran on " + Text(game::Get(id, self)));
  game_end();
  return 0;
}

// Two objects of object scripts: one kept in an instance variable, one
// reachable from nothing. The collector runs at every step.
GAME_EVENT(obj_collected, Create, 0) {
  game::Set(kept, self, test_object_new());
  test_object_new();
  Say("objects after making two: " + Text(test_object_count()));
}
GAME_EVENT(obj_collected, Step, 0) {
  Say("objects at the step: " + Text(test_object_count()) +
      ", kept one is an object: " + Text(game::Value(game::Get(kept, self).Raw()->kind == VALUE_OBJECT)));
  game_end();
}

// Full screen asked for, then a runtime error that is not fatal: the error
// leaves full screen before its dialog would show.
GAME_EVENT(obj_full_error, Step, 0) {
  if (++g_fullScreenSteps == 1) window_set_fullscreen(1);
  if (g_fullScreenSteps != 3) return;
  Say("full screen before the error " + Text(window_get_fullscreen()));
  show_error("an error that lets the game go on", 0);
  Say("full screen after the error " + Text(window_get_fullscreen()));
  game_end();
}
