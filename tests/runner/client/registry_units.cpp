// Units of the test client for the registry and window-service tests: one
// that calls a builtin by a name of 64 characters, and one that goes
// through the window services (clipboard, title, priority, handles).
#include <cstdio>
#include <string>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin long_named{"switch_irsensor_moment_config_set_preprocess_intensity_threshold"};
game::Builtin clipboard_has_text{"clipboard_has_text"};
game::Builtin clipboard_get_text{"clipboard_get_text"};
game::Builtin clipboard_set_text{"clipboard_set_text"};
game::Builtin set_application_title{"set_application_title"};
game::Builtin set_program_priority{"set_program_priority"};
game::Builtin window_get_caption{"window_get_caption"};
game::Builtin window_set_caption{"window_set_caption"};
game::Builtin window_handle{"window_handle"};
game::Builtin window_device{"window_device"};
game::Builtin typeof_{"typeof"};
game::Builtin game_end{"game_end"};
game::Builtin test_window_title{"test_window_title"};
game::Builtin test_main_thread_nice{"test_main_thread_nice"};

}  // namespace

GAME_EVENT(obj_long_name, Create, 0) { std::printf("long name answers %g\n", long_named(1, 2).Real()); }

// The clipboard (a text in and out, anything else refused, the empty text
// empties it), the title beside the caption, the priority and the handles.
GAME_EVENT(obj_services, Create, 0) {
  const std::string text = "Vesk cl\xC3\xADpboard";
  clipboard_set_text(text);
  std::printf("clipboard holds %d \"%s\"\n", clipboard_has_text().Int(), clipboard_get_text().Text());
  std::printf("clipboard refuses a number %g, still \"%s\"\n", clipboard_set_text(5).Real(),
              clipboard_get_text().Text());
  clipboard_set_text("");
  std::printf("clipboard emptied %d \"%s\"\n", clipboard_has_text().Int(), clipboard_get_text().Text());

  window_set_caption("The caption");
  set_application_title("A title alone");
  std::printf("title \"%s\" caption \"%s\"\n", test_window_title().Text(), window_get_caption().Text());

  const int before = test_main_thread_nice().Int();
  set_program_priority(-1);
  const int belowNormal = test_main_thread_nice().Int();
  set_program_priority(-3);
  std::printf("nice before %d below normal %d idle %d\n", before, belowNormal, test_main_thread_nice().Int());
  std::printf("handles %s %s\n", typeof_(window_handle()).Text(), typeof_(window_device()).Text());
  game_end();
}
