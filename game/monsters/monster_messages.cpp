// The server's monsters on the client: their arrival (a new spawn, or one the
// world already holds) and their moves; what they do after
// (monster_action_messages.cpp). Every live monster is entered in the client's map
// `livemonsters` (instance id to itself); the server names a monster by its
// text id `mid`, which get_monster_instance_from_mid finds there. A message
// for an id no live monster carries changes nothing.
#include "balloons/balloons.h"
#include "client/server_messages.h"
#include "combat/damage.h"
#include "combat/hit_feedback.h"
#include "cosmetics/cosmetics.h"
#include "items/items.h"
#include "monsters/monsters.h"
#include "systems/game_code.h"
#include "text/words.h"
#include "world/data/world_object_limits.h"
#include "world/object_bounds.h"

namespace game {

GAME_VARS(livemonsters, sub, show_miniboss_notifications);
// MONSTER_SPAWN's fields and finds (MONSTER_MOVE shares `mid`, `mx`, `my`).
GAME_VARS(mon, mid, mx, my, mrare, mhid, mbal, inst, mbn_type, mbn_inst, pinata_anchor, pinata_real, monst, ex);
// MONSTER_EXISTING's.
GAME_VARS(cmon, cmid, cmhp, cmx, cmy, cmdir, cmenr, crare, chid, cbal, cminst);
// MONSTER_SYNC's.
GAME_VARS(rmid, rmx, rmy, remon, a, s);
// What they set on the monster, its piñata and its projectiles.
GAME_VARS(sprite, name, hidden, info_aspd, balspr, israre, issuper, hp, maxhp, enraged, chasing, pinata, pinata_fixture,
          owner, anchor, joint, type, mobx, lastsync, hit);

namespace {

// The mini-boss kinds a subscriber is told about, by their notice's name.
struct MiniBoss {
  const char* kind;
  const char* notice;
};
constexpr MiniBoss kMiniBosses[] = {
    {"spr_bleep", "bleep"}, {"spr_flowa", "flowa"}, {"spr_ninja", "ninja"},         {"spr_fspirit", "spirit"},
    {"spr_mg", "mighty"},   {"spr_wg", "wise"},     {"spr_desperado", "desperado"}, {"spr_de", "enforcer"},
};

Value MiniBossNotice(const Value& kind) {
  for (const MiniBoss& boss : kMiniBosses) {
    if (kind == boss.kind) return boss.notice;
  }
  return "";
}

// A new monster at (x, y), entered in `livemonsters`; undefined when the
// client already shows as many monsters as it keeps (one debug line).
Value ArriveMonster(Me me, const Value& atX, const Value& atY) {
  if (!RoomForInstance(obj_monster, kMostLiveMonsters, "Monster not shown", "monsters are shown already"))
    return Value();
  const Value monster = instance_create(atX, atY, obj_monster);
  ds_map_add(me[livemonsters], monster, monster);
  return monster;
}

// The rarity byte: 0 or 1 is the rare flag, 2 marks a super monster (as
// `super`), any other value neither.
void SetRarity(const Value& monster, const Value& rarity, const Value& super) {
  if (rarity == 0 || rarity == 1) {
    of(monster)[israre] = rarity;
  } else if (rarity == 2) {
    of(monster)[issuper] = super;
  }
}

// A piñata hangs from an anchor of its own by a rope three long; both take
// the monster's fixture, which is then deleted (the bodies keep their
// copies). The client keeps the last rig made in `pinata_anchor` and
// `pinata_real`.
void RigPinata(Me me, const Value& monster) {
  const auto m = of(monster);
  me[pinata_anchor] = instance_create(m[x], m[y], obj_pinata_anchor);
  const auto hook = of(me[pinata_anchor]);
  hook[owner] = monster;
  me[pinata_real] = instance_create(m[x], m[y], obj_pinata);
  const auto body = of(me[pinata_real]);
  body[anchor] = me[pinata_anchor];
  body[owner] = monster;
  hook[pinata] = me[pinata_real];
  m[pinata] = me[pinata_real];
  m[pinata_anchor] = me[pinata_anchor];
  physics_fixture_bind(m[pinata_fixture], me[pinata_anchor]);
  physics_fixture_bind(m[pinata_fixture], me[pinata_real]);
  const Value ax = hook[x], ay = hook[y];
  body[joint] =
      physics_joint_distance_create(me[pinata_anchor], me[pinata_real], ax + 54, ay - 119, ax + 54, ay, false);
  physics_joint_set_value(body[joint], phy_joint_length_1, 3);
  physics_fixture_delete(m[pinata_fixture]);
}

// A balloon text of more than five characters names the balloon the monster
// carries.
void TieCarriedBalloon(const Value& monster, const Value& balloon) {
  if (string_length(balloon) > 5) TieServerBalloon(get_item_info(balloon, "name"), monster);
}

// What both arrivals end with: the piñata's rig and the kind's copies from
// the monster table.
void FinishArrival(Me me, const Value& monster, const Value& kind) {
  if (kind == "spr_pinata") RigPinata(me, monster);
  set_monster_variables(monster);
}

}  // namespace

// ---------------------------------------------------------------------------
// Arrivals

// A monster the server has just spawned; a subscriber may be told of a
// mini-boss.
SERVER_MESSAGE(on_monster_spawn) {
  me[mon] = in.str();
  me[mid] = in.str();
  me[mx] = in.u32();
  me[my] = in.u16();
  me[mrare] = in.u8();
  me[mhid] = in.u8();
  me[mbal] = in.str();
  const Value monster = ArriveMonster(me, me[mx], me[my]);
  if (monster.IsUndefined()) return;
  me[inst] = monster;
  const auto m = of(monster);
  m[x] = real(me[mx]);
  m[y] = real(me[my]);
  m[sprite] = me[mon];
  m[hidden] = me[mhid];
  m[name] = get_monster_info(me[mon], "name");
  m[info_aspd] = real(get_monster_info(me[mon], "atkspeed"));
  m[balspr] = me[mbal];
  m[mask_index] = asset_get_index(string(me[mon]) + "_mask");
  m[sprite_index] = asset_get_index(me[mon]);
  m[mon] = me[mon];
  m[mid] = me[mid];
  SetRarity(monster, me[mrare], 1);
  m[hp] = get_monster_info(me[mon], "hp");  // as the table holds it
  if (IsForestBird(me[mon])) m[chasing] = 1;
  // The balloon is tied before a mini-boss is announced.
  TieCarriedBalloon(monster, me[mbal]);

  const Value subscribed = of(obj_player)[sub];
  if (subscribed.IsNumber() && subscribed > 0 && all_whole({me[show_miniboss_notifications]})) {
    me[mbn_type] = MiniBossNotice(me[mon]);
    if (me[mbn_type] != "" &&
        RoomForInstance(obj_mn, kMostMiniBossNotices, "Mini-boss notice not shown", "mini-boss notices show")) {
      me[mbn_inst] = instance_create(0, 0, obj_mn);
      const auto notice = of(me[mbn_inst]);
      notice[inst] = m[id];
      notice[type] = me[mbn_type];
      notice[sprite] = asset_get_index("spr_mn_" + string(me[mbn_type]));
      notice[mobx] = m[x];
    }
  }
  FinishArrival(me, monster, me[mon]);
}

// A monster the world already holds, with its hit points, facing and rage.
SERVER_MESSAGE(on_monster_existing) {
  me[cmon] = in.str();
  me[cmid] = in.str();
  me[cmhp] = in.u32();
  me[cmx] = in.u32();
  me[cmy] = in.u16();
  me[cmdir] = in.u8();
  me[cmenr] = in.u8();
  me[crare] = in.u8();
  me[chid] = in.u8();
  me[cbal] = in.str();
  const Value monster = ArriveMonster(me, me[cmx], me[cmy]);
  if (monster.IsUndefined()) return;
  me[cminst] = monster;
  const auto m = of(monster);
  m[sprite] = me[cmon];
  m[enraged] = me[cmenr];
  m[balspr] = me[cbal];
  m[mask_index] = asset_get_index(string(me[cmon]) + "_mask");
  m[sprite_index] = asset_get_index(me[cmon]);
  m[hidden] = me[chid];
  m[mid] = me[cmid];
  m[direction] = me[cmdir];
  m[hp] = me[cmhp];
  m[info_aspd] = real(get_monster_info(me[cmon], "atkspeed"));
  m[maxhp] = get_monster_info(me[cmon], "hp");  // as the table holds it
  SetRarity(monster, me[crare], me[crare]);
  TieCarriedBalloon(monster, me[cbal]);
  FinishArrival(me, monster, me[cmon]);
}

// ---------------------------------------------------------------------------
// Moves and actions

SERVER_MESSAGE(on_monster_move) {
  me[mid] = in.str();
  me[mx] = in.u32();
  me[my] = in.u16();
  me[ex] = in.str();
  me[monst] = get_monster_instance_from_mid(me[mid]);
  if (me[monst] == "--") return;
  of(me[monst])[x] = real(me[mx]);
  of(me[monst])[y] = real(me[my]);
}

// The server's own position of a monster; the monster counts the steps since.
SERVER_MESSAGE(on_monster_sync) {
  me[rmid] = in.str();
  me[rmx] = in.u32();
  me[rmy] = in.u16();
  me[remon] = get_monster_instance_from_mid(me[rmid]);
  if (me[remon] == "--") return;
  const auto m = of(me[remon]);
  m[x] = me[rmx];
  m[y] = me[rmy];
  m[lastsync] = 0;
}

}  // namespace game
