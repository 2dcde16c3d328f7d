// Builtins of other platforms (consoles, stores, mobile services, other
// operating systems): registered so that every game resolves them, and bound
// to stubs that check little, may write one line, and give a fixed answer.
#include <cstdint>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "platform_builtins.h"
#include "services/services.h"

namespace {

constexpr const char* kWinPhoneLine = "Windows Phone functionality not supported on this platform\n";

// The shared stub: silent, whatever the arguments, real -1.
void F_NotSupported(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultReal(r, -1); }

void F_Win8NotSupported(RValue& r, CInstance*, CInstance*, int, RValue*) {
  DebugConsole()->Output("Windows8 functionality not supported\n");
  ResultReal(r, 0);
}

void F_PushLocalNotification(RValue& r, CInstance*, CInstance*, int, RValue*) {
  DebugConsole()->Output("Push notification functionality not supported on this platform\n");
  ResultReal(r, 0);
}
void F_PushNone(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultReal(r, -1); }

// The one-argument tile builtins: one string is the expected use; anything
// else gets the builtin's usage line.
template <const char* Usage>
void F_WinPhoneTileText(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  ResultReal(r, 0);
  if (argc == 1 && args[0].Kind() == VALUE_STRING) {
    DebugConsole()->Output("%s", kWinPhoneLine);
  } else {
    DebugConsole()->Output("incorrect arguments to %s\n", Usage);
  }
}

}  // namespace

// Usage texts of the tile builtins (external linkage: template arguments).
extern const char kTileTitle[] = "winphone_tile_title( title )";
extern const char kTileBackTitle[] = "winphone_tile_back_title( title )";
extern const char kTileBackContent[] = "winphone_tile_back_content( content )";
extern const char kTileBackContentWide[] = "winphone_tile_back_content_wide( content )";
extern const char kTileFrontImage[] = "winphone_tile_front_image( filename )";
extern const char kTileFrontImageSmall[] = "winphone_tile_front_image_small( filename )";
extern const char kTileFrontImageWide[] = "winphone_tile_front_image_wide( filename )";
extern const char kTileBackImage[] = "winphone_tile_back_image( filename )";
extern const char kTileBackImageWide[] = "winphone_tile_back_image_wide( filename )";
extern const char kTileIconImage[] = "winphone_tile_icon_image( filename )";
extern const char kTileSmallIconImage[] = "winphone_tile_small_icon_image( filename )";
extern const char kTileSmallBackgroundImage[] = "winphone_tile_small_background_image( filename )";

void F_WinPhoneTileNoResult(RValue&, CInstance*, CInstance*, int, RValue*) {
  DebugConsole()->Output("%s", kWinPhoneLine);
}
void F_WinPhoneTileWideContent(RValue& r, CInstance*, CInstance*, int, RValue*) {
  ResultReal(r, 0);
  DebugConsole()->Output("%s", kWinPhoneLine);
}
void F_WinPhoneTileCycleImages(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  ResultReal(r, 0);
  if (argc >= 1 && argc <= 9 && args[0].Kind() == VALUE_STRING) {
    DebugConsole()->Output("%s", kWinPhoneLine);
    return;
  }
  DebugConsole()->Output(
      "incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n");
  Error_Report("Illegal argument count", false);
}

void RegisterWinPhoneTiles() {
  static const BuiltinSpec kTiles[] = {
      {"winphone_tile_title", F_WinPhoneTileText<kTileTitle>, 1, false},
      {"winphone_tile_count", F_WinPhoneTileNoResult, 1, false},
      {"winphone_tile_back_title", F_WinPhoneTileText<kTileBackTitle>, 1, false},
      {"winphone_tile_back_content", F_WinPhoneTileText<kTileBackContent>, 1, false},
      {"winphone_tile_back_content_wide", F_WinPhoneTileText<kTileBackContentWide>, 1, false},
      {"winphone_tile_front_image", F_WinPhoneTileText<kTileFrontImage>, 1, false},
      {"winphone_tile_front_image_small", F_WinPhoneTileText<kTileFrontImageSmall>, 1, false},
      {"winphone_tile_front_image_wide", F_WinPhoneTileText<kTileFrontImageWide>, 1, false},
      {"winphone_tile_back_image", F_WinPhoneTileText<kTileBackImage>, 1, false},
      {"winphone_tile_back_image_wide", F_WinPhoneTileText<kTileBackImageWide>, 1, false},
      {"winphone_tile_background_color", F_WinPhoneTileNoResult, 1, false},
      {"winphone_tile_background_colour", F_WinPhoneTileNoResult, 1, false},
      {"winphone_tile_icon_image", F_WinPhoneTileText<kTileIconImage>, 1, false},
      {"winphone_tile_small_icon_image", F_WinPhoneTileText<kTileSmallIconImage>, 1, false},
      {"winphone_tile_wide_content", F_WinPhoneTileWideContent, 2, false},
      {"winphone_tile_cycle_images", F_WinPhoneTileCycleImages, -1, false},
      {"winphone_tile_small_background_image", F_WinPhoneTileText<kTileSmallBackgroundImage>, 1, false},
  };
  Builtin_RegisterTable(kTiles);
}

