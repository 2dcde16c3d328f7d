// Units of the test client for the Steam services: an object that asks the
// store for what a game asks at its start (is it there, who is playing,
// statistics, a leaderboard upload and download, a cloud file, a workshop
// query) and prints the answers; any Steam event it receives is printed too.
#include <string>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {

game::Builtin show_debug_message{"show_debug_message"};
game::Builtin game_end{"game_end"};
game::Builtin typeof_value{"typeof"};
game::Builtin ds_map_find_value{"ds_map_find_value"};
game::Var async_load{"async_load"};

std::string Text(const game::Value& value) {
  if (value.IsString()) return std::string("\"") + value.Text() + "\"";
  const double real = value.Real();
  return real == double(int64_t(real)) ? std::to_string(int64_t(real)) : std::to_string(real);
}
void Say(const std::string& text) { show_debug_message(text); }

// Prints "name(kind) answer" for one builtin call.
template <typename... Args>
void Ask(const char* name, Args... args) {
  game::Builtin builtin{name};
  const game::Value answer = builtin(args...);
  Say(std::string("steam ") + name + " " + std::string(typeof_value(answer).Text()) + " " + Text(answer));
}

int g_steamSteps = 0;

}  // namespace

GAME_EVENT(obj_steam, Create, 0) {
  Ask("steam_initialised");
  Ask("steam_get_persona_name");
  Ask("steam_get_user_steam_id");
  Ask("steam_stats_ready");
  Ask("steam_set_achievement", "ACH_WIN");
  Ask("steam_create_leaderboard", "kills", 2, 1);
  Ask("steam_upload_score", "kills", 12);
  Ask("steam_download_scores", "kills", 1, 10);
  Ask("steam_file_write", "save.txt", "hello", 5);
  Ask("steam_file_read", "save.txt");
  Ask("steam_activate_overlay_store", 480);
  Ask("steam_ugc_create_query_all", 0, 0, 1);
  Ask("steam_ugc_start_item_update", 480, 1);
}

GAME_EVENT(obj_steam, Step, 0) {
  if (++g_steamSteps > 5) {
    Say("steam done");
    game_end();
  }
}

GAME_EVENT(obj_steam, Other, 69) {
  Say("steam event " + Text(ds_map_find_value(game::Get(async_load, self), "event_type")));
}
