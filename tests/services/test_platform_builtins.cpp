// The platform builtins as the registry holds them: the families in their
// order, the answers of the builtins other platforms own, hashing checked
// against Python, URLs opened through a stub opener, the GUI layer and the
// virtual keys, the pause latch and the script-callback queue.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/program.h"
#include "core/script_table.h"
#include "platform/window.h"
#include "data/save_path.h"
#include "ds/ds.h"
#include "ds/containers.h"
#include "graphics/display.h"
#include "graphics/texture.h"
#include "services/services.h"
#include "services_fixture.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/python.h"
#include "support/scratch_dir.h"

namespace {

using services_test::ConsoleText;

struct NamedCount {
  const char* name;
  int32_t argc;
};

// The builtins of other platforms that answer real -1 without a word.
// clang-format off
const NamedCount kNotSupported[] = {
    {"ps4_share_screenshot_enable", 1}, {"ps4_share_video_enable", 1}, {"xboxone_get_user_count", 0},
    {"xboxone_get_user", 1}, {"xboxone_get_activating_user", 1}, {"xboxone_user_is_active", 1},
    {"xboxone_user_is_guest", 1}, {"xboxone_user_is_signed_in", 1}, {"xboxone_user_is_remote", 1},
    {"xboxone_gamedisplayname_for_user", 1}, {"xboxone_appdisplayname_for_user", 1}, {"xboxone_user_id_for_user", 1},
    {"xboxone_agegroup_for_user", 1}, {"xboxone_gamerscore_for_user", 1}, {"xboxone_reputation_for_user", 1},
    {"xboxone_user_for_pad", 1}, {"xboxone_pad_count_for_user", 1}, {"xboxone_pad_for_user", 2},
    {"xboxone_sponsor_for_user", 2}, {"xboxone_show_account_picker", 2}, {"xboxone_sprite_add_from_gamerpicture", 4},
    {"xboxone_show_profile_card_for_user", 2}, {"xboxone_generate_player_session_id", 0},
    {"xboxone_set_savedata_user", 1}, {"xboxone_get_savedata_user", 0}, {"xboxone_get_file_error", 0},
    {"xboxone_was_terminated", 0}, {"xboxone_is_suspending", 0}, {"xboxone_is_constrained", 0},
    {"xboxone_suspend", 0}, {"xboxone_show_help", 1}, {"xboxone_check_privilege", 3}, {"xboxone_fire_event", -1},
    {"xboxone_get_stats_for_user", -1}, {"xboxone_stats_setup", 2}, {"xboxone_stats_set_stat_real", 3},
    {"xboxone_stats_set_stat_int", 3}, {"xboxone_stats_set_stat_string", 3}, {"xboxone_stats_delete_stat", 2},
    {"xboxone_stats_get_stat", 2}, {"xboxone_stats_get_stat_names", 1}, {"xboxone_stats_add_user", 1},
    {"xboxone_stats_remove_user", 1}, {"xboxone_stats_flush_user", 2}, {"xboxone_stats_get_leaderboard", 6},
    {"xboxone_stats_get_social_leaderboard", 7}, {"xboxone_achievements_set_progress", 3},
    {"xboxone_set_rich_presence", 3}, {"xboxone_matchmaking_create", 4}, {"xboxone_matchmaking_find", 3},
    {"xboxone_matchmaking_start", 1}, {"xboxone_matchmaking_stop", 1}, {"xboxone_matchmaking_session_get_users", 1},
    {"xboxone_matchmaking_session_leave", 1}, {"xboxone_matchmaking_send_invites", 3},
    {"xboxone_matchmaking_set_joinable_session", 2}, {"xboxone_matchmaking_join_invite", 4},
    {"xboxone_matchmaking_join_session", 3}, {"xboxone_matchmaking_set_find_timeout", 1},
    {"xboxone_chat_add_user_to_channel", 2}, {"xboxone_chat_remove_user_from_channel", 2},
    {"xboxone_chat_set_muted", 1}, {"xboxone_set_service_configuration_id", 1},
    {"xboxone_read_player_leaderboard", 4}, {"xboxlive_get_user_count", 0}, {"xboxlive_get_user", 1},
    {"xboxlive_get_activating_user", 1}, {"xboxlive_user_is_active", 1}, {"xboxlive_user_is_guest", 1},
    {"xboxlive_user_is_signed_in", 1}, {"xboxlive_user_is_signing_in", 1}, {"xboxlive_user_is_remote", 1},
    {"xboxlive_gamedisplayname_for_user", 1}, {"xboxlive_appdisplayname_for_user", 1},
    {"xboxlive_gamertag_for_user", -1}, {"xboxlive_user_id_for_user", 1}, {"xboxlive_agegroup_for_user", 1},
    {"xboxlive_gamerscore_for_user", 1}, {"xboxlive_reputation_for_user", 1}, {"xboxlive_user_for_pad", 1},
    {"xboxlive_pad_count_for_user", 1}, {"xboxlive_pad_for_user", 2}, {"xboxlive_sponsor_for_user", 2},
    {"xboxlive_show_account_picker", 2}, {"xboxlive_sprite_add_from_gamerpicture", 4},
    {"xboxlive_show_profile_card_for_user", 2}, {"xboxlive_generate_player_session_id", 0},
    {"xboxlive_read_player_leaderboard", 4}, {"xboxlive_set_savedata_user", 1}, {"xboxlive_get_savedata_user", 0},
    {"xboxlive_get_file_error", 0}, {"xboxlive_fire_event", -1}, {"xboxlive_get_stats_for_user", -1},
    {"xboxlive_stats_setup", 2}, {"xboxlive_stats_set_stat_real", 3}, {"xboxlive_stats_set_stat_int", 3},
    {"xboxlive_stats_set_stat_string", 3}, {"xboxlive_stats_delete_stat", 2}, {"xboxlive_stats_get_stat", 2},
    {"xboxlive_stats_get_stat_names", 1}, {"xboxlive_stats_add_user", 1}, {"xboxlive_stats_remove_user", 1},
    {"xboxlive_stats_flush_user", 2}, {"xboxlive_stats_get_leaderboard", 6},
    {"xboxlive_stats_get_social_leaderboard", 7}, {"xboxlive_achievements_set_progress", 3},
    {"xboxlive_set_rich_presence", 3}, {"xboxlive_matchmaking_create", -1}, {"xboxlive_matchmaking_find", -1},
    {"xboxlive_matchmaking_start", 1}, {"xboxlive_matchmaking_stop", 1},
    {"xboxlive_matchmaking_session_get_users", 1}, {"xboxlive_matchmaking_session_leave", 1},
    {"xboxlive_matchmaking_send_invites", 3}, {"xboxlive_matchmaking_set_joinable_session", 2},
    {"xboxlive_matchmaking_join_invite", 4}, {"xboxlive_matchmaking_join_session", 3},
    {"xboxlive_matchmaking_set_find_timeout", 1}, {"xboxlive_chat_add_user_to_channel", 2},
    {"xboxlive_chat_remove_user_from_channel", 2}, {"xboxlive_chat_set_muted", 2},
    {"xboxlive_set_service_configuration_id", 1}, {"uwp_was_terminated", 0}, {"uwp_is_suspending", 0},
    {"uwp_is_constrained", 0}, {"uwp_suspend", 0}, {"uwp_show_help", 1}, {"uwp_check_privilege", 3},
    {"psn_get_leaderboard_score_range", 4}, {"psn_default_user_name", 0}, {"psn_name_for_pad", 1},
    {"psn_unlock_trophy", 2}, {"psn_get_trophy_unlock_state", 1}, {"psn_init_np_libs", 3}, {"psn_exit_np_libs", 0},
    {"psn_get_leaderboard_score", 2}, {"psn_post_leaderboard_score", 3}, {"psn_post_leaderboard_score_comment", 4},
    {"psn_check_np_availability", 2}, {"psn_tick_error_dialog", 0}, {"psn_get_friends_scores", 4},
    {"psn_name_for_user", 1}, {"psn_default_user", 0}, {"psn_user_for_pad", 1}, {"psn_np_commerce_dialog_open", 3},
    {"psn_np_commerce_dialog_tick", 0}, {"psn_set_content_restriction", 1}, {"psn_load_modules", 0},
    {"psn_get_avatar_url", 1}, {"psn_get_tus_data", 2}, {"psn_set_tus_data", 4}, {"psn_get_tus_variable", 2},
    {"psn_set_tus_variable", 3}, {"psn_delete_tus_data", 2}, {"psn_content_restriction_add", 2}, {"psn_net_check", 1},
    {"psn_setup_trophies", 0}, {"psn_tick", 0}, {"psn_init_trophy", 1}, {"psn_np_status", 1},
    {"psn_show_error_dialog", 1}, {"psn_check_free_space", 2}, {"matchmaking_reset_create_params", 0},
    {"matchmaking_add_create_param", 2}, {"matchmaking_session_create", 2}, {"matchmaking_session_get_users", 1},
    {"matchmaking_session_get_owner", 1}, {"matchmaking_session_set_closed", 1}, {"matchmaking_session_set_open", 1},
    {"matchmaking_session_set_hidden", 1}, {"matchmaking_reset_find_params", 0}, {"matchmaking_add_find_param", 3},
    {"matchmaking_session_find", 0}, {"matchmaking_session_join", 1}, {"matchmaking_session_leave", 1},
    {"matchmaking_session_update", 1}, {"matchmaking_start", 2}, {"matchmaking_stop", 0},
    {"matchmaking_session_invite_start", 1}, {"matchmaking_send_invites_no_ui", 4}, {"matchmaking_send_invites", 3},
    {"matchmaking_tick_invites", 0}, {"matchmaking_join_invite", 1}, {"video_open", 1}, {"video_close", 0},
    {"video_draw", 0}, {"video_set_volume", 1}, {"switch_get_operation_mode", 0}, {"switch_get_performance_mode", 0},
    {"switch_set_performance_config", 2}, {"switch_get_performance_config", 1},
    {"switch_language_get_desired_language", 0}, {"switch_set_local_network_mode", 1},
    {"switch_controller_vibration_permitted", 0}, {"switch_controller_show_strap_guide", 0},
    {"switch_controller_support_show", 0}, {"switch_controller_support_set_defaults", 0},
    {"switch_controller_support_set_all", 8}, {"switch_controller_support_set_show_explain_text", 1},
    {"switch_controller_support_set_show_identification_colors", 1},
    {"switch_controller_support_set_show_identification_colours", 1},
    {"switch_controller_support_set_left_justify", 1}, {"switch_controller_support_set_permit_joycon_dual", 1},
    {"switch_controller_support_set_singleplayer_only", 1}, {"switch_controller_support_set_maintain_connections", 1},
    {"switch_controller_support_set_player_min", 1}, {"switch_controller_support_set_player_max", 1},
    {"switch_controller_support_set_explain_text", 2}, {"switch_controller_support_get_player_count", 0},
    {"switch_controller_support_get_selected_id", 0}, {"switch_controller_joycon_set_holdtype", 1},
    {"switch_controller_joycon_get_holdtype", 0}, {"switch_controller_joycon_left_connected", 1},
    {"switch_controller_joycon_right_connected", 1}, {"switch_controller_set_supported_styles", 1},
    {"switch_controller_get_supported_styles", 0}, {"switch_controller_vibrate_hd", 6},
    {"switch_controller_acceleration", 2}, {"switch_controller_angular_velocity", 2},
    {"switch_controller_direction", 2}, {"switch_controller_angle", 2},
    {"switch_controller_set_handheld_activation_mode", 1}, {"switch_controller_get_handheld_activation_mode", 0},
    {"switch_controller_is_at_rest", 1}, {"switch_screenshot_disable", 0}, {"switch_screenshot_enable", 0},
    {"switch_screenshot_set_orientation", 1}, {"switch_recording_enable", 0}, {"switch_recording_disable", 0},
    {"switch_save_data_mount", 1}, {"switch_save_data_commit", 0}, {"switch_save_data_unmount", 0},
    {"switch_theme_set", 1}, {"switch_add_ssl_certificate", 2}, {"switch_accounts_get_accounts", 0},
    {"switch_accounts_get_nickname", 1}, {"switch_accounts_open_user", 1}, {"switch_accounts_close_user", 1},
    {"switch_accounts_login_user", 1}, {"switch_accounts_is_user_open", 1}, {"switch_accounts_select_account", 3},
    {"switch_irsensor_set_mode", 2}, {"switch_irsensor_get_ambient_noise_level", 1},
    {"switch_irsensor_common_config_set_all", 5}, {"switch_irsensor_common_config_set_exposure_time", 2},
    {"switch_irsensor_common_config_set_light_target", 2}, {"switch_irsensor_common_config_set_gain", 2},
    {"switch_irsensor_common_config_is_negative_image_used", 2}, {"switch_irsensor_cluster_config_set_defaults", 1},
    {"switch_irsensor_cluster_config_set_window_of_interest", 5},
    {"switch_irsensor_cluster_config_set_object_pixel_count_min", 2},
    {"switch_irsensor_cluster_config_set_object_pixel_count_max", 2},
    {"switch_irsensor_cluster_config_set_object_intensity_min", 2},
    {"switch_irsensor_cluster_config_set_external_light_filtering", 2},
    {"switch_irsensor_cluster_create_state_buffer", 1}, {"switch_irsensor_moment_config_set_defaults", 1},
    {"switch_irsensor_moment_config_set_window_of_interest", 5}, {"switch_irsensor_moment_config_set_preprocess", 2},
    {"switch_irsensor_moment_config_set_preprocess_intensity_threshold", 2},
    {"switch_irsensor_moment_create_state_buffer", 1}, {"switch_irsensor_image_config_set_defaults", 1},
    {"switch_irsensor_image_config_set_format", 2}, {"switch_irsensor_image_config_set_orig_format", 2},
    {"switch_irsensor_image_config_set_trimming_format", 2}, {"switch_irsensor_image_config_set_trimming_start", 3},
    {"switch_irsensor_image_config_set_external_light_filtering", 2},
    {"switch_irsensor_image_create_state_buffers", 1}, {"switch_irsensor_hand_config_set_mode", 2},
    {"switch_irsensor_hand_create_state_buffers", 1}, {"switch_bnvib_load", 1}, {"switch_bnvib_unload", 1},
    {"switch_bnvib_get_value", 2}, {"switch_bnvib_is_looping", 1}, {"switch_bnvib_get_loop_end_position", 1},
    {"switch_bnvib_get_loop_interval", 1}, {"switch_bnvib_get_loop_start_position", 1},
    {"switch_bnvib_get_length", 1}, {"switch_bnvib_get_sampling_rate", 1},
};
// clang-format on

// clang-format off
const NamedCount kWin8[] = {
    {"win8_livetile_tile_notification", 4}, {"win8_livetile_tile_clear", 0}, {"win8_livetile_badge_notification", 1},
    {"win8_livetile_badge_clear", 0}, {"win8_livetile_queue_enable", 1}, {"win8_appbar_enable", 1},
    {"win8_appbar_add_element", 6}, {"win8_appbar_remove_element", 1}, {"win8_share_image", 3},
    {"win8_share_screenshot", 2}, {"win8_share_file", 3}, {"win8_share_url", 3}, {"win8_share_text", 3},
    {"win8_settingscharm_add_entry", 2}, {"win8_settingscharm_add_html_entry", 3},
    {"win8_settingscharm_add_xaml_entry", 4}, {"win8_settingscharm_set_xaml_property", 4},
    {"win8_settingscharm_get_xaml_property", 3}, {"win8_settingscharm_remove_entry", 1}, {"win8_search_enable", 1},
    {"win8_search_disable", 0}, {"win8_search_add_suggestions", 1}, {"win8_device_touchscreen_available", 0},
    {"win8_secondarytile_pin", 8}, {"win8_secondarytile_delete", 1}, {"win8_secondarytile_badge_notification", 2},
    {"win8_livetile_notification_begin", 1}, {"win8_livetile_notification_secondary_begin", 2},
    {"win8_livetile_notification_expiry", 1}, {"win8_livetile_notification_tag", 1},
    {"win8_livetile_notification_text_add", 1}, {"win8_livetile_notification_image_add", 1},
    {"win8_livetile_notification_end", 0},
};
// clang-format on

class PlatformBuiltins : public services_test::ConsoleLines {
 protected:
  static void SetUpTestSuite() {
    if (Builtin_Find("os_is_paused") >= 0) return;
    InitPushFunctions();
    InitZarnFunctions();
    InitWin8Functions();
  }
  void SetUp() override {
    services_test::ConsoleLines::SetUp();
    ArmReturningErrors();
  }
  void TearDown() override {
    Error_ResetState();
    services_test::ConsoleLines::TearDown();
  }
  static int32_t Argc(const char* name) {
    int32_t argc = -2;
    Builtin_GetEntry(Builtin_Find(name), nullptr, nullptr, &argc, nullptr);
    return argc;
  }
  static BuiltinFunction Function(const char* name) {
    BuiltinFunction fn = nullptr;
    Builtin_GetEntry(Builtin_Find(name), nullptr, &fn, nullptr, nullptr);
    return fn;
  }
  static std::string Text(const char* name, const std::vector<Value>& args) {
    const Value result = CallBuiltin(name, args);
    return result.get()->Kind() == VALUE_STRING ? result.Text() : "<not a string>";
  }
};

TEST_F(PlatformBuiltins, EveryNameOfOtherPlatformsIsRegisteredAndAnswersMinusOneSilently) {
  ASSERT_EQ(std::size(kNotSupported), 278u);
  std::vector<const char*> names;
  for (const NamedCount& stub : kNotSupported) {
    SCOPED_TRACE(stub.name);
    names.push_back(stub.name);
    EXPECT_EQ(Argc(stub.name), stub.argc);
    EXPECT_EQ(CallBuiltinReal(stub.name, std::vector<double>{}), -1.0);
    EXPECT_EQ(CallBuiltinReal(stub.name, std::vector<Value>{Value("x"), Value(1.0), Value(2.0)}), -1.0);
  }
  EXPECT_EQ(ConsoleText(), "");
  EXPECT_EQ(names.size(), 278u);
  // The group is registered last of the family, in its order.
  ExpectRegisteredInOrder(names);
  EXPECT_LT(Builtin_Find("extension_stubfunc_string"), Builtin_Find("ps4_share_screenshot_enable"));
}

TEST_F(PlatformBuiltins, Windows8PushAndPhoneStubsWriteTheirLines) {
  for (const NamedCount& stub : kWin8) {
    SCOPED_TRACE(stub.name);
    EXPECT_EQ(Argc(stub.name), stub.argc);
    ConsoleText().clear();
    EXPECT_EQ(CallBuiltinReal(stub.name, std::vector<double>{}), 0.0);
    EXPECT_EQ(ConsoleText(), "Windows8 functionality not supported\n");
  }
  ConsoleText().clear();
  EXPECT_EQ(CallBuiltinReal("push_local_notification", std::vector<double>{0.0, 1.0, 2.0, 3.0}), 0.0);
  EXPECT_EQ(ConsoleText(), "Push notification functionality not supported on this platform\n");
  EXPECT_EQ(CallBuiltinReal("push_get_first_local_notification", std::vector<double>{0.0}), -1.0);

  ConsoleText().clear();
  EXPECT_EQ(CallBuiltinReal("winphone_tile_title", std::vector<Value>{Value("title")}), 0.0);
  EXPECT_EQ(ConsoleText(), "Windows Phone functionality not supported on this platform\n");
  ConsoleText().clear();
  EXPECT_EQ(CallBuiltinReal("winphone_tile_title", std::vector<double>{3.0}), 0.0);
  EXPECT_EQ(ConsoleText(), "incorrect arguments to winphone_tile_title( title )\n");
  std::vector<Value> ten(10, Value("image.png"));
  ConsoleText().clear();
  EXPECT_EQ(CallBuiltinReal("winphone_tile_cycle_images", ten), 0.0);
  EXPECT_NE(ConsoleText().find("incorrect arguments to winphone_tile_cycle_images("), std::string::npos);
  EXPECT_NE(LastErrorReport().find("Illegal argument count"), std::string::npos);
}

TEST_F(PlatformBuiltins, AdvertisingFacebookAndOpenFeintAnswerAsAPlatformWithoutThem) {
  EXPECT_EQ(Text("facebook_status", {}), "IDLE");
  EXPECT_EQ(Text("facebook_user_id", {}), "");
  EXPECT_EQ(Text("openfeint_accept_challenge", {}), "");
  EXPECT_EQ(CallBuiltinReal("achievement_login_status", std::vector<double>{}), 0.0);
  for (double slot : {5.0, -1.0}) {
    Error_ResetState();
    ArmReturningErrors();
    CallBuiltin("ads_disable", {Value(slot)});
    EXPECT_NE(LastErrorReport().find("Illegal advertising slot number"), std::string::npos) << slot;
  }
  Error_ResetState();
  ArmReturningErrors();
  CallBuiltin("ads_disable", {Value(4.0)});
  EXPECT_EQ(LastErrorReport(), "");
  EXPECT_EQ(Argc("Zarn_DisableAds"), 0);
  EXPECT_EQ(Argc("ads_disable"), 1);
}

TEST_F(PlatformBuiltins, FamiliesAreRegisteredInTheirOrderAndAliasesShareTheirFunction) {
  // clang-format off
  const char* sample[] = {
      "Zarn_AddVirtualKey", "virtual_key_hide", "Zarn_LoginAchievements", "achievement_show_challenge_notifications",
      "cloud_file_save", "cloud_synchronise", "Zarn_OpenURL", "url_get_domain", "Zarn_EnableAds",
      "ads_set_reward_callback", "clickable_add", "shop_leave_rating", "Zarn_GetTimer", "display_set_gui_maximize",
      "Zarn_OF_StartDashboard", "openfeint_send_result", "Zarn_MouseCheckButton", "device_is_keypad_open",
      "facebook_init", "facebook_request_publish_permissions", "Zarn_OSPauseEvent", "analytics_event_ext",
      "winphone_tile_title", "winphone_tile_small_background_image", "qel_release_mode",
      "extension_stubfunc_string", "ps4_share_screenshot_enable", "switch_bnvib_get_sampling_rate",
  };
  // clang-format on
  ExpectRegisteredInOrder(sample);
  // Within a group, ids follow the table without gaps.
  EXPECT_EQ(Builtin_Find("virtual_key_add") - Builtin_Find("Zarn_AddVirtualKey"), 4);
  EXPECT_EQ(Builtin_Find("iap_files_purchased") - Builtin_Find("iap_activate"), 14);
  EXPECT_EQ(Function("Zarn_OpenURL"), Function("url_open"));
  EXPECT_EQ(Function("Zarn_OSPauseEvent"), Function("os_is_paused"));
  EXPECT_EQ(Function("iap_store_status"), Function("iap_status"));
  // The in-app purchase family comes first, the push family before it, the
  // Windows 8 family after the platform family.
  EXPECT_LT(Builtin_Find("push_cancel_local_notification"), Builtin_Find("iap_activate"));
  EXPECT_LT(Builtin_Find("iap_files_purchased"), Builtin_Find("Zarn_AddVirtualKey"));
  EXPECT_GT(Builtin_Find("win8_livetile_tile_notification"), Builtin_Find("switch_bnvib_get_sampling_rate"));
}

TEST_F(PlatformBuiltins, SystemQuestionsHaveTheDesktopsAnswers) {
  EXPECT_EQ(CallBuiltinReal("code_is_compiled", std::vector<double>{}), 1.0);
  // No display is open here: a desktop's usual density.
  EXPECT_EQ(CallBuiltinReal("display_get_dpi_x", std::vector<double>{}), 96.0);
  EXPECT_EQ(CallBuiltinReal("display_get_dpi_y", std::vector<double>{}), 96.0);
  EXPECT_EQ(CallBuiltinReal("Zarn_GetDevice", std::vector<double>{}), -1.0);
  EXPECT_EQ(Text("url_get_domain", {Value("anything")}), "localhost");
  EXPECT_EQ(Text("extension_stubfunc_string", {}), "");
  const double before = CallBuiltinReal("get_timer", std::vector<double>{});
  EXPECT_GE(CallBuiltinReal("get_timer", std::vector<double>{}), before);

  struct LocaleCase {
    const char* lang;
    const char* language;
    const char* region;
  };
  const LocaleCase locales[] = {
      {"da_DK.UTF-8", "da", "DK"}, {"en_GB", "en", "GB"}, {"xx_YY.UTF-8", "--", "YY"}, {"C", "--", ""}};
  const char* savedAll = std::getenv("LC_ALL");
  const std::string saved = savedAll ? savedAll : "";
  for (const LocaleCase& c : locales) {
    SCOPED_TRACE(c.lang);
    setenv("LC_ALL", c.lang, 1);
    EXPECT_EQ(Text("os_get_language", {}), c.language);
    EXPECT_EQ(Text("os_get_region", {}), c.region);
  }
  if (savedAll) setenv("LC_ALL", saved.c_str(), 1);
  else unsetenv("LC_ALL");

  // The machine's facts always hold "udid".
  const int32_t map = int32_t(CallBuiltinReal("os_get_info", std::vector<double>{}));
  ASSERT_GE(map, 0);
  EXPECT_NE(DS_GetMap(map), nullptr);
  EXPECT_NE(DS_GetMap(map)->ToText().size(), 0u);
  DS_MapDestroy(map);

  Error_ResetState();
  ArmReturningErrors();
  CallBuiltin("analytics_event_ext", {Value("ev"), Value(1.0), Value("name")});
  EXPECT_NE(LastErrorReport().find("malformed analytics parameter must be string, number pair"), std::string::npos);
}

// Hashing agrees with Python's hashlib and base64.
TEST_F(PlatformBuiltins, DigestsAndBase64AgreeWithPython) {
  const std::vector<std::string> texts = {
      "", "a", "ab", "abc", "Vesk \xc3\xa9t\xc3\xa9 \xe2\x82\xac 100", "The quick brown fox jumps over the lazy dog"};
  std::string program = "import hashlib, base64\nfor t in [";
  for (const std::string& t : texts) {
    program += "bytes([";
    for (unsigned char c : t) program += std::to_string(int(c)) + ",";
    program += "]).decode('utf-8'),";
  }
  program +=
      "]:\n"
      "  b = t.encode('utf-8'); u = t.encode('utf-16-le')\n"
      "  print(hashlib.md5(b).hexdigest(), hashlib.md5(u).hexdigest(), hashlib.sha1(b).hexdigest(),"
      " hashlib.sha1(u).hexdigest(), base64.b64encode(b).decode() or '-')\n";
  const std::string expected = testing_support::RunPythonProgram(program);
  std::string actual;
  for (const std::string& t : texts) {
    const std::string encoded = Text("base64_encode", {Value(t.c_str())});
    actual += Text("md5_string_utf8", {Value(t.c_str())}) + " " + Text("md5_string_unicode", {Value(t.c_str())}) + " " +
              Text("sha1_string_utf8", {Value(t.c_str())}) + " " + Text("sha1_string_unicode", {Value(t.c_str())}) +
              " " + (encoded.empty() ? "-" : encoded) + "\n";
    EXPECT_EQ(Text("base64_decode", {Value(encoded.c_str())}), t);
  }
  EXPECT_EQ(actual, expected);
  // Decoding stops at the first character outside the alphabet, and at a zero byte.
  EXPECT_EQ(Text("base64_decode", {Value("YW Jj")}), "a");
  EXPECT_EQ(Text("base64_decode", {Value("YQBi")}), "a");
}

TEST_F(PlatformBuiltins, FileDigestsPreferTheSaveAreasCopyAndAgreeWithPython) {
  testing_support::ScratchDir game, save;
  SavePathPlaces saved = LoadSave_Places();
  LoadSave_Places().gameDirectory = (game / "x").substr(0, (game / "x").size() - 2);
  LoadSave_Places().saveArea = (save / "x").substr(0, (save / "x").size() - 2);
  std::string big(5000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7);
  std::ofstream(game / "data.bin", std::ios::binary) << "the game's copy";
  std::ofstream(save / "data.bin", std::ios::binary) << big;
  std::ofstream(game / "only.bin", std::ios::binary) << "only in the game";
  const std::string expected = testing_support::RunPythonProgram(
      "import hashlib\n"
      "for p in ['" +
      (save / "data.bin") + "', '" + (game / "only.bin") +
      "']:\n"
      "  d = open(p, 'rb').read(); print(hashlib.md5(d).hexdigest(), hashlib.sha1(d).hexdigest())\n");
  const std::string actual = Text("md5_file", {Value("data.bin")}) + " " + Text("sha1_file", {Value("data.bin")}) +
                             "\n" + Text("md5_file", {Value("only.bin")}) + " " +
                             Text("sha1_file", {Value("only.bin")}) + "\n";
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(Text("md5_file", {Value("nowhere.bin")}), "");
  LoadSave_Places() = saved;
}

// The opener is found on PATH; the URL reaches it as one argument whatever
// it holds, and no shell ever sees it.
TEST_F(PlatformBuiltins, UrlsReachTheOpenerAsOneArgument) {
  testing_support::ScratchDir bin;
  const std::string record = bin / "args.txt";
  {
    std::ofstream opener(bin / "xdg-open");
    // Written aside and renamed, so the test never reads a half-written record.
    opener << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record << ".part' && mv '" << record << ".part' '"
           << record << "'\n";
  }
  chmod((bin / "xdg-open").c_str(), 0755);
  const char* savedPath = std::getenv("PATH");
  const std::string path = savedPath ? savedPath : "";
  setenv("PATH", ((bin / "x").substr(0, (bin / "x").size() - 2) + ":" + path).c_str(), 1);
  const std::string url = "http://x/?a=1&b=2;touch pwned";
  const std::string pwned = bin / "pwned";
  const std::filesystem::path savedDirectory = std::filesystem::current_path();
  std::filesystem::current_path(bin / "");
  EXPECT_EQ(CallBuiltinReal("url_open", std::vector<Value>{Value(url.c_str())}), 0.0);
  for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i) usleep(10000);
  std::ifstream in(record);
  std::string count, argument;
  std::getline(in, count);
  std::getline(in, argument);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(argument, url);
  EXPECT_FALSE(std::filesystem::exists(pwned));

