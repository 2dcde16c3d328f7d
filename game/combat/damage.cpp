// The damage-over-time text is "name:value1:value2;" once per effect; only
// entries ended by ";" count. The cells keep the texts as sent (get_word's
// answers: the real 0 for a missing field).
#include "combat/damage.h"

#include "systems/game_code.h"
#include "text/words.h"
#include "world/data/world_object_limits.h"
#include "world/object_bounds.h"

namespace game {

GAME_VARS(showdamage, type, dmg, dots, dot_info_result, eid);

namespace {
constexpr int kColumns = 3;
constexpr double kEntryEnd = 59, kFieldEnd = 58;  // ";" and ":"
}  // namespace

GAME_SCRIPT(show_damage) {
  if (!global[showdamage]) return 0;
  if (!RoomForInstance(obj_damage, kMostLiveDamageNumbers, "Damage number not shown", "damage numbers rise")) return 0;
  const Value number = instance_create(args[0], args[1], obj_damage);
  of(number)[type] = args[2];
  of(number)[dmg] = args[3];
  return 0;
}

GAME_SCRIPT(save_dot_info) {
  auto client = of(obj_client);
  // Every row the table had goes back to -1 first.
  const int rows = array_height_2d(client[dots]).Int();
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < kColumns; ++column) client[dots](row, column) = -1;
  }
  const Value text = client[dot_info_result];
  if (string_length(text) == 0) return 0;
  for (int i = 0; i < string_count(";", client[dot_info_result]).Real(); ++i) {
    const Value entry = get_word(client[dot_info_result], i + 1, kEntryEnd);
    for (int column = 0; column < kColumns; ++column) client[dots](i, column) = get_word(entry, column + 1, kFieldEnd);
  }
  return 0;
}

GAME_SCRIPT(get_dot_info) {
  const Value field = args[1];
  if (field == "name") me[eid] = 0;
  if (field == "value1") me[eid] = 1;
  if (field == "value2") me[eid] = 2;
  const Value table = of(obj_client)[dots];
  // The walk goes on past a match: the last row of the name answers.
  Value result = "--";
  for (int row = 0; row < array_height_2d(table).Int(); ++row) {
    if (args[0] == table.at(row, 0)) result = table.at(row, me[eid].Int());
  }
  return result;
}

}  // namespace game
