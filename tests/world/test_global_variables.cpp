#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/game_loading.h"
#include "core/program.h"
#include "platform/frame_timer.h"
#include "world/room.h"
#include "world/world_run.h"
#include "world_fixture.h"

namespace {

class GlobalVariablesTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    InstanceVariables_Register();
    GlobalVariables_Register();
    auto room = std::make_unique<CRoom>();
    current = room.get();
    Room_SetTemplate(0, std::move(room));
    Room_SetOrder({0});
    Room_SetCurrent(0, current);
    Global_State() = GlobalGameState{};
  }
  void TearDown() override {
    Room_SetCurrent(-1, nullptr);
    Room_SetOrder({});
    Room_FreeAll();
    Error_ResetState();
    WorldTest::TearDown();
  }
  RValue Get(const char* name, int32_t index = ARRAY_INDEX_NONE_TEST) {
    RValue r = RValue_MakeUndefined();
    const int32_t id = BuiltinVariable_Find(name);
    EXPECT_GE(id, 0) << name;
    BuiltinVariable_Get(id).getter(nullptr, index, &r);
    return r;
  }
  double Real(const char* name, int32_t index = ARRAY_INDEX_NONE_TEST) {
    RValue r = Get(name, index);
    const double d = RValue_ToReal(&r);
    RValue_Destruct(&r);
    return d;
  }
  std::string Text(const char* name) {
    RValue r = Get(name);
    const char* t = RValue_StringText(&r);
    std::string s = t ? t : "";
    RValue_Destruct(&r);
    return s;
  }
  bool Set(const char* name, RValue v, int32_t index = ARRAY_INDEX_NONE_TEST) {
    const BuiltinVariableEntry& e = BuiltinVariable_Get(BuiltinVariable_Find(name));
    const bool ok = e.setter(nullptr, index, &v);
    RValue_Destruct(&v);
    return ok;
  }
  bool SetText(const char* name, const char* text) {
    RValue v;
    RValue_InitString(&v, text);
    return Set(name, v);
  }
  static constexpr int32_t ARRAY_INDEX_NONE_TEST = INT32_MIN;
  CRoom* current = nullptr;
};

TEST_F(GlobalVariablesTest, IdsFollowRegistrationOrder) {
  const int32_t base = InstanceVariables_Boundary();
  struct Case {
    const char* name;
    int32_t offset;
  };
  const Case cases[] = {{"argument_relative", 0}, {"argument0", 2},
                        {"argument15", 17},       {"argument_count", 18},
                        {"undefined", 22},        {"room", 23},
                        {"room_last", 25},        {"instance_id", 40},
                        {"background_color", 46}, {"background_colour", 48},
                        {"background_alpha", 64}, {"view_camera", 83},
                        {"mouse_x", 84},          {"keyboard_string", 91},
                        {"current_second", 108},  {"font_texture_page_size", 117},
                        {"os_type", 118},         {"browser_height", 123}};
  for (const Case& c : cases) EXPECT_EQ(BuiltinVariable_Find(c.name), base + c.offset) << c.name;
  EXPECT_EQ(BuiltinVariable_Count(), base + 124);
  // The two spellings share their functions.
  EXPECT_EQ(BuiltinVariable_Get(base + 46).getter, BuiltinVariable_Get(base + 48).getter);
}

// The whole group after the script-argument variables, in order; "-" marks
// a read-only variable, "*" one reserved for the area that owns it (the
// input layer, the drawing side), read-only until that area provides it.
TEST_F(GlobalVariablesTest, EveryVariableInOrderWithItsAccess) {
  // clang-format off
  const char* const table[] = {
      "room", "-room_first", "-room_last", "transition_kind", "transition_steps", "score", "lives", "health",
      "-game_id", "-game_guid", "-game_display_name", "-game_project_name", "-game_save_id",
      "-working_directory", "-temp_directory", "-program_directory", "-instance_count", "-instance_id",
      "room_width", "room_height", "room_caption", "room_speed", "room_persistent", "background_color",
      "background_showcolor", "background_colour", "background_showcolour", "background_visible",
      "background_foreground", "background_index", "background_x", "background_y", "-background_width",
      "-background_height", "background_htiled", "background_vtiled", "background_xscale", "background_yscale",
      "background_hspeed", "background_vspeed", "background_blend", "background_alpha", "view_enabled",
      "-view_current", "view_visible", "view_xview", "view_yview", "view_wview", "view_hview", "view_xport",
      "view_yport", "view_wport", "view_hport", "view_angle", "view_hborder", "view_vborder", "view_hspeed",
      "view_vspeed", "view_object", "view_surface_id", "view_camera", "*mouse_x", "*mouse_y", "*mouse_button",
      "*mouse_lastbutton", "*keyboard_key", "*keyboard_lastkey", "*keyboard_lastchar", "*keyboard_string",
      "cursor_sprite", "show_score", "show_lives", "show_health", "caption_score", "caption_lives",
      "caption_health", "-fps", "-fps_real", "-current_time", "-current_year", "-current_month", "-current_day",
      "-current_weekday", "-current_hour", "-current_minute", "-current_second", "-event_type", "-event_number",
      "-event_object", "-event_action", "-secure_mode", "error_occurred", "error_last", "*application_surface",
      "font_texture_page_size", "-os_type", "-os_device", "-os_version", "-os_browser", "-browser_width",
      "-browser_height"};
  // clang-format on
  const int32_t first = InstanceVariables_Boundary() + 23;
  ASSERT_EQ(BuiltinVariable_Count(), first + int32_t(std::size(table)));
  std::vector<std::string> reserved;
  for (size_t i = 0; i < std::size(table); ++i) {
    const bool readOnly = table[i][0] == '-' || table[i][0] == '*';
    const char* name = table[i] + (readOnly ? 1 : 0);
    if (table[i][0] == '*') reserved.push_back(name);
    const BuiltinVariableEntry& entry = BuiltinVariable_Get(first + int32_t(i));
    EXPECT_STREQ(entry.name, name) << i;
    EXPECT_EQ(entry.canSet, !readOnly) << name;
    EXPECT_NE(entry.getter, nullptr) << name;
  }
  // What waits: the instance group's members of other areas, then these.
  std::vector<std::string> waiting;
  for (const char* name : BuiltinVariable_Unprovided()) waiting.push_back(name);
  ASSERT_GE(waiting.size(), reserved.size());
  EXPECT_EQ(std::vector<std::string>(waiting.end() - ptrdiff_t(reserved.size()), waiting.end()), reserved);
  // Until then a reserved variable reads undefined.
  EXPECT_EQ(Get("mouse_x").Kind(), VALUE_UNDEFINED);
}