  // A bare name of a file in the save area opens as a file URL of its path.
  SavePathPlaces savedPlaces = LoadSave_Places();
  LoadSave_Places().saveArea = bin / "save";
  LoadSave_Places().gameDirectory = bin / "game";
  std::filesystem::create_directories(bin / "save");
  std::ofstream(bin / "save/page.html") << "<p>hi</p>";
  std::filesystem::remove(record);
  EXPECT_EQ(CallBuiltinReal("url_open", std::vector<Value>{Value("page.html")}), 0.0);
  for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i) usleep(10000);
  std::ifstream again(record);
  std::getline(again, count);
  std::getline(again, argument);
  EXPECT_EQ(argument, "file://" + (bin / "save/page.html"));
  LoadSave_Places() = savedPlaces;
  setenv("PATH", path.c_str(), 1);
  std::filesystem::current_path(savedDirectory);

  struct Refusal {
    std::vector<Value> args;
    const char* report;
  };
  const Refusal refusals[] = {
      {{Value(3.0)}, "Illegal argument type"},
      {{Value("FILE:///etc/passwd")}, "file URI protocol not support."},
      {{Value("no_such_file.txt")}, "Protocol missing from URL."},
  };
  for (const Refusal& r : refusals) {
    Error_ResetState();
    ArmReturningErrors();
    EXPECT_EQ(CallBuiltinReal("url_open", r.args), 0.0);
    EXPECT_NE(LastErrorReport().find(r.report), std::string::npos) << r.report;
  }
  Error_ResetState();
  ArmReturningErrors();
  CallBuiltin("url_open", {});
  EXPECT_NE(LastErrorReport().find("Illegal argument count"), std::string::npos);
}

