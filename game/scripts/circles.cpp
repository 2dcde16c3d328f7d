#include "scripts/circles.h"

#include "scripts/formatting.h"
#include "scripts/words.h"
#include "systems/game_code.h"

namespace game {

GAME_SCRIPT(circlename_format) {
  const Value name = string(args[0]);
  if (string_count(" ", name) == 0) return string_letters(name);
  const int words = string_count(" ", name).Int() + 1;
  Value shown = "";
  for (int n = 1; n <= words; ++n) {
    const Value letters = string_letters(string(get_word(name, n, 32)));
    shown = n == 1 ? letters : shown + " " + letters;
  }
  return trim_text(shown);
}

}  // namespace game
