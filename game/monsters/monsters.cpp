// A monster kind's row by its sprite key (in the table monster_table.h
// owns), a new monster's copies of its row, and the live monsters and
// decoys by the server's id.
#include "monsters/monsters.h"

#include "monsters/monster_table.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(livemonsters, decoys, percent, movement_speed, jumpwait, jump, sd, mid, sprite, info_speed, info_aspeed,
          info_jump, info_name, info_type, info_gold, info_damage, info_jumpwait, info_flees, info_knockresist,
          info_knockx, info_knocky);

GAME_SCRIPT(get_monster_info) { return MonsterTable::Lookup(args[0], MonsterTable::ColumnOf(args[1])); }

GAME_SCRIPT(set_monster_variables) {
  // The copies, in the order the record lists them; numbers read with
  // `real`, the name and the type kept as texts.
  struct Copy {
    const Var& variable;
    MonsterTable::Column field;
    bool text;
  };
  static const Copy kCopies[] = {
      {info_speed, MonsterTable::kSpeed, false},   {info_aspeed, MonsterTable::kAttackSpeed, false},
      {info_jump, MonsterTable::kJump, false},     {info_name, MonsterTable::kName, true},
      {info_type, MonsterTable::kType, true},      {info_gold, MonsterTable::kGold, false},
      {info_damage, MonsterTable::kDamage, false}, {info_jumpwait, MonsterTable::kJumpWait, false},
      {info_flees, MonsterTable::kFlees, false},   {info_knockresist, MonsterTable::kKnockResist, false},
      {info_knockx, MonsterTable::kKnockX, false}, {info_knocky, MonsterTable::kKnockY, false},
  };
  const Value monster = real(args[0]);
  if (!instance_exists(monster)) return 0;
  auto the = of(monster);
  const Value kind = the[sprite];
  for (const Copy& copy : kCopies) {
    const Value field = MonsterTable::Lookup(kind, copy.field);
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
  const Value speed = real(MonsterTable::Lookup(kind, MonsterTable::kSpeed));
  the[movement_speed] = speed;
  the[jumpwait] = real(MonsterTable::Lookup(kind, MonsterTable::kJumpWait));
  the[info_jumpwait] = real(MonsterTable::Lookup(kind, MonsterTable::kJumpWait));
  the[jump] = real(MonsterTable::Lookup(kind, MonsterTable::kJump));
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