TEST_F(PlatformBuiltins, GuiSizeAndVirtualKeys) {
  WindowDef window = Window_DefaultDef();
  window.backend = "dummy";
  window.width = 640;
  window.height = 480;
  ASSERT_TRUE(Window_Create(window));
  CallBuiltin("display_set_gui_size", {Value(800.0), Value(600.0)});
  EXPECT_EQ(CallBuiltinReal("display_get_gui_width", std::vector<double>{}), 800.0);
  CallBuiltin("display_set_gui_maximise", {Value(2.0)});
  EXPECT_EQ(CallBuiltinReal("display_get_gui_width", std::vector<double>{}), 640.0);
  EXPECT_EQ(Gui_Layer().scaleX, 2.0f);
  EXPECT_EQ(Gui_Layer().scaleY, 1.0f);
  EXPECT_EQ(Gui_Layer().offsetX, kGuiNoOffset);
  Window_Destroy();

  EXPECT_EQ(CallBuiltinReal("device_mouse_raw_x", std::vector<double>{10.0}), 0.0);
  EXPECT_TRUE(CallBuiltin("device_mouse_x_to_gui", {Value(10.0)}).IsUndefined());

  const double first = CallBuiltinReal("virtual_key_add", std::vector<double>{0.0, 0.0, 10.0, 10.0, 65.0});
  const double second = CallBuiltinReal("Zarn_AddVirtualKey", std::vector<double>{10.0, 0.0, 10.0, 10.0, 66.0});
  EXPECT_EQ(second, first + 1);
  CallBuiltin("virtual_key_delete", {Value(first)});
  EXPECT_EQ(CallBuiltinReal("virtual_key_add", std::vector<double>{0.0, 0.0, 5.0, 5.0, 67.0}), first);
  CallBuiltin("virtual_key_show", {Value(0.0)});
  EXPECT_NE(LastErrorReport().find("Illegal virtual key handle"), std::string::npos);
}

