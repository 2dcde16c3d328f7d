// The constants table: built-in values, lookups by name, option constants and
// resource names.
#include <gtest/gtest.h>

#include <string>

#include "core/program.h"
#include "platform/dialog.h"
#include "support/script_value.h"
#include "test_support.h"

namespace {


std::string g_lastMessage;

const DialogBackend kCapture = {
    "capture",
    [](std::string_view, bool) { return DialogChoice::Ok; },
    [](std::string_view, std::string_view text) { g_lastMessage = std::string(text); },
};

class Constants : public ::testing::Test {
 protected:
  void SetUp() override {
    Code_Constant_Clear();
    g_lastMessage.clear();
    Dialog_SetBackend(&kCapture);
  }
  void TearDown() override {
    Dialog_SetBackend(nullptr);
    Code_Constant_Clear();
    Script_Free();
  }
  static double Value(const char* name) {
    const RValue* v = Code_Constant_Find(name);
    EXPECT_NE(v, nullptr) << name;
    return v != nullptr ? v->real : -99999;
  }
  static bool Has(const char* name) { return Code_Constant_Find(name) != nullptr; }
};

struct Golden {
  const char* name;
  double value;
};

// One or two names of every family, the ends of numbered runs, and the values
// that break a family's pattern.
// clang-format off
const Golden kGolden[] = {
    {"self", -1}, {"other", -2}, {"all", -3}, {"noone", -4}, {"global", -5}, {"local", -7}, {"true", 1},
    {"false", 0}, {"pi", 3.1415927410125732}, {"pr_pointlist", 1}, {"pr_trianglefan", 6},
    {"c_aqua", 16776960}, {"c_black", 0}, {"c_blue", 16711680}, {"c_dkgray", 4210752}, {"c_fuchsia", 16711935},
    {"c_gray", 8421504}, {"c_green", 32768}, {"c_lime", 65280}, {"c_ltgray", 12632256}, {"c_maroon", 128},
    {"c_navy", 8388608}, {"c_olive", 32896}, {"c_purple", 8388736}, {"c_red", 255}, {"c_silver", 12632256},
    {"c_teal", 8421376}, {"c_white", 16777215}, {"c_yellow", 65535}, {"c_orange", 4235519},
    {"bm_normal", 0}, {"bm_subtract", 3}, {"bm_zero", 1}, {"bm_src_colour", 3}, {"bm_inv_dest_colour", 10},
    {"bm_src_alpha_sat", 11}, {"audio_falloff_exponent_distance_clamped", 6}, {"audio_3d", 2},
    {"fa_center", 1}, {"fa_bottom", 2}, {"mb_any", -1}, {"mb_middle", 3}, {"vk_nokey", 0}, {"vk_anykey", 1},
    {"vk_enter", 13}, {"vk_return", 13}, {"vk_backspace", 8}, {"vk_printscreen", 44}, {"vk_left", 37},
    {"vk_up", 38}, {"vk_right", 39}, {"vk_down", 40}, {"vk_pagedown", 34}, {"vk_f1", 112}, {"vk_f12", 123},
    {"vk_numpad0", 96}, {"vk_numpad9", 105}, {"vk_multiply", 106}, {"vk_divide", 111}, {"vk_lshift", 160},
    {"vk_rshift", 161}, {"vk_lcontrol", 162}, {"vk_ralt", 165}, {"gp_face1", 32769}, {"gp_padr", 32784},
    {"gp_axisrv", 32788}, {"ev_create", 0}, {"ev_clean_up", 12}, {"ev_step", 3}, {"ev_trigger", 11},
    {"ev_left_button", 0}, {"ev_global_release", 13}, {"ev_joystick1_left", 16}, {"ev_joystick1_button1", 21},
    {"ev_joystick1_button8", 28}, {"ev_joystick2_down", 34}, {"ev_joystick2_button1", 36},
    {"ev_joystick2_button8", 43}, {"ev_global_left_button", 50}, {"ev_global_middle_release", 58},
    {"ev_mouse_wheel_up", 60}, {"ev_mouse_wheel_down", 61}, {"ev_outside", 0}, {"ev_no_more_health", 9},
    {"ev_user0", 10}, {"ev_user15", 25}, {"ev_close_button", 30}, {"ev_step_end", 2}, {"ev_async", 62},
    {"ev_dialog", 63}, {"ev_gui", 64}, {"ev_iap", 66}, {"ev_system_event", 75}, {"ty_string", 1},
    {"dll_stdcall", 1}, {"fa_readonly", 1}, {"fa_archive", 32}, {"cr_beam", -4}, {"cr_size_nesw", -6},
    {"cr_size_all", -22}, {"pt_shape_snow", 13}, {"ps_distr_invgaussian", 2}, {"ps_shape_line", 3},
    {"ps_force_quadratic", 2}, {"ps_deflect_horizontal", 1}, {"ps_change_motion", 2}, {"ef_snow", 11},
    {"display_portrait_flipped", 3}, {"os_unknown", -1}, {"os_windows", 0}, {"os_psp", 2}, {"os_linux", 6},
    {"os_xbox360", 17}, {"os_uwp", 18}, {"os_tvos", 20}, {"phy_joint_angle", 8}, {"phy_joint_motor_speed", 7},
    {"phy_joint_frequency", 18}, {"phy_debug_render_collision_pairs", 64}, {"matrix_world", 2},
    {"ov_achievements", 5}, {"lb_sort_descending", 2}, {"lb_disp_time_ms", 3}, {"ugc_result_success", 1},
    {"ugc_visibility_private", 2}, {"ugc_query_RankedByTextSearch", 11}, {"ugc_sortorder_ForModeration", 6},
    {"ugc_list_Followed", 8}, {"ugc_match_ControllerBindings", 11}, {"timezone_local", 0}, {"timezone_utc", 1},
    {"buffer_network", 5}, {"buffer_u8", 1}, {"buffer_text", 13}, {"buffer_seek_end", 2},
    {"buffer_surface_copy", 0},
};
// clang-format on

TEST_F(Constants, BuiltinsHaveTheirValues) {
  Code_Constant_AddBuiltins(false, false);
  for (const Golden& g : kGolden) EXPECT_EQ(Value(g.name), g.value) << g.name;
  // No constant for cursor -5, none for letter keys, none for factor 10 "color".
  EXPECT_FALSE(Has("vk_a"));
  EXPECT_FALSE(Has("bm_inv_dest_color"));
  const RValue* pi = Code_Constant_Find("pi");
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->Kind(), VALUE_REAL);
  EXPECT_EQ(pi->real, double(3.14159265358979323846f));
}