TEST_F(GlobalVariablesTest, OperatingSystemVariablesOfLinux) {
  EXPECT_EQ(Real("os_type"), 6);  // os_linux
  EXPECT_EQ(Real("os_device"), -1);
  EXPECT_EQ(Real("os_browser"), -1);    // not a browser
  EXPECT_EQ(Real("browser_width"), 0);  // no window in tests
  // The kernel release as major * 65536 + minor, checked against Python.
  FILE* p =
      popen("python3 -c \"import os; a = os.uname().release.split('.'); print(int(a[0]) * 65536 + int(a[1]))\"", "r");
  ASSERT_NE(p, nullptr);
  double expected = 0;
  ASSERT_EQ(std::fscanf(p, "%lf", &expected), 1);
  pclose(p);
  EXPECT_EQ(Real("os_version"), expected);
}

TEST_F(GlobalVariablesTest, EventVariablesReadTheDispatchContext) {
  ErrorContext& context = Error_State().context;
  context.objectIndex = 4;
  context.eventType = 7;
  context.eventSubtype = 12;
  EXPECT_EQ(Real("event_object"), 4);
  EXPECT_EQ(Real("event_type"), 7);
  EXPECT_EQ(Real("event_number"), 12);
  EXPECT_EQ(Real("event_action"), 0);
}

TEST_F(GlobalVariablesTest, SecondGenerationRoomSpeedIsTheMainFrameTimer) {
  Game_SettingsToFill().secondGeneration = true;
  FrameTimer_SetFPS(FrameTimer_Main(), 45);
  EXPECT_EQ(Real("room_speed"), 45);
  EXPECT_TRUE(Set("room_speed", RValue_MakeReal(72.5)));
  EXPECT_EQ(FrameTimer_Main().target, 72.5);  // the number itself
  EXPECT_EQ(Real("room_speed"), 72.5);
  Game_SettingsToFill().secondGeneration = false;
  FrameTimer_SetFPS(FrameTimer_Main(), 0);
  current->speed = 40;
  EXPECT_EQ(Real("room_speed"), 40);
  // With no room current the game's clock counts 30 a second, but there is
  // no room speed to read.
  Room_SetCurrent(-1, nullptr);
  EXPECT_EQ(Game_FrameRate(), 30);
  EXPECT_EQ(Real("room_speed"), 0);
}

TEST_F(GlobalVariablesTest, ResetForGameKeepsHealthAndCaptions) {
  GlobalGameState& g = Global_State();
  g.score = 9;
  g.lives = 2;
  g.cursorSprite = 3;
  g.health = 12;
  g.captionLives = "L";
  GlobalVariables_ResetForGame();
  EXPECT_EQ(Real("score"), 0);
  EXPECT_EQ(Real("lives"), -1);
  EXPECT_EQ(Real("cursor_sprite"), -1);
  EXPECT_EQ(Real("health"), 12);
  EXPECT_EQ(Text("caption_lives"), "L");
  // Global set-up: captions none but health's; the working directory stays.
  WorkingDirectory_Init("/games/demo/data.win");
  GlobalVariables_Init();
  EXPECT_EQ(Real("health"), 100);
  EXPECT_EQ(Text("caption_score"), "");
  EXPECT_EQ(Text("caption_lives"), "");
  EXPECT_EQ(Text("caption_health"), "Health: ");
  EXPECT_EQ(Real("show_score"), 1);
  EXPECT_EQ(Real("show_lives"), 0);
  EXPECT_EQ(Text("working_directory"), "/games/demo/");
}