// The room drawing takes the switches up; enabled again, the surface comes
// back at the size it had when it was switched off.
TEST_F(PlatformBuiltins, ApplicationSurfaceSwitches) {
  GR_AppSurface_Reset(320, 240);
  GR_AppSurface().width = 400;  // resized since
  CallBuiltin("application_surface_enable", {Value(0.0)});
  EXPECT_EQ(CallBuiltinReal("application_surface_is_enabled", std::vector<double>{}), 0.0);
  EXPECT_EQ(GR_AppSurface().requestedWidth, 400);
  GR_AppSurface().width = 1024;  // the window's size while it is off
  CallBuiltin("application_surface_enable", {Value(0.0)});
  CallBuiltin("application_surface_enable", {Value(1.0)});
  EXPECT_EQ(GR_AppSurface().requestedWidth, 400);
  EXPECT_TRUE(GR_AppSurface().enabled);
  CallBuiltin("application_surface_draw_enable", {Value(0.0)});
  EXPECT_FALSE(GR_AppSurface().drawEnabled);
  CallBuiltin("application_surface_draw_enable", {Value(1.0)});
  EXPECT_TRUE(GR_AppSurface().drawEnabled);
}

TEST_F(PlatformBuiltins, APauseEventLastsOneFrame) {
  Platform_RegisterPauseEvent();
  Platform_RegisterPauseEvent();
  EXPECT_EQ(CallBuiltinReal("os_is_paused", std::vector<double>{}), 0.0);
  Platform_FrameTick();
  EXPECT_EQ(CallBuiltinReal("os_is_paused", std::vector<double>{}), 1.0);
  EXPECT_EQ(ConsoleText(), "Pause event has been registered for this frame\n");
  Platform_FrameTick();
  EXPECT_EQ(CallBuiltinReal("Zarn_OSPauseEvent", std::vector<double>{}), 0.0);
  EXPECT_EQ(ConsoleText(), "Pause event has been registered for this frame\nPause event has been unregistered\n");
}

