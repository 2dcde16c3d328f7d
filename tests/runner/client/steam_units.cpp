// Units of the test client for the Steam services. Two objects print each
// answer of the store ("steam NAME KIND VALUE") and every Steam event with
// its keys in order ("steam event KEY=VALUE ..."):
// - obj_steam asks what a game asks at its start (is it there, who is
//   playing, statistics, a leaderboard upload and download, a cloud file, a
//   workshop query);
// - obj_steam_api calls every steam_* builtin, what needs no statistics in
//   its Create event and the rest once the statistics have come.
#include <algorithm>
#include <string>
#include <vector>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {

game::Builtin show_debug_message{"show_debug_message"};
game::Builtin game_end{"game_end"};
game::Builtin typeof_value{"typeof"};
game::Builtin string_of{"string"};
game::Builtin ds_map_create{"ds_map_create"};
game::Builtin ds_map_find_value{"ds_map_find_value"};
game::Builtin ds_map_find_first{"ds_map_find_first"};
game::Builtin ds_map_find_next{"ds_map_find_next"};
game::Builtin ds_map_size{"ds_map_size"};
game::Builtin ds_list_create{"ds_list_create"};
game::Builtin ds_list_size{"ds_list_size"};
game::Builtin ds_list_find_value{"ds_list_find_value"};
game::Builtin buffer_create{"buffer_create"};
game::Builtin buffer_write{"buffer_write"};
game::Var async_load{"async_load"};

constexpr int kBufferFixed = 0;
constexpr int kBufferS32 = 6;

void Say(const std::string& text) { show_debug_message(text); }

// A value as the test reads it: strings quoted, numbers and 64-bit values
// in full.
std::string Text(const game::Value& value) {
  if (value.IsString()) return std::string("\"") + value.Text() + "\"";
  return string_of(value).Text();
}

template <typename... Args>
game::Value Ask(const char* name, Args... args) {
  game::Builtin builtin{name};
  const game::Value answer = builtin(args...);
  Say(std::string("steam ") + name + " " + typeof_value(answer).Text() + " " + Text(answer));
  return answer;
}

// A map's keys in order, each with its value.
std::string MapText(const game::Value& map) {
  std::vector<std::string> keys;
  game::Value key = ds_map_find_first(map);
  for (int i = 0; i < int(ds_map_size(map).Real()); ++i, key = ds_map_find_next(map, key)) keys.push_back(key.Text());
  std::sort(keys.begin(), keys.end());
  std::string text;
  for (const std::string& name : keys) {
    const game::Value value = ds_map_find_value(map, name);
    text += " " + name + "=";
    if (name == "results_list") {
      text += "[";
      for (int i = 0; i < int(ds_list_size(value).Real()); ++i) {
        text += (i ? " {" : "{") + MapText(ds_list_find_value(value, i)) + " }";
      }
      text += "]";
    } else {
      text += Text(value);
    }
  }
  return text;
}

void SayEvent(const game::Value& map) { Say("steam event" + MapText(map)); }

int g_steps = 0;
game::Value g_update;  // the item update started in Create
game::Value g_query;   // the query set up in Create