TEST_F(Constants, AudioFamilyIsEnteredTwice) {
  Code_Constant_AddBuiltins(false, false);
  int count = 0;
  int firstTimezone = -1;
  for (int32_t i = 0; i < Code_Constant_Count(); ++i) {
    if (std::string(Code_Constant_Name(i)) == "audio_stereo") ++count;
    if (std::string(Code_Constant_Name(i)) == "timezone_local") firstTimezone = i;
  }
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::string(Code_Constant_Name(0)), "self");
  EXPECT_EQ(std::string(Code_Constant_Name(firstTimezone + 1)), "timezone_utc");
}

TEST_F(Constants, GenerationAndSteamSelectFamilies) {
  struct Case {
    bool secondGeneration, steam;
    bool tf, psp, gestures, dll;
  };
  const Case cases[] = {
      {false, false, false, true, false, true},
      {true, false, true, false, true, true},
      {false, true, false, true, false, false},
  };
  for (const Case& c : cases) {
    Code_Constant_Clear();
    Code_Constant_AddBuiltins(c.secondGeneration, c.steam);
    EXPECT_EQ(Has("tf_linear"), c.tf);
    EXPECT_EQ(Has("mip_markedonly"), c.tf);
    EXPECT_EQ(Has("os_psp"), c.psp);
    EXPECT_EQ(Has("ev_gesture_rotate_end"), c.gestures);
    EXPECT_EQ(Has("ev_pre_create"), c.gestures);
    EXPECT_EQ(Has("dll_cdecl"), c.dll);
    if (c.tf) {
      EXPECT_EQ(Value("tf_linear"), 1);
      EXPECT_EQ(Value("mip_markedonly"), 2);
      EXPECT_EQ(Value("ev_cleanup"), 12);
      EXPECT_EQ(Value("ev_gesture"), 13);
      EXPECT_EQ(Value("ev_pre_create"), 14);
      EXPECT_EQ(Value("ev_gesture_tap"), 0);
      EXPECT_EQ(Value("ev_gesture_rotate_end"), 12);
      EXPECT_EQ(Value("ev_global_gesture_tap"), 64);
      EXPECT_EQ(Value("ev_global_gesture_rotate_end"), 76);
    }
  }
}