// ---------------------------------------------------------------------------
// Advertising, rating and clickables: the platform hooks do nothing here.

namespace {

// Advertising slots are 0 to 4.
bool AdSlotValid(RValue* args, int index) {
  const int32_t slot = Arg_Int32(args, index);
  if (slot < 0 || slot > 4) {
    Error_Report("Illegal advertising slot number", false);
    return false;
  }
  return true;
}

void F_ZarnEnableAds(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Arg_Int32(args, 0);
  Arg_Int32(args, 1);
}
void F_AdsEnable(RValue&, CInstance*, CInstance*, int, RValue* args) {
  for (int i = 0; i < 3; ++i) Arg_Int32(args, i);
}
void F_AdsDisable(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc >= 1) AdSlotValid(args, 0);
}
void F_AdsMove(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (!AdSlotValid(args, 2)) return;
  Arg_Int32(args, 1);
  Arg_Int32(args, 0);
}
void F_AdsDisplaySize(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(r, 0);
  AdSlotValid(args, 0);
}
void F_ReadString(RValue&, CInstance*, CInstance*, int, RValue* args) { Arg_String(args, 0); }
void F_ReadFourStrings(RValue&, CInstance*, CInstance*, int, RValue* args) {
  for (int i = 0; i < 4; ++i) Arg_String(args, i);
}
void F_RealZero(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultReal(r, 0); }
void F_Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

}  // namespace

void RegisterAdvertising() {
  static const BuiltinSpec kAds[] = {
      {"Zarn_EnableAds", F_ZarnEnableAds, 5, false},
      {"Zarn_DisableAds", F_AdsDisable, 0, false},
      {"Zarn_LeaveRating", F_ReadFourStrings, 4, false},
      {"ads_enable", F_AdsEnable, 3, false},
      {"ads_disable", F_AdsDisable, 1, false},
      {"ads_event", F_ReadString, 1, false},
      {"ads_event_preload", F_ReadString, 1, false},
      {"ads_get_display_width", F_AdsDisplaySize, 1, false},
      {"ads_get_display_height", F_AdsDisplaySize, 1, false},
      {"ads_move", F_AdsMove, 3, false},
      {"ads_interstitial_available", F_RealZero, 0, false},
      {"ads_interstitial_display", F_RealZero, 0, false},
      {"ads_engagement_available", F_RealZero, 1, false},
      {"ads_engagement_launch", F_Nothing, 1, false},
      {"ads_engagement_active", F_RealZero, 1, false},
      {"ads_setup", F_ReadString, 2, false},
      {"ads_set_reward_callback", F_Nothing, 1, false},
  };
  Builtin_RegisterTable(kAds);
}

void RegisterClickables() {
  static const BuiltinSpec kClickables[] = {
      {"clickable_add", F_Nothing, 6, false},       {"clickable_add_ext", F_Nothing, 8, false},
      {"clickable_change", F_Nothing, 4, false},    {"clickable_change_ext", F_Nothing, 5, false},
      {"clickable_delete", F_Nothing, 1, false},    {"clickable_exists", F_Nothing, 1, false},
      {"clickable_set_style", F_Nothing, 2, false}, {"shop_leave_rating", F_ReadFourStrings, 4, false},
  };
  Builtin_RegisterTable(kClickables);
}

// ---------------------------------------------------------------------------
// OpenFeint and Facebook

