// Units of the test client for the dialogs and the high-score table: an
// object that scripts the headless dialog back end's answers, asks modal and
// asynchronous dialogs, prints every dialog event it receives, and works the
// high-score table. It prints what it sees.
#include <string>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {

game::Builtin show_debug_message{"show_debug_message"};
game::Builtin game_end{"game_end"};
game::Builtin ds_map_find_value{"ds_map_find_value"};
game::Builtin string_length{"string_length"};
game::Builtin string_repeat{"string_repeat"};
game::Builtin test_dialog_answer{"test_dialog_answer"};
game::Builtin test_dialog_file{"test_dialog_file"};
game::Builtin test_dialog_asks{"test_dialog_asks"};
game::Builtin show_message{"show_message"};
game::Builtin show_question{"show_question"};
game::Builtin get_string{"get_string"};
game::Builtin get_integer{"get_integer"};
game::Builtin show_question_async{"show_question_async"};
game::Builtin show_message_async{"show_message_async"};
game::Builtin get_string_async{"get_string_async"};
game::Builtin get_login_async{"get_login_async"};
game::Builtin get_open_filename{"get_open_filename"};
game::Builtin get_save_filename_ext{"get_save_filename_ext"};
game::Builtin show_message_ext{"show_message_ext"};
game::Builtin highscore_clear{"highscore_clear"};
game::Builtin highscore_add{"highscore_add"};
game::Builtin highscore_value{"highscore_value"};
game::Builtin highscore_name{"highscore_name"};
game::Builtin highscore_set_strings{"highscore_set_strings"};
game::Var async_load{"async_load"};

std::string Text(const game::Value& value) {
  if (value.IsString()) return value.Text();
  const double real = value.Real();
  return real == double(int64_t(real)) ? std::to_string(int64_t(real)) : std::to_string(real);
}
void Say(const std::string& text) { show_debug_message(text); }

int g_dialogSteps = 0;

std::string Table(int count) {
  std::string out;
  for (int i = 1; i <= count; ++i) out += Text(highscore_name(i)) + "=" + Text(highscore_value(i)) + " ";
  return out;
}

}  // namespace

GAME_EVENT(obj_dialogs, Create, 0) {
  Say("table at start " + Table(3));
  // A message box is not scripted: it has only OK. Modal dialogs take the
  // first scripted answers at once.
  show_message(string_repeat("m", 1 << 20));  // a megabyte of text
  test_dialog_answer(1, "", "");
  Say("question " + Text(show_question("a#b")));
  test_dialog_answer(1, "typed", "");
  Say("get_string " + Text(get_string("name?", "def")));
  test_dialog_answer(0, "", "");
  Say("get_string cancelled [" + Text(get_string("name?", "def")) + "]");
  test_dialog_answer(1, "42", "");
  Say("get_integer " + Text(get_integer("n?", 7)));
  Say("show_message_ext " + Text(show_message_ext("x", "a", "b", "c")));

  // Files: a filter without a pattern, quotes and semicolons in the names.
  test_dialog_file("/tmp/picked \"x\"; rm -rf y.txt");
  Say("open [" + Text(get_open_filename("Text files|", "a\";b")) + "]");
  test_dialog_file("/tmp/saved");
  Say("save [" + Text(get_save_filename_ext("Text|*.txt;*.md", "x", "/tmp", "Save it")) + "]");
  test_dialog_file("");
  Say("cancelled [" + Text(get_open_filename("", "")) + "]");

  // Asynchronous dialogs, answered one a frame: yes, no, yes, then a text,
  // a login and a message.
  test_dialog_answer(1, "", "");
  test_dialog_answer(0, "", "");
  test_dialog_answer(1, "", "");
  test_dialog_answer(1, "12.5", "");
  test_dialog_answer(1, "ab", "p#ss");
  std::string ids = Text(show_question_async("first"));
  ids += " " + Text(show_question_async("second"));
  ids += " " + Text(show_question_async("third"));
  Say("question ids " + ids);
  Say("string id " + Text(get_string_async("value?", "1")));
  Say("login id " + Text(get_login_async("user", "pw")));
  Say("message id " + Text(show_message_async("done")));
  Say("asks after create " + Text(test_dialog_asks()));

  // The high-score table.
  highscore_clear();
  highscore_add("ann", 100);
  highscore_add("bob", 100);
  highscore_add("cy", 250);
  highscore_add("low", 0);
  Say("table " + Table(4));
  Say("outside [" + Text(highscore_name(11)) + "] " + Text(highscore_value(0)));
}

GAME_EVENT(obj_dialogs, Other, 63) {
  const game::Value map = game::Get(async_load, self);
  std::string line = "dialog id " + Text(ds_map_find_value(map, "id")) + " status " +
                     Text(ds_map_find_value(map, "status"));
  for (const char* key : {"result", "value", "username", "password"}) {
    const game::Value value = ds_map_find_value(map, key);
    if (!value.IsUndefined()) line += std::string(" ") + key + " " + Text(value);
  }
  Say(line + " asks " + Text(test_dialog_asks()));
}

GAME_EVENT(obj_dialogs, Step, 0) {
  if (++g_dialogSteps > 10) game_end();
}

// Runs until the usage report's receiver has left its mark in the save area
// (or a bound of frames passes).
namespace {
game::Builtin file_exists{"file_exists"};
int g_usageSteps = 0;
}  // namespace

GAME_EVENT(obj_usage, Step, 0) {
  ++g_usageSteps;
  if (file_exists("report_received").Real() != 0 || g_usageSteps > 2000000) {
    Say("usage steps ran out " + std::string(g_usageSteps > 2000000 ? "yes" : "no"));
    game_end();
  }
}

// Ends the game once a few frames (and their overlays) were drawn.
namespace {
int g_overlayDraws = 0;
}  // namespace

GAME_EVENT(obj_overlay, Draw, 0) {
  if (++g_overlayDraws == 4) game_end();
}
