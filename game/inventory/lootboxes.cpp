// Lootboxes. The server's text holds one record per lootbox, ended by ";":
// the lootbox's key, a base weight, then per entry its item key, weight and
// a third field, all separated by ":". Row i of `lootbox` is record i: the
// key, the base weight, then each entry as "key:weight:third".
#include "inventory/lootboxes.h"

#include "systems/game_code.h"
#include "systems/messages.h"
#include "text/words.h"

namespace game {

GAME_VARS(lootbox, sm, buff);

GAME_SCRIPT(save_lootboxes) {
  const Value text = args[0];
  global[lootbox] = -1;
  const Value count = string_count(";", string(text));
  const Fields records(text, kSemicolon);
  for (Value i = 0; i < count; i += 1) {
    const Value record = records(i + 1);
    const Fields field(record, kColon);
    const int32_t row = i.Int();
    global[lootbox](row, 0) = field(1);
    global[lootbox](row, 1) = field(2);
    int32_t column = 2;
    for (Value k = 2; k <= string_count(":", string(record)); k += 3) {
      global[lootbox](row, column) = join("", {field(k + 1)}) + ":" + string(field(k + 2)) + ":" + string(field(k + 3));
      ++column;
    }
  }
  return 0;
}

// Every row is visited; when several carry the key, the last answers.
GAME_SCRIPT(get_lootbox_info) {
  const Value box = args[0];
  const Value what = args[1];
  const Value table = global[lootbox];
  const double rows = array_height_2d(table).Real();
  Value result = 0;
  auto matches = [&](int32_t row) { return array_length_2d(table, row).Real() > 0 && table.at(row, 0) == box; };
  if (what == "totalitems") {
    for (int32_t row = 0; row < rows; ++row) {
      if (matches(row)) result = array_length_2d(table, row) - 2;
    }
  } else if (what == "totalweight") {
    for (int32_t row = 0; row < rows; ++row) {
      if (!matches(row)) continue;
      const double length = array_length_2d(table, row).Real();
      Value total = real(table.at(row, 1));
      for (int32_t column = 2; column < length; ++column) total += real(get_word(table.at(row, column), 2, kColon));
      result = total;
    }
  } else if (real(what) > 0) {
    // A column past the row's end reads as 0.
    const double column = whole(real(what));
    for (int32_t row = 0; row < rows; ++row) {
      if (matches(row))
        result = column < array_length_2d(table, row).Real() ? table.at(row, int32_t(column)) : Value(0);
    }
  }
  return result;
}

GAME_SCRIPT(open_lootbox) {
  me[sm] = args[0];
  Outgoing message(to_server::OPEN_LOOTBOX);
  me[buff] = message.buffer();
  message.str(me[sm]);
  message.send();
  return 0;
}

}  // namespace game