namespace {

void F_EmptyText(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultText(r, ""); }
void F_ReadTwoStrings(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Arg_String(args, 0);
  Arg_String(args, 1);
}
void F_ReadThreeStrings(RValue&, CInstance*, CInstance*, int, RValue* args) {
  for (int i = 0; i < 3; ++i) Arg_String(args, i);
}
void F_MapLeaderboard(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  Arg_String(args, 0);
  Arg_String(args, 1);
  if (argc == 3) Arg_Int32(args, 2);
}
void F_SendResult(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Arg_Int32(args, 0);
  Arg_String(args, 1);
}

void F_FacebookLogin(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  Arg_Int32(args, 0);
  Arg_Int32(args, 1);
  ResultReal(r, 0);
}
void F_FacebookStatus(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultText(r, "IDLE"); }
void F_FacebookGraphRequest(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  Arg_String(args, 0);
  Arg_String(args, 1);
  Arg_Int32(args, 2);
  Arg_Int32(args, 3);
  ResultReal(r, 0);
}
void F_FacebookDialog(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  Arg_String(args, 0);
  Arg_Int32(args, 1);
  Arg_Int32(args, 2);
  ResultReal(r, 0);
}
void F_FacebookPostMessage(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  for (int i = 6; i >= 0; --i) Arg_String(args, i);
  ResultReal(r, 0);
}
void F_FacebookSendInvite(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  for (int i = 0; i < 4; ++i) Arg_String(args, i);
  Arg_Int32(args, 4);
  ResultReal(r, 0);
}

}  // namespace

void RegisterOpenFeint() {
  static const BuiltinSpec kOpenFeint[] = {
      {"Zarn_OF_StartDashboard", F_Nothing, 0, false},
      {"Zarn_OF_AddAchievement", F_ReadTwoStrings, 2, false},
      {"Zarn_OF_AddLeaderboard", F_MapLeaderboard, 3, false},
      {"Zarn_OF_SendChallenge", F_ReadThreeStrings, 3, false},
      {"Zarn_OF_SendInvite", F_ReadString, 1, false},
      {"Zarn_OF_SendSocial", F_ReadThreeStrings, 3, false},
      {"Zarn_OF_SetURL", F_ReadString, 1, false},
      {"Zarn_OF_AcceptChallenge", F_EmptyText, 0, false},
      {"Zarn_OF_IsOnline", F_RealZero, 0, false},
      {"Zarn_OF_SendChallengeResult", F_SendResult, 2, false},
      {"openfeint_start", F_Nothing, 0, false},
      {"achievement_map_achievement", F_ReadTwoStrings, 2, false},
      {"achievement_map_leaderboard", F_MapLeaderboard, 3, false},
      {"openfeint_send_challenge", F_ReadThreeStrings, 3, false},
      {"openfeint_send_invite", F_ReadString, 1, false},
      {"openfeint_send_social", F_ReadThreeStrings, 3, false},
      {"openfeint_set_url", F_ReadString, 1, false},
      {"openfeint_accept_challenge", F_EmptyText, 0, false},
      {"achievement_login_status", F_RealZero, 0, false},
      {"openfeint_send_result", F_SendResult, 2, false},
  };
  Builtin_RegisterTable(kOpenFeint);
}

void RegisterFacebook() {
  static const BuiltinSpec kFacebook[] = {
      {"facebook_init", F_RealZero, 0, false},
      {"facebook_login", F_FacebookLogin, 2, false},
      {"facebook_status", F_FacebookStatus, 0, false},
      {"facebook_graph_request", F_FacebookGraphRequest, 4, false},
      {"facebook_dialog", F_FacebookDialog, 3, false},
      {"facebook_logout", F_RealZero, 0, false},
      {"facebook_user_id", F_EmptyText, 0, false},
      {"facebook_accesstoken", F_EmptyText, 0, false},
      {"facebook_launch_offerwall", F_RealZero, 1, false},
      {"facebook_post_message", F_FacebookPostMessage, 7, false},
      {"facebook_send_invite", F_FacebookSendInvite, 5, false},
      {"facebook_check_permission", F_RealZero, 1, false},
      {"facebook_request_read_permissions", F_RealZero, 1, false},
      {"facebook_request_publish_permissions", F_RealZero, 1, false},
  };
  Builtin_RegisterTable(kFacebook);
}

// ---------------------------------------------------------------------------
// The shared stub's names, then the Windows 8 and push families

