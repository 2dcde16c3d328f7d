// Test units for fonts and text, written as the game's own are: they reach
// the runner only through core/game_api.h and world/unit_world.h. Each prints
// what it read as "<what> <value>" lines.
#include <cstdio>

#include "core/game_api.h"
#include "world/unit_world.h"

void TestClient_PrintRecordedDraws();

namespace {
game::Builtin draw_set_font{"draw_set_font"};
game::Builtin draw_set_halign{"draw_set_halign"};
game::Builtin draw_text{"draw_text"};
game::Builtin draw_text_ext{"draw_text_ext"};
game::Builtin draw_text_transformed{"draw_text_transformed"};
game::Builtin string_width{"string_width"};
game::Builtin string_height{"string_height"};
game::Builtin string_width_ext{"string_width_ext"};
game::Builtin font_exists{"font_exists"};
game::Builtin font_get_name{"font_get_name"};
game::Builtin font_get_fontname{"font_get_fontname"};
game::Builtin font_get_size{"font_get_size"};
game::Builtin font_get_first{"font_get_first"};
game::Builtin font_get_last{"font_get_last"};
game::Builtin font_add{"font_add"};
game::Builtin font_delete{"font_delete"};

int g_writerFrame = 0;

void Print(const char* what, game::Value value) {
  if (value.IsString()) std::printf("%s %s\n", what, value.Text());
  else if (value.IsUndefined()) std::printf("%s undefined\n", what);
  else std::printf("%s %.0f\n", what, RValue_ToReal(value.Raw()));
}
}  // namespace

// Frame 0: the game file's font is queried, measured and drawn; a TrueType
// font is added from the game's folder, measured and drawn; the built-in font
// draws when none is selected; a missing font file still gives a font. The
// draws reaching the device are printed, then the added font is deleted.
GAME_EVENT(obj_writer, Step, 0) {
  if (g_writerFrame++ != 0) return;
  Print("exists", font_exists(0));
  Print("name", font_get_name(0));
  Print("typeface", font_get_fontname(0));
  Print("size", font_get_size(0));
  Print("first", font_get_first(0));
  Print("last", font_get_last(0));
  Print("missing size", font_get_size(9));
  draw_set_font(0);
  Print("width", string_width("ABA"));
  Print("height", string_height("A#B"));
  Print("wrapped", string_width_ext("AB AB", -1, 20));
  draw_text(10, 10, "AB");  // one draw: two glyphs
  draw_text(10, 10, 12.5);  // "12.50": no glyphs in this font
  const game::Value added = font_add("DejaVuSans.ttf", 12, false, false, 32, 127);
  Print("added", added);
  Print("added name", font_get_name(added));
  draw_set_font(added);
  Print("ttf width", string_width("Hello"));
  Print("ttf height", string_height("Hello"));
  draw_set_halign(1);
  draw_text(160, 40, "Hello");  // five glyphs from the cache
  draw_text_transformed(160, 80, "Hi", 2, 2, 30);
  draw_set_halign(0);
  draw_set_font(-1);
  draw_text(10, 100, "OK");  // the built-in font
  const game::Value missing = font_add("nowhere.ttf", 12, false, false, 32, 127);
  Print("missing added", missing);
  draw_set_font(missing);
  draw_text(10, 120, "nothing");  // draws nothing
  TestClient_PrintRecordedDraws();
  Print("deleted", font_delete(added));
  Print("deleted exists", font_exists(added));
  Print("deleted again", font_delete(added));
}
