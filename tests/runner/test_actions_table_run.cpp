// A whole run through a table of action builtins called from the game's
// units: motion, instances, the room order, scripts, mouse, dialogs, the
// cursor, the reports of missing things, inheritance, and the drawing actions
// counted on the recording device.
#include <gtest/gtest.h>

#include <string>

#include "support/game_file.h"

namespace {

using namespace testing_support;

TEST(ActionsRun, ATableOfActionsAnswersAndDraws) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_action_table", "window_width": 320, "window_height": 240},
    "code": )" + ClientCodeEntries() +
                                R"(,
    "scripts": [{"name": "act_sum", "code": "qel_Script_act_sum"}],
    "objects": [
      {"name": "obj_act_table", "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_act_table_Create_0"},
                                           {"type": 8, "subtype": 0, "code": "qel_Object_obj_act_table_Draw_0"}]},
      {"name": "obj_act_made", "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_act_made_Create_0"}]},
      {"name": "obj_act_any"},
      {"name": "obj_act_parent", "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_act_parent_Create_0"}]},
      {"name": "obj_act_child", "parent": "obj_act_parent",
       "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_act_child_Create_0"}]}],
    "rooms": [{"name": "rm_act_one", "width": 320, "height": 240,
               "instances": [{"x": 0, "y": 0, "object": "obj_act_table"}, {"x": 0, "y": 0, "object": "obj_act_child"}]},
              {"name": "rm_act_two"}]
  })",
                            game));
  const RunResult run = RunClient("--frames 1 -headless -game " + Quote(game));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string& out = run.output;
  const char* expected[] = {
      "case move centre speed 0 direction 0\n",
      "Wrong argument to action_move().",
      "case wrap x 315\n",
      "case random aligned 1\n",
      "case linear step x 104 y 100\n",
      "case made create speed 3 direction 90\n",
      "case made 1 any 1\n",
      "case rooms previous 0 next 1\n",
      "case script argc 5\n",
      "case script result 15\n",
      "case mouse none 1 left 0\n",
      "case blend 255 alpha 0.5\n",
      "case question 1",
      "case cursor 3\n",
      "case saved 1\n",  // the save action reaches game_save
      "Trying to save screen to empty image file name.",
      "Trying to replace non-existing resource.",
      "case sound playing 0\n",
      "case inherited parent\ncase inherited child\n",
      "case draw life images 0\n",
      "case draw missing sprite 0\n",
      "Trying to draw a non-existing sprite.",
      "case draw missing background 0\n",
      "Trying to draw a non-existing background.",
  };
  for (const char* line : expected) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  // Every drawing action that has something to draw reaches the device.
  for (const char* name :
       {"score", "health", "rectangle", "gradient", "ellipse", "line", "arrow", "text", "variable"}) {
    const std::string prefix = std::string("case draw ") + name + " ";
    const size_t at = out.find(prefix);
    ASSERT_NE(at, std::string::npos) << name << "\n" << out;
    EXPECT_GT(std::stoi(out.substr(at + prefix.size())), 0) << name;
  }
}

}  // namespace