void RegisterNotSupportedNames() {
  static const BuiltinSpec kNotSupported[] = {
      // PlayStation 4 sharing
      {"ps4_share_screenshot_enable", F_NotSupported, 1},
      {"ps4_share_video_enable", F_NotSupported, 1},
      // Xbox One
      {"xboxone_get_user_count", F_NotSupported, 0},
      {"xboxone_get_user", F_NotSupported, 1},
      {"xboxone_get_activating_user", F_NotSupported, 1},
      {"xboxone_user_is_active", F_NotSupported, 1},
      {"xboxone_user_is_guest", F_NotSupported, 1},
      {"xboxone_user_is_signed_in", F_NotSupported, 1},
      {"xboxone_user_is_remote", F_NotSupported, 1},
      {"xboxone_gamedisplayname_for_user", F_NotSupported, 1},
      {"xboxone_appdisplayname_for_user", F_NotSupported, 1},
      {"xboxone_user_id_for_user", F_NotSupported, 1},
      {"xboxone_agegroup_for_user", F_NotSupported, 1},
      {"xboxone_gamerscore_for_user", F_NotSupported, 1},
      {"xboxone_reputation_for_user", F_NotSupported, 1},
      {"xboxone_user_for_pad", F_NotSupported, 1},
      {"xboxone_pad_count_for_user", F_NotSupported, 1},
      {"xboxone_pad_for_user", F_NotSupported, 2},
      {"xboxone_sponsor_for_user", F_NotSupported, 2},
      {"xboxone_show_account_picker", F_NotSupported, 2},
      {"xboxone_sprite_add_from_gamerpicture", F_NotSupported, 4},
      {"xboxone_show_profile_card_for_user", F_NotSupported, 2},
      {"xboxone_generate_player_session_id", F_NotSupported, 0},
      {"xboxone_set_savedata_user", F_NotSupported, 1},
      {"xboxone_get_savedata_user", F_NotSupported, 0},
      {"xboxone_get_file_error", F_NotSupported, 0},
      {"xboxone_was_terminated", F_NotSupported, 0},
      {"xboxone_is_suspending", F_NotSupported, 0},
      {"xboxone_is_constrained", F_NotSupported, 0},
      {"xboxone_suspend", F_NotSupported, 0},
      {"xboxone_show_help", F_NotSupported, 1},
      {"xboxone_check_privilege", F_NotSupported, 3},
      {"xboxone_fire_event", F_NotSupported, -1},
      {"xboxone_get_stats_for_user", F_NotSupported, -1},
      {"xboxone_stats_setup", F_NotSupported, 2},
      {"xboxone_stats_set_stat_real", F_NotSupported, 3},
      {"xboxone_stats_set_stat_int", F_NotSupported, 3},
      {"xboxone_stats_set_stat_string", F_NotSupported, 3},
      {"xboxone_stats_delete_stat", F_NotSupported, 2},
      {"xboxone_stats_get_stat", F_NotSupported, 2},
      {"xboxone_stats_get_stat_names", F_NotSupported, 1},
      {"xboxone_stats_add_user", F_NotSupported, 1},
      {"xboxone_stats_remove_user", F_NotSupported, 1},
      {"xboxone_stats_flush_user", F_NotSupported, 2},
      {"xboxone_stats_get_leaderboard", F_NotSupported, 6},
      {"xboxone_stats_get_social_leaderboard", F_NotSupported, 7},
      {"xboxone_achievements_set_progress", F_NotSupported, 3},
      {"xboxone_set_rich_presence", F_NotSupported, 3},
      {"xboxone_matchmaking_create", F_NotSupported, 4},
      {"xboxone_matchmaking_find", F_NotSupported, 3},
      {"xboxone_matchmaking_start", F_NotSupported, 1},
      {"xboxone_matchmaking_stop", F_NotSupported, 1},
      {"xboxone_matchmaking_session_get_users", F_NotSupported, 1},
      {"xboxone_matchmaking_session_leave", F_NotSupported, 1},
      {"xboxone_matchmaking_send_invites", F_NotSupported, 3},
      {"xboxone_matchmaking_set_joinable_session", F_NotSupported, 2},
      {"xboxone_matchmaking_join_invite", F_NotSupported, 4},
      {"xboxone_matchmaking_join_session", F_NotSupported, 3},
      {"xboxone_matchmaking_set_find_timeout", F_NotSupported, 1},
      {"xboxone_chat_add_user_to_channel", F_NotSupported, 2},
      {"xboxone_chat_remove_user_from_channel", F_NotSupported, 2},
      {"xboxone_chat_set_muted", F_NotSupported, 1},
      {"xboxone_set_service_configuration_id", F_NotSupported, 1},
      {"xboxone_read_player_leaderboard", F_NotSupported, 4},
      // Xbox Live
      {"xboxlive_get_user_count", F_NotSupported, 0},
      {"xboxlive_get_user", F_NotSupported, 1},
      {"xboxlive_get_activating_user", F_NotSupported, 1},
      {"xboxlive_user_is_active", F_NotSupported, 1},
      {"xboxlive_user_is_guest", F_NotSupported, 1},
      {"xboxlive_user_is_signed_in", F_NotSupported, 1},
      {"xboxlive_user_is_signing_in", F_NotSupported, 1},
      {"xboxlive_user_is_remote", F_NotSupported, 1},
      {"xboxlive_gamedisplayname_for_user", F_NotSupported, 1},
      {"xboxlive_appdisplayname_for_user", F_NotSupported, 1},
      {"xboxlive_gamertag_for_user", F_NotSupported, -1},
      {"xboxlive_user_id_for_user", F_NotSupported, 1},
      {"xboxlive_agegroup_for_user", F_NotSupported, 1},
      {"xboxlive_gamerscore_for_user", F_NotSupported, 1},
      {"xboxlive_reputation_for_user", F_NotSupported, 1},
      {"xboxlive_user_for_pad", F_NotSupported, 1},
      {"xboxlive_pad_count_for_user", F_NotSupported, 1},
      {"xboxlive_pad_for_user", F_NotSupported, 2},
      {"xboxlive_sponsor_for_user", F_NotSupported, 2},
      {"xboxlive_show_account_picker", F_NotSupported, 2},
      {"xboxlive_sprite_add_from_gamerpicture", F_NotSupported, 4},
      {"xboxlive_show_profile_card_for_user", F_NotSupported, 2},
      {"xboxlive_generate_player_session_id", F_NotSupported, 0},
      {"xboxlive_read_player_leaderboard", F_NotSupported, 4},
      {"xboxlive_set_savedata_user", F_NotSupported, 1},
      {"xboxlive_get_savedata_user", F_NotSupported, 0},
      {"xboxlive_get_file_error", F_NotSupported, 0},
      {"xboxlive_fire_event", F_NotSupported, -1},
      {"xboxlive_get_stats_for_user", F_NotSupported, -1},
      {"xboxlive_stats_setup", F_NotSupported, 2},
      {"xboxlive_stats_set_stat_real", F_NotSupported, 3},
      {"xboxlive_stats_set_stat_int", F_NotSupported, 3},
      {"xboxlive_stats_set_stat_string", F_NotSupported, 3},
      {"xboxlive_stats_delete_stat", F_NotSupported, 2},
      {"xboxlive_stats_get_stat", F_NotSupported, 2},
      {"xboxlive_stats_get_stat_names", F_NotSupported, 1},
      {"xboxlive_stats_add_user", F_NotSupported, 1},
      {"xboxlive_stats_remove_user", F_NotSupported, 1},
      {"xboxlive_stats_flush_user", F_NotSupported, 2},
      {"xboxlive_stats_get_leaderboard", F_NotSupported, 6},
      {"xboxlive_stats_get_social_leaderboard", F_NotSupported, 7},
      {"xboxlive_achievements_set_progress", F_NotSupported, 3},
      {"xboxlive_set_rich_presence", F_NotSupported, 3},
      {"xboxlive_matchmaking_create", F_NotSupported, -1},
      {"xboxlive_matchmaking_find", F_NotSupported, -1},
      {"xboxlive_matchmaking_start", F_NotSupported, 1},
      {"xboxlive_matchmaking_stop", F_NotSupported, 1},
      {"xboxlive_matchmaking_session_get_users", F_NotSupported, 1},
      {"xboxlive_matchmaking_session_leave", F_NotSupported, 1},
      {"xboxlive_matchmaking_send_invites", F_NotSupported, 3},
      {"xboxlive_matchmaking_set_joinable_session", F_NotSupported, 2},
      {"xboxlive_matchmaking_join_invite", F_NotSupported, 4},
      {"xboxlive_matchmaking_join_session", F_NotSupported, 3},
      {"xboxlive_matchmaking_set_find_timeout", F_NotSupported, 1},
      {"xboxlive_chat_add_user_to_channel", F_NotSupported, 2},
      {"xboxlive_chat_remove_user_from_channel", F_NotSupported, 2},
      {"xboxlive_chat_set_muted", F_NotSupported, 2},
      {"xboxlive_set_service_configuration_id", F_NotSupported, 1},
      // Universal Windows Platform
      {"uwp_was_terminated", F_NotSupported, 0},
      {"uwp_is_suspending", F_NotSupported, 0},
      {"uwp_is_constrained", F_NotSupported, 0},
      {"uwp_suspend", F_NotSupported, 0},
      {"uwp_show_help", F_NotSupported, 1},
      {"uwp_check_privilege", F_NotSupported, 3},
      // PlayStation Network
      {"psn_get_leaderboard_score_range", F_NotSupported, 4},
      {"psn_default_user_name", F_NotSupported, 0},
      {"psn_name_for_pad", F_NotSupported, 1},
      {"psn_unlock_trophy", F_NotSupported, 2},
      {"psn_get_trophy_unlock_state", F_NotSupported, 1},
      {"psn_init_np_libs", F_NotSupported, 3},
      {"psn_exit_np_libs", F_NotSupported, 0},
      {"psn_get_leaderboard_score", F_NotSupported, 2},
      {"psn_post_leaderboard_score", F_NotSupported, 3},
      {"psn_post_leaderboard_score_comment", F_NotSupported, 4},
      {"psn_check_np_availability", F_NotSupported, 2},
      {"psn_tick_error_dialog", F_NotSupported, 0},
      {"psn_get_friends_scores", F_NotSupported, 4},
      {"psn_name_for_user", F_NotSupported, 1},
      {"psn_default_user", F_NotSupported, 0},
      {"psn_user_for_pad", F_NotSupported, 1},
      {"psn_np_commerce_dialog_open", F_NotSupported, 3},
      {"psn_np_commerce_dialog_tick", F_NotSupported, 0},
      {"psn_set_content_restriction", F_NotSupported, 1},
      {"psn_load_modules", F_NotSupported, 0},
      {"psn_get_avatar_url", F_NotSupported, 1},
      {"psn_get_tus_data", F_NotSupported, 2},
      {"psn_set_tus_data", F_NotSupported, 4},
      {"psn_get_tus_variable", F_NotSupported, 2},
      {"psn_set_tus_variable", F_NotSupported, 3},
      {"psn_delete_tus_data", F_NotSupported, 2},
      {"psn_content_restriction_add", F_NotSupported, 2},
      {"psn_net_check", F_NotSupported, 1},
      {"psn_setup_trophies", F_NotSupported, 0},
      {"psn_tick", F_NotSupported, 0},
      {"psn_init_trophy", F_NotSupported, 1},
      {"psn_np_status", F_NotSupported, 1},
      {"psn_show_error_dialog", F_NotSupported, 1},
      {"psn_check_free_space", F_NotSupported, 2},
      // Console matchmaking
      {"matchmaking_reset_create_params", F_NotSupported, 0},
      {"matchmaking_add_create_param", F_NotSupported, 2},
      {"matchmaking_session_create", F_NotSupported, 2},
      {"matchmaking_session_get_users", F_NotSupported, 1},
      {"matchmaking_session_get_owner", F_NotSupported, 1},
      {"matchmaking_session_set_closed", F_NotSupported, 1},
      {"matchmaking_session_set_open", F_NotSupported, 1},
      {"matchmaking_session_set_hidden", F_NotSupported, 1},
      {"matchmaking_reset_find_params", F_NotSupported, 0},
      {"matchmaking_add_find_param", F_NotSupported, 3},
      {"matchmaking_session_find", F_NotSupported, 0},
      {"matchmaking_session_join", F_NotSupported, 1},
      {"matchmaking_session_leave", F_NotSupported, 1},
      {"matchmaking_session_update", F_NotSupported, 1},
      {"matchmaking_start", F_NotSupported, 2},
      {"matchmaking_stop", F_NotSupported, 0},
      {"matchmaking_session_invite_start", F_NotSupported, 1},
      {"matchmaking_send_invites_no_ui", F_NotSupported, 4},
      {"matchmaking_send_invites", F_NotSupported, 3},
      {"matchmaking_tick_invites", F_NotSupported, 0},
      {"matchmaking_join_invite", F_NotSupported, 1},
      // Video playback
      {"video_open", F_NotSupported, 1},
      {"video_close", F_NotSupported, 0},
      {"video_draw", F_NotSupported, 0},
      {"video_set_volume", F_NotSupported, 1},
      // Nintendo Switch
      {"switch_get_operation_mode", F_NotSupported, 0},
      {"switch_get_performance_mode", F_NotSupported, 0},
      {"switch_set_performance_config", F_NotSupported, 2},
      {"switch_get_performance_config", F_NotSupported, 1},
      {"switch_language_get_desired_language", F_NotSupported, 0},
      {"switch_set_local_network_mode", F_NotSupported, 1},
      {"switch_controller_vibration_permitted", F_NotSupported, 0},
      {"switch_controller_show_strap_guide", F_NotSupported, 0},
      {"switch_controller_support_show", F_NotSupported, 0},
      {"switch_controller_support_set_defaults", F_NotSupported, 0},
      {"switch_controller_support_set_all", F_NotSupported, 8},
      {"switch_controller_support_set_show_explain_text", F_NotSupported, 1},
      {"switch_controller_support_set_show_identification_colors", F_NotSupported, 1},
      {"switch_controller_support_set_show_identification_colours", F_NotSupported, 1},
      {"switch_controller_support_set_left_justify", F_NotSupported, 1},
      {"switch_controller_support_set_permit_joycon_dual", F_NotSupported, 1},
      {"switch_controller_support_set_singleplayer_only", F_NotSupported, 1},
      {"switch_controller_support_set_maintain_connections", F_NotSupported, 1},
      {"switch_controller_support_set_player_min", F_NotSupported, 1},
      {"switch_controller_support_set_player_max", F_NotSupported, 1},
      {"switch_controller_support_set_explain_text", F_NotSupported, 2},
      {"switch_controller_support_get_player_count", F_NotSupported, 0},
      {"switch_controller_support_get_selected_id", F_NotSupported, 0},
      {"switch_controller_joycon_set_holdtype", F_NotSupported, 1},
      {"switch_controller_joycon_get_holdtype", F_NotSupported, 0},
      {"switch_controller_joycon_left_connected", F_NotSupported, 1},
      {"switch_controller_joycon_right_connected", F_NotSupported, 1},
      {"switch_controller_set_supported_styles", F_NotSupported, 1},
      {"switch_controller_get_supported_styles", F_NotSupported, 0},
      {"switch_controller_vibrate_hd", F_NotSupported, 6},
      {"switch_controller_acceleration", F_NotSupported, 2},
      {"switch_controller_angular_velocity", F_NotSupported, 2},
      {"switch_controller_direction", F_NotSupported, 2},
      {"switch_controller_angle", F_NotSupported, 2},
      {"switch_controller_set_handheld_activation_mode", F_NotSupported, 1},
      {"switch_controller_get_handheld_activation_mode", F_NotSupported, 0},
      {"switch_controller_is_at_rest", F_NotSupported, 1},
      {"switch_screenshot_disable", F_NotSupported, 0},
      {"switch_screenshot_enable", F_NotSupported, 0},
      {"switch_screenshot_set_orientation", F_NotSupported, 1},
      {"switch_recording_enable", F_NotSupported, 0},
      {"switch_recording_disable", F_NotSupported, 0},
      {"switch_save_data_mount", F_NotSupported, 1},
      {"switch_save_data_commit", F_NotSupported, 0},
      {"switch_save_data_unmount", F_NotSupported, 0},
      {"switch_theme_set", F_NotSupported, 1},
      {"switch_add_ssl_certificate", F_NotSupported, 2},
      {"switch_accounts_get_accounts", F_NotSupported, 0},
      {"switch_accounts_get_nickname", F_NotSupported, 1},
      {"switch_accounts_open_user", F_NotSupported, 1},
      {"switch_accounts_close_user", F_NotSupported, 1},
      {"switch_accounts_login_user", F_NotSupported, 1},
      {"switch_accounts_is_user_open", F_NotSupported, 1},
      {"switch_accounts_select_account", F_NotSupported, 3},
      {"switch_irsensor_set_mode", F_NotSupported, 2},
      {"switch_irsensor_get_ambient_noise_level", F_NotSupported, 1},
      {"switch_irsensor_common_config_set_all", F_NotSupported, 5},
      {"switch_irsensor_common_config_set_exposure_time", F_NotSupported, 2},
      {"switch_irsensor_common_config_set_light_target", F_NotSupported, 2},
      {"switch_irsensor_common_config_set_gain", F_NotSupported, 2},
      {"switch_irsensor_common_config_is_negative_image_used", F_NotSupported, 2},
      {"switch_irsensor_cluster_config_set_defaults", F_NotSupported, 1},
      {"switch_irsensor_cluster_config_set_window_of_interest", F_NotSupported, 5},
      {"switch_irsensor_cluster_config_set_object_pixel_count_min", F_NotSupported, 2},
      {"switch_irsensor_cluster_config_set_object_pixel_count_max", F_NotSupported, 2},
      {"switch_irsensor_cluster_config_set_object_intensity_min", F_NotSupported, 2},
      {"switch_irsensor_cluster_config_set_external_light_filtering", F_NotSupported, 2},
      {"switch_irsensor_cluster_create_state_buffer", F_NotSupported, 1},
      {"switch_irsensor_moment_config_set_defaults", F_NotSupported, 1},
      {"switch_irsensor_moment_config_set_window_of_interest", F_NotSupported, 5},
      {"switch_irsensor_moment_config_set_preprocess", F_NotSupported, 2},
      {"switch_irsensor_moment_config_set_preprocess_intensity_threshold", F_NotSupported, 2},
      {"switch_irsensor_moment_create_state_buffer", F_NotSupported, 1},
      {"switch_irsensor_image_config_set_defaults", F_NotSupported, 1},
      {"switch_irsensor_image_config_set_format", F_NotSupported, 2},
      {"switch_irsensor_image_config_set_orig_format", F_NotSupported, 2},
      {"switch_irsensor_image_config_set_trimming_format", F_NotSupported, 2},
      {"switch_irsensor_image_config_set_trimming_start", F_NotSupported, 3},
      {"switch_irsensor_image_config_set_external_light_filtering", F_NotSupported, 2},
      {"switch_irsensor_image_create_state_buffers", F_NotSupported, 1},
      {"switch_irsensor_hand_config_set_mode", F_NotSupported, 2},
      {"switch_irsensor_hand_create_state_buffers", F_NotSupported, 1},
      {"switch_bnvib_load", F_NotSupported, 1},
      {"switch_bnvib_unload", F_NotSupported, 1},
      {"switch_bnvib_get_value", F_NotSupported, 2},
      {"switch_bnvib_is_looping", F_NotSupported, 1},
      {"switch_bnvib_get_loop_end_position", F_NotSupported, 1},
      {"switch_bnvib_get_loop_interval", F_NotSupported, 1},
      {"switch_bnvib_get_loop_start_position", F_NotSupported, 1},
      {"switch_bnvib_get_length", F_NotSupported, 1},
      {"switch_bnvib_get_sampling_rate", F_NotSupported, 1},
  };
  Builtin_RegisterTable(kNotSupported);
}

