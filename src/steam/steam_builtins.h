// The steam_* builtins: one list, in registration order, with each one's
// argument count and its answer while the service is not running. The
// functions run only while it is up (the registration wraps each one).
#pragma once

#include "core/builtins.h"
#include "core/value.h"

struct CInstance;

// What a builtin answers while the service is not running.
enum class SteamOffline {
  Empty,          // the empty string
  Zero,           // real 0
  Int64MinusOne,  // int64 -1
  Unset,          // nothing: the result stays as the call bridge prepared it
  MinusOne,       // real -1
};

#define STEAM_BUILTINS(X)                                     \
  X(steam_activate_overlay, 1, MinusOne)                      \
  X(steam_is_overlay_enabled, 0, MinusOne)                    \
  X(steam_is_overlay_activated, 0, MinusOne)                  \
  X(steam_get_persona_name, 0, Empty)                         \
  X(steam_initialised, 0, Zero)                               \
  X(steam_is_cloud_enabled_for_app, 0, MinusOne)              \
  X(steam_is_cloud_enabled_for_account, 0, MinusOne)          \
  X(steam_file_persisted, 1, MinusOne)                        \
  X(steam_get_quota_total, 0, MinusOne)                       \
  X(steam_get_quota_free, 0, MinusOne)                        \
  X(steam_file_write, 3, MinusOne)                            \
  X(steam_file_write_file, 2, MinusOne)                       \
  X(steam_file_read, 1, Empty)                                \
  X(steam_file_delete, 1, MinusOne)                           \
  X(steam_file_exists, 1, MinusOne)                           \
  X(steam_file_size, 1, MinusOne)                             \
  X(steam_file_share, 1, MinusOne)                            \
  X(steam_publish_workshop_file, 4, MinusOne)                 \
  X(steam_is_screenshot_requested, 0, MinusOne)               \
  X(steam_send_screenshot, 3, MinusOne)                       \
  X(steam_is_user_logged_on, 0, MinusOne)                     \
  X(steam_get_user_steam_id, 0, Int64MinusOne)                \
  X(steam_current_game_language, 1, Empty)                    \
  X(steam_available_languages, 1, Empty)                      \
  X(steam_activate_overlay_browser, 1, Zero)                  \
  X(steam_activate_overlay_user, 2, Zero)                     \
  X(steam_activate_overlay_store, 1, Zero)                    \
  X(steam_get_user_persona_name, 1, Zero)                     \
  X(steam_set_achievement, 1, MinusOne)                       \
  X(steam_get_achievement, 1, MinusOne)                       \
  X(steam_clear_achievement, 1, MinusOne)                     \
  X(steam_set_stat_int, 2, MinusOne)                          \
  X(steam_set_stat_float, 2, MinusOne)                        \
  X(steam_set_stat_avg_rate, 3, MinusOne)                     \
  X(steam_get_stat_int, 1, MinusOne)                          \
  X(steam_get_stat_float, 1, MinusOne)                        \
  X(steam_get_stat_avg_rate, 1, MinusOne)                     \
  X(steam_reset_all_stats, 0, MinusOne)                       \
  X(steam_reset_all_stats_achievements, 0, MinusOne)          \
  X(steam_stats_ready, 0, MinusOne)                           \
  X(steam_create_leaderboard, 3, MinusOne)                    \
  X(steam_upload_score, 2, MinusOne)                          \
  X(steam_download_scores_around_user, 3, MinusOne)           \
  X(steam_download_scores, 3, MinusOne)                       \
  X(steam_download_friends_scores, 1, MinusOne)               \
  X(steam_upload_score_buffer, 3, MinusOne)                   \
  X(steam_upload_score_ext, 3, MinusOne)                      \
  X(steam_upload_score_buffer_ext, 4, MinusOne)               \
  X(steam_get_app_id, 0, MinusOne)                            \
  X(steam_get_user_account_id, 0, MinusOne)                   \
  X(steam_ugc_download, 2, MinusOne)                          \
  X(steam_ugc_create_item, 2, MinusOne)                       \
  X(steam_ugc_start_item_update, 2, Unset)                    \
  X(steam_ugc_set_item_title, 2, MinusOne)                    \
  X(steam_ugc_set_item_description, 2, MinusOne)              \
  X(steam_ugc_set_item_visibility, 2, MinusOne)               \
  X(steam_ugc_set_item_tags, 2, MinusOne)                     \
  X(steam_ugc_set_item_content, 2, MinusOne)                  \
  X(steam_ugc_set_item_preview, 2, MinusOne)                  \
  X(steam_ugc_submit_item_update, 2, MinusOne)                \
  X(steam_ugc_get_item_update_progress, 2, MinusOne)          \
  X(steam_ugc_subscribe_item, 1, MinusOne)                    \
  X(steam_ugc_unsubscribe_item, 1, MinusOne)                  \
  X(steam_ugc_num_subscribed_items, 0, MinusOne)              \
  X(steam_ugc_get_subscribed_items, 1, MinusOne)              \
  X(steam_ugc_get_item_install_info, 2, MinusOne)             \
  X(steam_ugc_get_item_update_info, 2, MinusOne)              \
  X(steam_ugc_request_item_details, 2, MinusOne)              \
  X(steam_ugc_create_query_user, 4, Int64MinusOne)            \
  X(steam_ugc_create_query_user_ex, 7, Int64MinusOne)         \
  X(steam_ugc_create_query_all, 3, Int64MinusOne)             \
  X(steam_ugc_create_query_all_ex, 5, Int64MinusOne)          \
  X(steam_ugc_query_set_cloud_filename_filter, 2, MinusOne)   \
  X(steam_ugc_query_set_match_any_tag, 2, MinusOne)           \
  X(steam_ugc_query_set_search_text, 2, MinusOne)             \
  X(steam_ugc_query_set_ranked_by_trend_days, 2, MinusOne)    \
  X(steam_ugc_query_add_required_tag, 2, MinusOne)            \
  X(steam_ugc_query_add_excluded_tag, 2, MinusOne)            \
  X(steam_ugc_query_set_return_long_description, 2, MinusOne) \
  X(steam_ugc_query_set_return_total_only, 2, MinusOne)       \
  X(steam_ugc_query_set_allow_cached_response, 2, MinusOne)   \
  X(steam_ugc_send_query, 1, MinusOne)

#define STEAM_BUILTIN(name) void F_##name(RValue& result, CInstance*, CInstance*, int, [[maybe_unused]] RValue* args)
#define STEAM_DECLARE_BUILTIN(name, argc, offline) STEAM_BUILTIN(name);
STEAM_BUILTINS(STEAM_DECLARE_BUILTIN)
#undef STEAM_DECLARE_BUILTIN

// A 64-bit result (ids and handles).
void Steam_ResultInt64(RValue& result, int64_t value);