std::vector<std::string>& ScriptRuns() {
  static std::vector<std::string> runs;
  return runs;
}

// A compiled script that records its index and arguments.
template <int kIndex>
void RecordRun(CInstance*, CInstance*, RValue&, int argc, RValue** args) {
  std::string run = std::to_string(kIndex) + ":";
  for (int32_t i = 0; i < argc; ++i) run += " " + std::to_string(int(RValue_ToReal(args[i])));
  ScriptRuns().push_back(run);
}

const CompiledUnitEntry kCallbackUnits[] = {
    {"qel_Script_two", nullptr, RecordRun<2>},
    {"qel_Script_three", nullptr, RecordRun<3>},
    {"qel_Script_five", nullptr, RecordRun<5>},
};

TEST_F(PlatformBuiltins, QueuedScriptCallbacksRunInOrderSkippingWhatIsNoIndex) {
  // The game's scripts 2, 3 and 5, compiled.
  BuiltinSlotEntry* noSlots[] = {nullptr};
  VariableNameEntry* noVariables[] = {nullptr};
  CompiledGameInfo game{};
  game.builtinSlots = noSlots;
  game.variables = noVariables;
  game.unitCount = int32_t(std::size(kCallbackUnits));
  game.units = kCallbackUnits;
  game.callStackHead = &CallStack_Head();
  CompiledGame_Install(&game);
  ScriptTable scripts({{"", 0}, {"", 0}, {"two", 0}, {"three", 1}, {"", 0}, {"five", 2}});
  scripts.Load();
  ASSERT_TRUE(Script_Prepare(nullptr));
  ScriptCallbacks_Process();  // no queue: nothing
  EXPECT_TRUE(ScriptRuns().empty());
  const int32_t queue = DS_QueueCreate();
  const DS_QueueRecord records[] = {{2, nullptr}, {0, nullptr}, {-1, nullptr}, {5, nullptr}, {2, nullptr},
                                    {7, nullptr}, {8, nullptr}, {3, nullptr},  {4, nullptr}};
  DS_QueueEnqueueValues(queue, int32_t(std::size(records)), records);
  ScriptCallbacks_QueueId() = queue;
  ScriptCallbacks_Process();
  // The last record promises 4 arguments and the queue holds none: it runs with none.
  EXPECT_EQ(ScriptRuns(), (std::vector<std::string>{"2:", "5: 7 8", "3:"}));
  EXPECT_EQ(DS_QueueSize(queue), 0);
  ScriptCallbacks_QueueId() = -1;
  Script_Free();
  Code_FreeTable();
  CompiledGame_Install(nullptr);
}

}  // namespace
