// The monster table arrives from the server (MONSTER_DEFINITION) into the
// global `monsters`; nothing here writes it. Of several rows with one key the
// last one answers, as the server means.
#include "monsters/monsters.h"

#include <string_view>

#include "monsters/data/monster_fields.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(monsters, livemonsters, decoys, percent, movement_speed, jumpwait, jump, sd, mid, sprite, info_speed,
          info_aspeed, info_jump, info_name, info_type, info_gold, info_damage, info_jumpwait, info_flees,
          info_knockresist, info_knockx, info_knocky);

namespace {

// The column of a field name, or -1. Only a text names a column.
int FieldColumn(const Value& field) {
  if (!field.IsString()) return -1;
  const std::string_view name = field.Text();
  for (int column = 0; column < int(std::size(kMonsterFields)); ++column) {
    if (kMonsterFields[column] == name) return column;
  }
  return -1;
}

}  // namespace

GAME_SCRIPT(get_monster_info) {
  const Value kind = args[0];
  const int column = FieldColumn(args[1]);
  // Only a text is a key: a number never equals a row's sprite name.
  if (column < 0 || !kind.IsString()) return 0;
  const std::string_view key = kind.Text();
  const Value table = global[monsters];
  // Of several rows with one key the last answers, so the walk goes from the
  // last row back and stops at the first match.
  for (int row = array_height_2d(table).Int() - 1; row >= 0; --row) {
    const Value cell = table.at(row, kMonsterKeyColumn);
    if (cell.IsString() && key == cell.Text()) return table.at(row, column);
  }
  return 0;
}

GAME_SCRIPT(set_monster_variables) {
  // The copies, in the order the record lists them; numbers read with
  // `real`, the name and the type kept as texts.
  struct Copy {
    const Var& variable;
    const char* field;
    bool text;
  };
  static const Copy kCopies[] = {
      {info_speed, "speed", false},   {info_aspeed, "atkspeed", false},
      {info_jump, "jump", false},     {info_name, "name", true},
      {info_type, "type", true},      {info_gold, "gold", false},
      {info_damage, "damage", false}, {info_jumpwait, "jumpwait", false},
      {info_flees, "flees", false},   {info_knockresist, "knockresist", false},
      {info_knockx, "knockx", false}, {info_knocky, "knocky", false},
  };
  const Value monster = real(args[0]);
  if (!instance_exists(monster)) return 0;
  auto the = of(monster);
  const Value kind = the[sprite];
  for (const Copy& copy : kCopies) {
    const Value field = get_monster_info(kind, copy.field);
    the[copy.variable] = copy.text ? string(field) : real(field);
  }
  return 0;
}

GAME_SCRIPT(get_monster_instance_from_mid) {
  const Value wanted = args[0];
  const Value live = of(obj_client)[livemonsters];
  Value key = ds_map_find_first(live);
  // The size is read again before every pass, as entries may go meanwhile.
  for (int visited = 0; visited < ds_map_size(live); ++visited) {
    const Value monster = ds_map_find_value(live, key);
    // An entry whose instance has gone has no `mid` and never matches.
    if (instance_exists(monster) && of(monster)[mid].get() == wanted) return monster;
    key = ds_map_find_next(live, key);
  }
  return "--";
}

GAME_SCRIPT(spawned_decoy) {
  const Value kind = args[0];
  const Value decoy = instance_create(args[2], args[3], obj_decoy);
  auto the = of(decoy);
  the[mid] = args[1];
  the[sprite] = kind;
  the[sd] = 1;
  the[sprite_index] = asset_get_index(kind);
  the[mask_index] = asset_get_index(kind);
  the[percent] = 100;
  const Value speed = real(get_monster_info(kind, "speed"));
  the[movement_speed] = speed;
  the[jumpwait] = real(get_monster_info(kind, "jumpwait"));
  the[info_jumpwait] = real(get_monster_info(kind, "jumpwait"));
  the[jump] = real(get_monster_info(kind, "jump"));
  the[image_speed] = speed / 3;
  ds_map_add(of(obj_client)[decoys], decoy, decoy);
  return 0;
}

GAME_SCRIPT(get_decoy_instance_from_mid) {
  // Both sides as texts: the number 12 finds the decoy "12".
  const Value wanted = string(args[0]);
  const Value all = of(obj_client)[decoys];
  Value key = ds_map_find_first(all);
  for (int visited = 0; visited < ds_map_size(all); ++visited) {
    const Value decoy = ds_map_find_value(all, key);
    if (instance_exists(decoy) && string(of(decoy)[mid]) == wanted) return of(decoy)[id];
    key = ds_map_find_next(all, key);
  }
  return "--";
}

GAME_SCRIPT(elder_alive) {
  GAME_WITH(obj_monster) {
    if (me[sprite] == "spr_elderspirit") return 1;
  }
  return 0;
}

bool IsForestBird(const Value& kind) { return kind == "spr_forestbird_1" || kind == "spr_forestbird_2"; }

}  // namespace game
