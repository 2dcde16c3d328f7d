// The platform family's registration: the locks and the achievement cache
// first, then every builtin in registration order (ids follow it). Many
// builtins carry a second name with the "Zarn_" prefix.
#include "core/builtins.h"
#include "achievement_cache.h"
#include "platform_builtins.h"
#include "services/services.h"

namespace {

void RegisterVirtualKeys() {
  static const BuiltinSpec kVirtualKeys[] = {
      {"Zarn_AddVirtualKey", F_VirtualKeyAdd, 5, false},   {"Zarn_DeleteVirtualKey", F_VirtualKeyDelete, 1, false},
      {"Zarn_ShowVirtualKey", F_VirtualKeyShow, 1, false}, {"Zarn_HideVirtualKey", F_VirtualKeyHide, 1, false},
      {"virtual_key_add", F_VirtualKeyAdd, 5, false},      {"virtual_key_delete", F_VirtualKeyDelete, 1, false},
      {"virtual_key_show", F_VirtualKeyShow, 1, false},    {"virtual_key_hide", F_VirtualKeyHide, 1, false},
  };
  Builtin_RegisterTable(kVirtualKeys);
}

void RegisterAchievementsAndCloud() {
  static const BuiltinSpec kAchievements[] = {
      {"Zarn_LoginAchievements", F_AchievementNothing, 0, false},
      {"Zarn_LogoutAchievements", F_AchievementNothing, 0, false},
      {"Zarn_PostAchievement", F_AchievementPost, 2, false},
      {"Zarn_PostScore", F_AchievementPost, 2, false},
      {"Zarn_AchievementsAvailable", F_AchievementAvailable, 0, false},
      {"achievement_available", F_AchievementAvailable, 0, false},
      {"achievement_post_score", F_AchievementPost, 2, false},
      {"achievement_post", F_AchievementPost, 2, false},
      {"achievement_increment", F_AchievementPost, 2, false},
      {"achievement_event", F_AchievementEvent, 1, false},
      {"achievement_login", F_AchievementNothing, 0, false},
      {"achievement_logout", F_AchievementNothing, 0, false},
      {"achievement_reset", F_AchievementNothing, 0, false},
      {"achievement_show_achievements", F_AchievementNothing, 0, false},
      {"achievement_show", F_AchievementShow, 2, false},
      {"achievement_show_leaderboards", F_AchievementNothing, 0, false},
      {"achievement_load_friends", F_AchievementNothing, 0, false},
      {"achievement_load_leaderboard", F_AchievementLoadLeaderboard, 4, false},
      {"achievement_get_pic", F_AchievementGetPic, 1, false},
      {"achievement_get_info", F_AchievementGetInfo, 1, false},
      {"achievement_load_progress", F_AchievementLoadProgress, 0, false},
      {"achievement_send_challenge", F_AchievementSendChallenge, 5, false},
      {"achievement_get_challenges", F_AchievementNothing, 0, false},
      {"achievement_show_challenge_notifications", F_AchievementShowChallengeNotifications, 3, false},
  };
  Builtin_RegisterTable(kAchievements);
  static const BuiltinSpec kCloud[] = {
      {"cloud_file_save", F_CloudFileSave, 2, true},
      {"cloud_string_save", F_CloudStringSave, 2, true},
      {"cloud_synchronise", F_CloudSynchronise, 0, true},
  };
  Builtin_RegisterTable(kCloud);
}

void RegisterUrls() {
  static const BuiltinSpec kUrls[] = {
      {"Zarn_OpenURL", F_UrlOpen, 1, false},         {"Zarn_OpenURL_ext", F_UrlOpenExt, 2, false},
      {"Zarn_OpenURL_full", F_UrlOpenExt, 3, false}, {"url_open", F_UrlOpen, 1, false},
      {"url_open_ext", F_UrlOpenExt, 2, false},      {"url_open_full", F_UrlOpenExt, 3, false},
      {"url_get_domain", F_UrlGetDomain, 1, false},
  };
  Builtin_RegisterTable(kUrls);
}

void RegisterSystemAndDisplay() {
  static const BuiltinSpec kSystem[] = {
      {"Zarn_GetTimer", F_GetTimer, 0, false},
      {"Zarn_GetPlatform", F_RealZero1, 0, false},
      {"Zarn_GetDevice", F_RealMinusOne, 0, false},
      {"Zarn_GetCPUDetails", F_RealZero1, 0, false},
      {"Zarn_GetConfig", F_OsGetConfig, 0, false},
      {"get_timer", F_GetTimer, 0, false},
      {"os_get_config", F_OsGetConfig, 0, false},
      {"os_get_info", F_OsGetInfo, 0, false},
      {"os_get_language", F_OsGetLanguage, 0, false},
      {"os_get_region", F_OsGetRegion, 0, false},
      {"os_request_permission", F_RealZero1, 1, false},
      {"os_check_permission", F_RealZero1, 1, false},
      {"code_is_compiled", F_CodeIsCompiled, 0, false},
      {"display_get_dpi_x", F_DisplayGetDpiX, 0, false},
      {"display_get_dpi_y", F_DisplayGetDpiY, 0, false},
      {"display_set_gui_size", F_DisplaySetGuiSize, 2, false},
      {"display_get_gui_width", F_DisplayGetGuiWidth, 0, false},
      {"display_get_gui_height", F_DisplayGetGuiHeight, 0, false},
      {"display_set_gui_maximise", F_DisplaySetGuiMaximise, 2, false},
      {"display_set_gui_maximize", F_DisplaySetGuiMaximise, 2, false},
  };
  Builtin_RegisterTable(kSystem);
}

void RegisterDeviceInput() {
  static const BuiltinSpec kDeviceInput[] = {
      {"Zarn_MouseCheckButton", F_DeviceMouseCheckButton, 2, false},
      {"Zarn_MouseCheckButtonPressed", F_DeviceMouseCheckButtonPressed, 2, false},
      {"Zarn_MouseCheckButtonReleased", F_DeviceMouseCheckButtonReleased, 2, false},
      {"Zarn_MouseX", F_DeviceMouseX, 1, false},
      {"Zarn_MouseY", F_DeviceMouseY, 1, false},
      {"Zarn_MouseXRaw", F_DeviceMouseRawX, 1, false},
      {"Zarn_MouseYRaw", F_DeviceMouseRawY, 1, false},
      {"Zarn_GetTiltX", F_DeviceZero, 0, false},
      {"Zarn_GetTiltY", F_DeviceZero, 0, false},
      {"Zarn_GetTiltZ", F_DeviceZero, 0, false},
      {"Zarn_IsKeypadOpen", F_DeviceZero, 0, false},
      {"device_mouse_check_button", F_DeviceMouseCheckButton, 2, false},
      {"device_mouse_check_button_pressed", F_DeviceMouseCheckButtonPressed, 2, false},
      {"device_mouse_check_button_released", F_DeviceMouseCheckButtonReleased, 2, false},
      {"device_mouse_x", F_DeviceMouseX, 1, false},
      {"device_mouse_y", F_DeviceMouseY, 1, false},
      {"device_mouse_raw_x", F_DeviceMouseRawX, 1, false},
      {"device_mouse_raw_y", F_DeviceMouseRawY, 1, false},
      {"device_mouse_x_to_gui", F_DeviceMouseXToGui, 1, false},
      {"device_mouse_y_to_gui", F_DeviceMouseYToGui, 1, false},
      {"device_get_tilt_x", F_DeviceZero, 0, false},
      {"device_get_tilt_y", F_DeviceZero, 0, false},
      {"device_get_tilt_z", F_DeviceZero, 0, false},
      {"device_is_keypad_open", F_DeviceZero, 0, false},
  };
  Builtin_RegisterTable(kDeviceInput);
}

void RegisterPauseHashingAndMore() {
  static const BuiltinSpec kMisc[] = {
      {"Zarn_OSPauseEvent", F_OsIsPaused, 0, false},
      {"os_is_paused", F_OsIsPaused, 0, false},
      {"window_has_focus", F_WindowHasFocus, 0, false},
      {"base64_encode", F_Base64Encode, 1, false},
      {"base64_decode", F_Base64Decode, 1, false},
      {"md5_string_unicode", F_Md5StringUnicode, 1, false},
      {"md5_string_utf8", F_Md5StringUtf8, 1, false},
      {"md5_file", F_Md5File, 1, false},
      {"sha1_string_unicode", F_Sha1StringUnicode, 1, false},
      {"sha1_string_utf8", F_Sha1StringUtf8, 1, false},
      {"sha1_file", F_Sha1File, 1, false},
      {"os_is_network_connected", F_OsIsNetworkConnected, 0, false},
      {"os_powersave_enable", F_OsPowersaveEnable, 1, false},
      {"os_lock_orientation", F_OsLockOrientation, 1, false},
      {"analytics_event", F_AnalyticsEvent, 1, false},
      {"analytics_event_ext", F_AnalyticsEventExt, -1, false},
  };
  Builtin_RegisterTable(kMisc);
}

void RegisterRuntimeAndLaunch() {
  static const BuiltinSpec kRuntime[] = {
      {"qel_release_mode", F_QelReleaseMode, 1, true},
      {"application_surface_draw_enable", F_ApplicationSurfaceDrawEnable, 1, true},
      {"application_get_position", F_ApplicationGetPosition, 0, false},
      {"application_surface_enable", F_ApplicationSurfaceEnable, 1, true},
      {"application_surface_is_enabled", F_ApplicationSurfaceIsEnabled, 0, true},
      {"zrg_player_run", F_ZrgPlayerRun, 4, false},
      {"zrg_player_restarted", F_ZrgPlayerRestarted, 0, false},
      {"zrg_player_launch_args", F_ZrgPlayerLaunchArgs, 0, false},
      {"extension_stubfunc_real", F_ExtensionStubReal, 0, false},
      {"extension_stubfunc_string", F_ExtensionStubString, 0, false},
  };
  Builtin_RegisterTable(kRuntime);
}

// The groups in registration order.
void (*const kGroups[])() = {
    RegisterVirtualKeys,       RegisterAchievementsAndCloud, RegisterUrls,          RegisterAdvertising,
    RegisterClickables,        RegisterSystemAndDisplay,     RegisterOpenFeint,     RegisterDeviceInput,
    RegisterFacebook,          RegisterPauseHashingAndMore,  RegisterWinPhoneTiles, RegisterRuntimeAndLaunch,
    RegisterNotSupportedNames,
};

}  // namespace

// The achievement cache is emptied here and read once the game's save area
// is known (Platform_LoadAchievementCache).
void InitZarnFunctions() {
  AchievementCache_Clear();
  InitIAPFunctions();
  // The desktop has no achievement service.
  Achievement_SetAvailable(false);
  for (void (*group)() : kGroups) group();
}