TEST_F(GlobalVariablesTest, ReadsAndWritesWithTheirEffects) {
  struct Case {
    const char* name;
    double set;
    int32_t index;
    double expect;
  };
  const Case cases[] = {
      {"score", 2.5, ARRAY_INDEX_NONE_TEST, 2},  // halves to even
      {"room_width", 801.6, ARRAY_INDEX_NONE_TEST, 802},
      {"room_persistent", 0.6, ARRAY_INDEX_NONE_TEST, 1},
      {"room_speed", 0.6, ARRAY_INDEX_NONE_TEST, 0},  // taken, truncated
      {"transition_kind", 3, ARRAY_INDEX_NONE_TEST, 0},
      {"view_xview", 12.5, 9, 12.5},  // out of range: view 0
      {"view_wport", 99.5, 2, 100},
      {"background_visible", 0.4, 3, 0},
      {"background_alpha", 0.25, 7, 0.25},
      {"cursor_sprite", 4, ARRAY_INDEX_NONE_TEST, 4},
      {"font_texture_page_size", 2048.9, ARRAY_INDEX_NONE_TEST, 2048},
      {"error_occurred", 0.5, ARRAY_INDEX_NONE_TEST, 1},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Set(c.name, RValue_MakeReal(c.set), c.index)) << c.name;
    EXPECT_EQ(Real(c.name, c.index), c.expect) << c.name;
  }
  EXPECT_EQ(current->views[0].xview, 12.5f);
  EXPECT_EQ(current->views[2].wport, 100);
  EXPECT_EQ(current->speed, 0);
}

TEST_F(GlobalVariablesTest, RefusedAndIgnoredWrites) {
  ErrorCapture capture;
  current->speed = 30;
  EXPECT_FALSE(Set("room_speed", RValue_MakeReal(0)));
  EXPECT_FALSE(Set("room_speed", RValue_MakeReal(-5)));
  EXPECT_EQ(Real("room_speed"), 30);
  EXPECT_EQ(Real("instance_id"), -4);
  EXPECT_EQ(Real("instance_id", 0), -4);
  EXPECT_EQ(Real("font_texture_page_size"), 1024);
}

TEST_F(GlobalVariablesTest, TextVariables) {
  SetText("room_caption", "Hello");
  EXPECT_EQ(Text("room_caption"), "Hello");
  Set("room_caption", RValue_MakeReal(1));
  EXPECT_EQ(Text("room_caption"), "");
  SetText("caption_score", "Points: ");
  EXPECT_EQ(Text("caption_score"), "Points: ");
  EXPECT_EQ(Text("game_display_name"), "Made with Korvidane: Vantre");
  EXPECT_EQ(Text("game_guid"), "");
  SetText("error_last", "boom");
  EXPECT_EQ(Text("error_last"), "boom");
  Set("error_last", RValue_MakeReal(2));
  EXPECT_EQ(Text("error_last"), "boom");
}

TEST_F(GlobalVariablesTest, InstanceListVariables) {
  AddObject(0, "obj");
  CInstance* a = Place(0, 5);
  CInstance* b = Place(0, -5);
  EXPECT_EQ(Real("instance_count"), 2);
  EXPECT_EQ(Real("instance_id", 0), b->id);
  EXPECT_EQ(Real("instance_id", 1), a->id);
  EXPECT_EQ(Real("instance_id", 2), -4);
  EXPECT_EQ(Real("instance_id", -1), -4);
}

TEST_F(GlobalVariablesTest, CurrentDateFields) {
  const double month = Real("current_month"), weekday = Real("current_weekday");
  EXPECT_GE(month, 1);
  EXPECT_LE(month, 12);
  EXPECT_GE(weekday, 0);
  EXPECT_LE(weekday, 6);
  EXPECT_GE(Real("current_year"), 2020);
}

TEST(WorkingDirectory, PathsAndSeparators) {
  EXPECT_EQ(Path_WithSeparator(""), "\\");
  EXPECT_EQ(Path_WithSeparator("a/"), "a/");
  EXPECT_EQ(Path_WithSeparator("a\\"), "a\\");
  EXPECT_EQ(Path_WithSeparator("/tmp"), "/tmp\\");
  Global_State() = GlobalGameState{};
  WorkingDirectory_Init("C:/games/demo/data.win");
  EXPECT_EQ(Global_State().workingDirectory, "C:/games/demo/");
  WorkingDirectory_Init("/other/data.win");  // only the first call counts
  EXPECT_EQ(Global_State().workingDirectory, "C:/games/demo/");
  Global_State() = GlobalGameState{};
  WorkingDirectory_Init("data.win");
  EXPECT_EQ(Path_WithSeparator(Global_State().workingDirectory), "\\");
  Global_State() = GlobalGameState{};
  WorkingDirectory_Init("C:\\g\\data.win");
  EXPECT_EQ(Global_State().workingDirectory, "C:\\g\\");
}

}  // namespace