// What needs neither the statistics nor a result of the library.
void AskAtStart() {
  Ask("steam_initialised");
  Ask("steam_activate_overlay", 5);
  Ask("steam_is_overlay_enabled");
  Ask("steam_is_overlay_activated");
  Ask("steam_activate_overlay_browser", "https://example.org/");
  const game::Value me = Ask("steam_get_user_steam_id");
  Ask("steam_activate_overlay_user", "steamid", me);
  Ask("steam_activate_overlay_store", 480);
  Ask("steam_get_persona_name");
  Ask("steam_get_user_persona_name", me);
  Ask("steam_is_user_logged_on");
  Ask("steam_get_user_account_id");
  Ask("steam_get_app_id");
  Ask("steam_current_game_language", 0);
  Ask("steam_available_languages", 0);
  Ask("steam_is_screenshot_requested");
  Ask("steam_send_screenshot", "shot.png", 4, 4);

  Ask("steam_is_cloud_enabled_for_app");
  Ask("steam_is_cloud_enabled_for_account");
  Ask("steam_get_quota_total");
  Ask("steam_get_quota_free");
  Ask("steam_file_exists", "notes.txt");
  Ask("steam_file_size", "notes.txt");
  Ask("steam_file_persisted", "notes.txt");
  Ask("steam_file_read", "notes.txt");
  Ask("steam_file_write", "save.txt", "hello", 5);
  Ask("steam_file_write_file", "copy.txt", "local.txt");
  Ask("steam_file_read", "copy.txt");
  Ask("steam_file_delete", "save.txt");
  Ask("steam_file_share", "notes.txt");
  Ask("steam_publish_workshop_file", "notes.txt", "", "Title", "About");

  Ask("steam_ugc_num_subscribed_items");
  const game::Value list = ds_list_create();
  Ask("steam_ugc_get_subscribed_items", list);
  Say("steam subscribed " + Text(ds_list_find_value(list, 0)) + " " + Text(ds_list_find_value(list, 1)));
  const game::Value map = ds_map_create();
  Ask("steam_ugc_get_item_install_info", 5000, map);
  Say("steam install info" + MapText(map));
  Ask("steam_ugc_get_item_update_info", 5001, map);
  Say("steam update info" + MapText(map));

  g_update = Ask("steam_ugc_start_item_update", 480, 5000);
  Ask("steam_ugc_set_item_title", g_update, "T");
  Ask("steam_ugc_set_item_description", g_update, "D");
  Ask("steam_ugc_set_item_visibility", g_update, 2);
  game::Value tags;
  tags.set(0, 0, "maps");
  tags.set(0, 1, 3);
  tags.set(0, 2, "pvp");
  Ask("steam_ugc_set_item_tags", g_update, tags);
  Ask("steam_ugc_set_item_content", g_update, "content");
  Ask("steam_ugc_set_item_preview", g_update, "shot.png");
  Ask("steam_ugc_get_item_update_progress", g_update, map);
  Say("steam progress" + MapText(map));

  Ask("steam_ugc_create_query_user", 1, 2, 3, 4);
  Ask("steam_ugc_create_query_user_ex", 1, 2, 3, 4, 55, 66, 77);
  g_query = Ask("steam_ugc_create_query_all", 0, 0, 1);
  Ask("steam_ugc_create_query_all_ex", 9, 8, 2, 66, 77);
  Ask("steam_ugc_query_set_cloud_filename_filter", g_query, "a.map");
  Ask("steam_ugc_query_set_match_any_tag", g_query, 1);
  Ask("steam_ugc_query_set_search_text", g_query, "castle");
  Ask("steam_ugc_query_set_ranked_by_trend_days", g_query, 7);
  Ask("steam_ugc_query_add_required_tag", g_query, "maps");
  Ask("steam_ugc_query_add_excluded_tag", g_query, "old");
  Ask("steam_ugc_query_set_return_long_description", g_query, 1);
  Ask("steam_ugc_query_set_return_total_only", g_query, 0);
  Ask("steam_ugc_query_set_allow_cached_response", g_query, 30);
}

// Once the statistics are there: statistics, leaderboards and the
// workshop's requests.
void AskOnceReady() {
  Ask("steam_stats_ready");
  Ask("steam_is_overlay_activated");
  Ask("steam_is_screenshot_requested");
  Ask("steam_is_screenshot_requested");
  Ask("steam_set_achievement", "ACH_WIN");
  Ask("steam_get_achievement", "ACH_WIN");
  Ask("steam_clear_achievement", "ACH_WIN");
  Ask("steam_set_stat_int", "kills", 3);
  Ask("steam_get_stat_int", "kills");
  Ask("steam_set_stat_float", "accuracy", 0.5);
  Ask("steam_get_stat_float", "accuracy");
  Ask("steam_set_stat_avg_rate", "rate", 10, 4);
  Ask("steam_get_stat_avg_rate", "rate");
  Ask("steam_reset_all_stats");
  Ask("steam_reset_all_stats_achievements");

  Ask("steam_create_leaderboard", "kills", 2, 1);
  Ask("steam_upload_score", "kills", 12);
  Ask("steam_upload_score_ext", "kills", 150, true);
  const game::Value buffer = buffer_create(16, kBufferFixed, 1);
  buffer_write(buffer, kBufferS32, 1);
  buffer_write(buffer, kBufferS32, 2);
  Ask("steam_upload_score_buffer", "kills", 7, buffer);
  Ask("steam_upload_score_buffer_ext", "kills", 9, buffer, false);
  Ask("steam_download_scores", "kills", 1, 10);
  Ask("steam_download_scores_around_user", "kills", -2, 2);
  Ask("steam_download_friends_scores", "kills");

  Ask("steam_ugc_create_item", 480, 0);
  Ask("steam_ugc_submit_item_update", g_update, "first version");
  Ask("steam_ugc_subscribe_item", 5002);
  Ask("steam_ugc_unsubscribe_item", 5001);
  Ask("steam_ugc_request_item_details", 5001, 60);
  Ask("steam_ugc_send_query", g_query);
  Ask("steam_ugc_download", 12, "mods/a.bin");
}

}  // namespace

GAME_EVENT(obj_steam_api, Create, 0) { AskAtStart(); }

GAME_EVENT(obj_steam_api, Step, 0) {
  ++g_steps;
  if (g_steps == 1) AskOnceReady();
  if (g_steps == 6) {
    Say("steam done");
    game_end();
  }
}

GAME_EVENT(obj_steam_api, Other, 69) { SayEvent(game::Get(async_load, self)); }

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

namespace {
int g_steamSteps = 0;
}  // namespace

GAME_EVENT(obj_steam, Step, 0) {
  if (++g_steamSteps > 5) {
    Say("steam done");
    game_end();
  }
}

GAME_EVENT(obj_steam, Other, 69) { SayEvent(game::Get(async_load, self)); }
