#include "core/program/variables.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/program/objects.h"
#include "core/value.h"
#include "platform/dialog.h"

namespace {

struct ConstantTable {
  std::vector<std::string> names;
  std::vector<RValue> values;
};

ConstantTable& Table() {
  static ConstantTable table;
  return table;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size(); ++i) {
    if (b[i] == '\0' || AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return b[i] == '\0';
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Blanks, control characters and every byte of 128 or above count as space.
bool IsTrimmed(char c) { return static_cast<signed char>(c) <= 32; }

}  // namespace

void Code_Constant_Add(const char* name, const RValue* value) {
  ConstantTable& table = Table();
  table.names.emplace_back(name != nullptr ? name : "");
  table.values.emplace_back();
  RValue_CopyConstruct(&table.values.back(), value);
}

void Code_Constant_AddReal(const char* name, double number) {
  const RValue value = RValue_MakeReal(number);
  Code_Constant_Add(name, &value);
}

const RValue* Code_Constant_Find(const char* name) {
  if (name == nullptr) return nullptr;
  ConstantTable& table = Table();
  for (size_t i = table.names.size(); i-- > 0;) {
    if (EqualIgnoringCase(table.names[i], name)) return &table.values[i];
  }
  return nullptr;
}

bool Code_Constant_IsValidName(const char* name) {
  if (name == nullptr || !(IsLetter(name[0]) || name[0] == '_')) return false;
  for (const char* p = name + 1; *p != '\0'; ++p) {
    if (!(IsLetter(*p) || Text_IsDigit(*p) || *p == '_')) return false;
  }
  return true;
}

bool Code_Constant_Define(const char* name, const char* /*valueText*/) {
  std::string trimmed = name != nullptr ? name : "";
  size_t begin = 0;
  while (begin < trimmed.size() && IsTrimmed(trimmed[begin])) ++begin;
  size_t end = trimmed.size();
  while (end > begin && IsTrimmed(trimmed[end - 1])) --end;
  trimmed = trimmed.substr(begin, end - begin);
  if (!Code_Constant_IsValidName(trimmed.c_str())) {
    const std::string message = "Constant name " + trimmed + "  is not valid.";
    Dialog_Current().showMessage("", message);
    return false;
  }
  // Compiled code has these values built in; the table only needs the name.
  Code_Constant_AddReal(trimmed.c_str(), 0.0);
  return true;
}

bool Code_Constant_Prepare(const ConstantDefinition* definitions, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (!Code_Constant_Define(definitions[i].name, definitions[i].valueText)) return false;
  }
  return true;
}

bool Code_Constant_FindExact(const char* name, RValue* result) {
  return name != nullptr && Code_Constant_FindExact(std::string_view(name), result);
}

bool Code_Constant_FindExact(std::string_view wanted, RValue* result) {
  ConstantTable& table = Table();
  for (size_t i = table.names.size(); i-- > 0;) {
    if (table.names[i] == wanted) {
      ThisStackScope scope(nullptr);
      RValue_Assign(result, &table.values[i]);
      return true;
    }
  }
  return false;
}

void Code_Constant_Clear() {
  ConstantTable& table = Table();
  for (RValue& value : table.values) RValue_Destruct(&value);
  std::vector<std::string>().swap(table.names);
  std::vector<RValue>().swap(table.values);
}

int32_t Code_Constant_Count() { return int32_t(Table().names.size()); }

const char* Code_Constant_Name(int32_t index) {
  ConstantTable& table = Table();
  if (index < 0 || size_t(index) >= table.names.size()) return nullptr;
  return table.names[size_t(index)].c_str();
}

// ---------------------------------------------------------------------------
// Built-in constants

namespace {

void AddNumbered(double first, std::initializer_list<const char*> names) {
  double value = first;
  for (const char* name : names) Code_Constant_AddReal(name, value++);
}

struct NamedValue {
  const char* name;
  double value;
};

void AddValues(std::initializer_list<NamedValue> entries) {
  for (const NamedValue& entry : entries) Code_Constant_AddReal(entry.name, entry.value);
}

void AddAudio() {
  AddNumbered(0, {"audio_falloff_none", "audio_falloff_inverse_distance", "audio_falloff_inverse_distance_clamped",
                  "audio_falloff_linear_distance", "audio_falloff_linear_distance_clamped",
                  "audio_falloff_exponent_distance", "audio_falloff_exponent_distance_clamped"});
  AddValues(
      {{"audio_old_system", 0}, {"audio_new_system", 1}, {"audio_mono", 0}, {"audio_stereo", 1}, {"audio_3d", 2}});
}

// Families numbered 1 to 12 (or 8) by a common prefix: prefix1 .. prefixN.
void AddRun(const char* prefix, int count, double first) {
  for (int i = 1; i <= count; ++i) {
    const std::string name = prefix + std::to_string(i);
    Code_Constant_AddReal(name.c_str(), first + i - 1);
  }
}

}  // namespace

void Code_Constant_AddBuiltins(bool secondGeneration, bool steam) {
  // clang-format off
  AddValues({{"self", -1}, {"other", -2}, {"all", -3}, {"noone", -4}, {"global", -5}, {"local", -7},
             {"true", 1}, {"false", 0}, {"pi", double(3.14159265358979323846f)}});
  AddNumbered(1, {"pr_pointlist", "pr_linelist", "pr_linestrip", "pr_trianglelist", "pr_trianglestrip",
                  "pr_trianglefan"});
  AddValues({{"c_aqua", 16776960}, {"c_black", 0}, {"c_blue", 16711680}, {"c_dkgray", 4210752},
             {"c_fuchsia", 16711935}, {"c_gray", 8421504}, {"c_green", 32768}, {"c_lime", 65280},
             {"c_ltgray", 12632256}, {"c_maroon", 128}, {"c_navy", 8388608}, {"c_olive", 32896},
             {"c_purple", 8388736}, {"c_red", 255}, {"c_silver", 12632256}, {"c_teal", 8421376},
             {"c_white", 16777215}, {"c_yellow", 65535}, {"c_orange", 4235519}});
  AddValues({{"bm_normal", 0}, {"bm_add", 1}, {"bm_max", 2}, {"bm_subtract", 3},
             {"bm_zero", 1}, {"bm_one", 2}, {"bm_src_color", 3}, {"bm_src_colour", 3},
             {"bm_inv_src_color", 4}, {"bm_inv_src_colour", 4}, {"bm_src_alpha", 5}, {"bm_inv_src_alpha", 6},
             {"bm_dest_alpha", 7}, {"bm_inv_dest_alpha", 8}, {"bm_dest_color", 9}, {"bm_dest_colour", 9},
             {"bm_inv_dest_colour", 10}, {"bm_src_alpha_sat", 11}});
  // clang-format on
  if (secondGeneration) {
    AddNumbered(0, {"tf_point", "tf_linear", "tf_anisotropic"});
    AddNumbered(0, {"mip_off", "mip_on", "mip_markedonly"});
  }
  AddAudio();
  AddValues({{"fa_left", 0}, {"fa_center", 1}, {"fa_right", 2}, {"fa_top", 0}, {"fa_middle", 1}, {"fa_bottom", 2}});
  AddValues({{"mb_any", -1}, {"mb_none", 0}, {"mb_left", 1}, {"mb_right", 2}, {"mb_middle", 3}});
  AddValues({{"vk_nokey", 0},    {"vk_anykey", 1},  {"vk_enter", 13},       {"vk_return", 13}, {"vk_shift", 16},
             {"vk_control", 17}, {"vk_alt", 18},    {"vk_escape", 27},      {"vk_space", 32},  {"vk_backspace", 8},
             {"vk_tab", 9},      {"vk_pause", 19},  {"vk_printscreen", 44}, {"vk_left", 37},   {"vk_right", 39},
             {"vk_up", 38},      {"vk_down", 40},   {"vk_home", 36},        {"vk_end", 35},    {"vk_delete", 46},
             {"vk_insert", 45},  {"vk_pageup", 33}, {"vk_pagedown", 34}});
  AddRun("vk_f", 12, 112);
  for (int i = 0; i <= 9; ++i) {
    const std::string name = "vk_numpad" + std::to_string(i);
    Code_Constant_AddReal(name.c_str(), 96 + i);
  }
  // clang-format off
  AddValues({{"vk_divide", 111}, {"vk_multiply", 106}, {"vk_subtract", 109}, {"vk_add", 107}, {"vk_decimal", 110},
             {"vk_lshift", 160}, {"vk_lcontrol", 162}, {"vk_lalt", 164}, {"vk_rshift", 161}, {"vk_rcontrol", 163},
             {"vk_ralt", 165}});
  AddNumbered(32769, {"gp_face1", "gp_face2", "gp_face3", "gp_face4", "gp_shoulderl", "gp_shoulderr",
                      "gp_shoulderlb", "gp_shoulderrb", "gp_select", "gp_start", "gp_stickl", "gp_stickr", "gp_padu",
                      "gp_padd", "gp_padl", "gp_padr", "gp_axislh", "gp_axislv", "gp_axisrh", "gp_axisrv"});
  AddValues({{"ev_create", 0}, {"ev_destroy", 1}, {"ev_clean_up", 12}, {"ev_step", 3}, {"ev_alarm", 2},
             {"ev_keyboard", 5}, {"ev_mouse", 6}, {"ev_collision", 4}, {"ev_other", 7}, {"ev_draw", 8},
             {"ev_keypress", 9}, {"ev_keyrelease", 10}, {"ev_trigger", 11}});
  // clang-format on
  if (secondGeneration) AddValues({{"ev_cleanup", 12}, {"ev_gesture", 13}, {"ev_pre_create", 14}});
  AddNumbered(0, {"ev_left_button", "ev_right_button", "ev_middle_button", "ev_no_button", "ev_left_press",
                  "ev_right_press", "ev_middle_press", "ev_left_release", "ev_right_release", "ev_middle_release",
                  "ev_mouse_enter", "ev_mouse_leave", "ev_global_press", "ev_global_release"});
  AddNumbered(16, {"ev_joystick1_left", "ev_joystick1_right", "ev_joystick1_up", "ev_joystick1_down"});
  AddRun("ev_joystick1_button", 8, 21);
  AddNumbered(31, {"ev_joystick2_left", "ev_joystick2_right", "ev_joystick2_up", "ev_joystick2_down"});
  AddRun("ev_joystick2_button", 8, 36);
  AddNumbered(50, {"ev_global_left_button", "ev_global_right_button", "ev_global_middle_button", "ev_global_left_press",
                   "ev_global_right_press", "ev_global_middle_press", "ev_global_left_release",
                   "ev_global_right_release", "ev_global_middle_release"});
  AddValues({{"ev_mouse_wheel_up", 60}, {"ev_mouse_wheel_down", 61}});
  AddNumbered(0, {"ev_outside", "ev_boundary", "ev_game_start", "ev_game_end", "ev_room_start", "ev_room_end",
                  "ev_no_more_lives", "ev_animation_end", "ev_end_of_path", "ev_no_more_health"});
  for (int i = 0; i <= 15; ++i) {
    const std::string name = "ev_user" + std::to_string(i);
    Code_Constant_AddReal(name.c_str(), 10 + i);
  }
  AddValues({{"ev_close_button", 30}, {"ev_step_normal", 0}, {"ev_step_begin", 1}, {"ev_step_end", 2}});
  if (secondGeneration) {
    const std::initializer_list<const char*> gestures = {
        "tap",      "double_tap", "drag_start", "dragging",     "drag_end", "flick",     "pinch_start",
        "pinch_in", "pinch_out",  "pinch_end",  "rotate_start", "rotating", "rotate_end"};
    double n = 0;
    for (const char* g : gestures) Code_Constant_AddReal((std::string("ev_gesture_") + g).c_str(), n++);
    n = 64;
    for (const char* g : gestures) Code_Constant_AddReal((std::string("ev_global_gesture_") + g).c_str(), n++);
  }
  // clang-format off
  AddValues({{"ev_async", 62}, {"ev_dialog", 63}, {"ev_gui", 64}, {"ev_iap", 66}, {"ev_cloud", 67},
             {"ev_networking", 68}, {"ev_steam", 69}, {"ev_social", 70}, {"ev_push_notification", 71},
             {"ev_save_load", 72}, {"ev_audio_recording", 73}, {"ev_audio_playback", 74},
             {"ev_system_event", 75}});
  // clang-format on
  AddValues({{"ty_real", 0}, {"ty_string", 1}});
  if (!steam) AddValues({{"dll_cdecl", 0}, {"dll_stdcall", 1}});
  AddValues({{"fa_readonly", 1},
             {"fa_hidden", 2},
             {"fa_sysfile", 4},
             {"fa_volumeid", 8},
             {"fa_directory", 16},
             {"fa_archive", 32}});
  AddValues({{"cr_default", 0},     {"cr_none", -1},      {"cr_arrow", -2},      {"cr_cross", -3},
             {"cr_beam", -4},       {"cr_size_nesw", -6}, {"cr_size_ns", -7},    {"cr_size_nwse", -8},
             {"cr_size_we", -9},    {"cr_uparrow", -10},  {"cr_hourglass", -11}, {"cr_drag", -12},
             {"cr_nodrop", -13},    {"cr_hsplit", -14},   {"cr_vsplit", -15},    {"cr_multidrag", -16},
             {"cr_sqlwait", -17},   {"cr_no", -18},       {"cr_appstart", -19},  {"cr_help", -20},
             {"cr_handpoint", -21}, {"cr_size_all", -22}});
  AddNumbered(0, {"pt_shape_pixel", "pt_shape_disk", "pt_shape_square", "pt_shape_line", "pt_shape_star",
                  "pt_shape_circle", "pt_shape_ring", "pt_shape_sphere", "pt_shape_flare", "pt_shape_spark",
                  "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke", "pt_shape_snow"});
  AddNumbered(0, {"ps_distr_linear", "ps_distr_gaussian", "ps_distr_invgaussian"});
  AddNumbered(0, {"ps_shape_rectangle", "ps_shape_ellipse", "ps_shape_diamond", "ps_shape_line"});
  AddNumbered(0, {"ps_force_constant", "ps_force_linear", "ps_force_quadratic"});
  AddNumbered(0, {"ps_deflect_vertical", "ps_deflect_horizontal"});
  AddNumbered(0, {"ps_change_all", "ps_change_shape", "ps_change_motion"});
  AddNumbered(0, {"ef_explosion", "ef_ring", "ef_ellipse", "ef_firework", "ef_smoke", "ef_smokeup", "ef_star",
                  "ef_spark", "ef_flare", "ef_cloud", "ef_rain", "ef_snow"});
  AddNumbered(0, {"display_landscape", "display_portrait", "display_landscape_flipped", "display_portrait_flipped"});
  AddValues({{"os_unknown", -1}, {"os_win32", 0}, {"os_windows", 0}, {"os_macosx", 1}});
  if (!secondGeneration) Code_Constant_AddReal("os_psp", 2);
  // clang-format off
  AddValues({{"os_ios", 3}, {"os_android", 4}, {"os_symbian", 5}, {"os_linux", 6}, {"os_winphone", 7},
             {"os_tizen", 8}, {"os_win8native", 9}, {"os_wiiu", 10}, {"os_3ds", 11}, {"os_psvita", 12},
             {"os_bb10", 13}, {"os_ps4", 14}, {"os_xboxone", 15}, {"os_ps3", 16}, {"os_xbox360", 17},
             {"os_uwp", 18}, {"os_tvos", 20}});
  AddValues({{"phy_joint_anchor_1_x", 0}, {"phy_joint_anchor_1_y", 1}, {"phy_joint_anchor_2_x", 2},
             {"phy_joint_anchor_2_y", 3}, {"phy_joint_reaction_force_x", 4}, {"phy_joint_reaction_force_y", 5},
             {"phy_joint_reaction_torque", 6}, {"phy_joint_angle", 8}, {"phy_joint_motor_speed", 7},
             {"phy_joint_motor_torque", 9}, {"phy_joint_max_motor_torque", 10}, {"phy_joint_translation", 11},
             {"phy_joint_speed", 12}, {"phy_joint_motor_force", 13}, {"phy_joint_max_motor_force", 14},
             {"phy_joint_length_1", 15}, {"phy_joint_length_2", 16}, {"phy_joint_damping_ratio", 17},
             {"phy_joint_frequency", 18}});
  // clang-format on
  AddValues({{"phy_debug_render_shapes", 1},
             {"phy_debug_render_joints", 2},
             {"phy_debug_render_coms", 4},
             {"phy_debug_render_aabb", 8},
             {"phy_debug_render_obb", 16},
             {"phy_debug_render_core_shapes", 32},
             {"phy_debug_render_collision_pairs", 64}});
  AddAudio();
  AddNumbered(0, {"matrix_view", "matrix_projection", "matrix_world"});
  AddNumbered(0, {"ov_friends", "ov_community", "ov_players", "ov_settings", "ov_gamegroup", "ov_achievements"});
  AddValues({{"lb_sort_none", 0},
             {"lb_sort_ascending", 1},
             {"lb_sort_descending", 2},
             {"lb_disp_none", 0},
             {"lb_disp_numeric", 1},
             {"lb_disp_time_sec", 2},
             {"lb_disp_time_ms", 3}});
  AddValues({{"ugc_result_success", 1}, {"ugc_filetype_community", 0}, {"ugc_filetype_microtrans", 1}});
  AddNumbered(0, {"ugc_visibility_public", "ugc_visibility_friends_only", "ugc_visibility_private"});
  AddNumbered(0, {"ugc_query_RankedByVote", "ugc_query_RankedByPublicationDate",
                  "ugc_query_AcceptedForGameRankedByAcceptanceDate", "ugc_query_RankedByTrend",
                  "ugc_query_FavoritedByFriendsRankedByPublicationDate",
                  "ugc_query_CreatedByFriendsRankedByPublicationDate", "ugc_query_RankedByNumTimesReported",
                  "ugc_query_CreatedByFollowedUsersRankedByPublicationDate", "ugc_query_NotYetRated",
                  "ugc_query_RankedByTotalVotesAsc", "ugc_query_RankedByVotesUp", "ugc_query_RankedByTextSearch"});
  AddNumbered(0, {"ugc_sortorder_CreationOrderDesc", "ugc_sortorder_CreationOrderAsc", "ugc_sortorder_TitleAsc",
                  "ugc_sortorder_LastUpdatedDesc", "ugc_sortorder_SubscriptionDateDesc", "ugc_sortorder_VoteScoreDesc",
                  "ugc_sortorder_ForModeration"});
  AddNumbered(
      0, {"ugc_list_Published", "ugc_list_VotedOn", "ugc_list_VotedUp", "ugc_list_VotedDown", "ugc_list_WillVoteLater",
          "ugc_list_Favorited", "ugc_list_Subscribed", "ugc_list_UsedOrPlayed", "ugc_list_Followed"});
  AddNumbered(0, {"ugc_match_Items", "ugc_match_Items_Mtx", "ugc_match_Items_ReadyToUse", "ugc_match_Collections",
                  "ugc_match_Artwork", "ugc_match_Videos", "ugc_match_Screenshots", "ugc_match_AllGuides",
                  "ugc_match_WebGuides", "ugc_match_IntegratedGuides", "ugc_match_UsableInGame",
                  "ugc_match_ControllerBindings"});
  AddValues({{"timezone_local", 0}, {"timezone_utc", 1}});
  AddNumbered(0, {"buffer_fixed", "buffer_grow", "buffer_wrap", "buffer_fast", "buffer_vbuffer", "buffer_network"});
  AddNumbered(1, {"buffer_u8", "buffer_s8", "buffer_u16", "buffer_s16", "buffer_u32", "buffer_s32", "buffer_f16",
                  "buffer_f32", "buffer_f64", "buffer_bool", "buffer_string", "buffer_u64", "buffer_text"});
  AddNumbered(0, {"buffer_seek_start", "buffer_seek_relative", "buffer_seek_end"});
  Code_Constant_AddReal("buffer_surface_copy", 0);
}