void InitWin8Functions() {
  static const BuiltinSpec kWin8[] = {
      {"win8_livetile_tile_notification", F_Win8NotSupported, 4, false},
      {"win8_livetile_tile_clear", F_Win8NotSupported, 0, false},
      {"win8_livetile_badge_notification", F_Win8NotSupported, 1, false},
      {"win8_livetile_badge_clear", F_Win8NotSupported, 0, false},
      {"win8_livetile_queue_enable", F_Win8NotSupported, 1, false},
      {"win8_appbar_enable", F_Win8NotSupported, 1, false},
      {"win8_appbar_add_element", F_Win8NotSupported, 6, false},
      {"win8_appbar_remove_element", F_Win8NotSupported, 1, false},
      {"win8_share_image", F_Win8NotSupported, 3, false},
      {"win8_share_screenshot", F_Win8NotSupported, 2, false},
      {"win8_share_file", F_Win8NotSupported, 3, false},
      {"win8_share_url", F_Win8NotSupported, 3, false},
      {"win8_share_text", F_Win8NotSupported, 3, false},
      {"win8_settingscharm_add_entry", F_Win8NotSupported, 2, false},
      {"win8_settingscharm_add_html_entry", F_Win8NotSupported, 3, false},
      {"win8_settingscharm_add_xaml_entry", F_Win8NotSupported, 4, false},
      {"win8_settingscharm_set_xaml_property", F_Win8NotSupported, 4, false},
      {"win8_settingscharm_get_xaml_property", F_Win8NotSupported, 3, false},
      {"win8_settingscharm_remove_entry", F_Win8NotSupported, 1, false},
      {"win8_search_enable", F_Win8NotSupported, 1, false},
      {"win8_search_disable", F_Win8NotSupported, 0, false},
      {"win8_search_add_suggestions", F_Win8NotSupported, 1, false},
      {"win8_device_touchscreen_available", F_Win8NotSupported, 0, false},
      {"win8_secondarytile_pin", F_Win8NotSupported, 8, false},
      {"win8_secondarytile_delete", F_Win8NotSupported, 1, false},
      {"win8_secondarytile_badge_notification", F_Win8NotSupported, 2, false},
      {"win8_livetile_notification_begin", F_Win8NotSupported, 1, false},
      {"win8_livetile_notification_secondary_begin", F_Win8NotSupported, 2, false},
      {"win8_livetile_notification_expiry", F_Win8NotSupported, 1, false},
      {"win8_livetile_notification_tag", F_Win8NotSupported, 1, false},
      {"win8_livetile_notification_text_add", F_Win8NotSupported, 1, false},
      {"win8_livetile_notification_image_add", F_Win8NotSupported, 1, false},
      {"win8_livetile_notification_end", F_Win8NotSupported, 0, false},
  };
  Builtin_RegisterTable(kWin8);
}

void InitPushFunctions() {
  static const BuiltinSpec kPush[] = {
      {"push_local_notification", F_PushLocalNotification, 4, false},
      {"push_get_first_local_notification", F_PushNone, 1, false},
      {"push_get_next_local_notification", F_PushNone, 1, false},
      {"push_cancel_local_notification", F_PushNone, 1, false},
  };
  Builtin_RegisterTable(kPush);
}