TEST_F(Constants, FindIgnoresCaseAndPrefersTheLatestEntry) {
  Code_Constant_AddBuiltins(false, false);
  EXPECT_EQ(Value("VK_LEFT"), 37);
  EXPECT_EQ(Value("Vk_Left"), 37);
  EXPECT_FALSE(Has("vk_lef"));
  EXPECT_FALSE(Has("vk_leftt"));
  EXPECT_FALSE(Has(""));
  EXPECT_EQ(Code_Constant_Find(nullptr), nullptr);
  Code_Constant_AddReal("dup", 1);
  Code_Constant_AddReal("DUP", 2);
  EXPECT_EQ(Value("dup"), 2);
}

TEST_F(Constants, AddSharesStringValues) {
  ::Value text("hello");
  Code_Constant_Add("greeting", text.get());
  const RValue* v = Code_Constant_Find("greeting");
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(v->IsString());
  EXPECT_STREQ(RValue_StringText(v), "hello");
  EXPECT_EQ(v->str, text->str);
}

TEST_F(Constants, ValidNames) {
  struct Case {
    const char* name;
    bool valid;
  };
  const Case cases[] = {{"_a1", true},  {"x", true}, {"A_b_9", true}, {"_", true}, {"1a", false},
                        {"a-b", false}, {"", false}, {"a b", false},  {"é", false}};
  for (const Case& c : cases) EXPECT_EQ(Code_Constant_IsValidName(c.name), c.valid) << c.name;
  EXPECT_FALSE(Code_Constant_IsValidName(nullptr));
}

TEST_F(Constants, DefineTrimsAndRejectsWithAMessage) {
  EXPECT_TRUE(Code_Constant_Define("  \tmy_const\r\n", "12"));
  EXPECT_EQ(Value("my_const"), 0);  // the value text is not read
  EXPECT_TRUE(Code_Constant_Define("\x80\xFFhigh\x90", "x"));
  EXPECT_TRUE(Has("high"));
  EXPECT_TRUE(g_lastMessage.empty());

  EXPECT_FALSE(Code_Constant_Define(" 9lives ", "1"));
  EXPECT_EQ(g_lastMessage, "Constant name 9lives  is not valid.");
  EXPECT_FALSE(Has("9lives"));
}

TEST_F(Constants, PrepareStopsAtTheFirstFailure) {
  EXPECT_TRUE(Code_Constant_Prepare(nullptr, 0));
  const ConstantDefinition defs[] = {{"first", "1"}, {"bad name", "2"}, {"third", "3"}};
  EXPECT_FALSE(Code_Constant_Prepare(defs, 3));
  EXPECT_TRUE(Has("first"));
  EXPECT_FALSE(Has("third"));
  EXPECT_EQ(g_lastMessage, "Constant name bad name  is not valid.");
}

TEST_F(Constants, FindExactRespectsCaseAndCopiesTheLatestEntry) {
  Code_Constant_AddBuiltins(false, false);
  Code_Constant_AddReal("twice", 1);
  Code_Constant_AddReal("twice", 2);
  Code_Constant_AddReal("TWICE", 3);
  struct Case {
    const char* name;
    bool found;
    double value;
  };
  const Case cases[] = {
      {"vk_left", true, 37}, {"VK_LEFT", false, -1}, {"twice", true, 2}, {"TWICE", true, 3}, {"nothing", false, -1},
  };
  for (const Case& c : cases) {
    ::Value result(-1.0);
    EXPECT_EQ(Code_Constant_FindExact(c.name, result.get()), c.found) << c.name;
    ASSERT_TRUE(result->IsReal()) << c.name;
    EXPECT_EQ(result->real, c.value) << c.name;
  }

  ::Value text("v");
  Code_Constant_Add("str_const", text.get());
  ::Value result("old text");  // released by the copy
  ASSERT_TRUE(Code_Constant_FindExact("str_const", result.get()));
  EXPECT_STREQ(RValue_StringText(result.get()), "v");
  EXPECT_FALSE(Code_Constant_FindExact(nullptr, result.get()));
}

TEST_F(Constants, ClearEmptiesTheTable) {
  Code_Constant_AddBuiltins(false, false);
  EXPECT_GT(Code_Constant_Count(), 400);
  Code_Constant_Clear();
  EXPECT_EQ(Code_Constant_Count(), 0);
  EXPECT_FALSE(Has("self"));
  EXPECT_EQ(Code_Constant_Name(0), nullptr);
}

}  // namespace
