// The server's monsters on the client: their arrival (a new spawn, or one the
// world already holds), their moves and actions, the hits players deal them
// and their removal. Every live monster is entered in the client's map
// `livemonsters` (instance id to itself); the server names a monster by its
// text id `mid`, which get_monster_instance_from_mid finds there. A message
// for an id no live monster carries changes nothing.
#include <string>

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

namespace game {

GAME_VARS(livemonsters, sub, show_miniboss_notifications);
// MONSTER_SPAWN's fields and finds (MONSTER_MOVE shares `mid`, `mx`, `my`).
GAME_VARS(mon, mid, mx, my, mrare, mhid, mbal, inst, mbn_type, mbn_inst, pinata_anchor, pinata_real, monst, ex);
// MONSTER_EXISTING's.
GAME_VARS(cmon, cmid, cmhp, cmx, cmy, cmdir, cmenr, crare, chid, cbal, cminst);
// MONSTER_SYNC's, MONSTER_ACTION's, MONSTER_HIT's and MONSTER_REMOVED's.
GAME_VARS(rmid, rmx, rmy, remon, mmid, mmx, mmy, mex, mond, mmonst, a, s, kdx, kdy, mnh, mhitskin, mhitpdir, dmon,
          dmid);
// What they set on the monster, its piñata and its projectiles.
GAME_VARS(sprite, name, hidden, info_aspd, info_aspeed, balspr, israre, issuper, hp, maxhp, enraged, chasing, pinata,
          pinata_fixture, owner, anchor, joint, type, mobx, lastsync, attacking, cga, shot, atkdir, hspd, vspd,
          enraging, jumping, kspd, kd, knock, target, targetx, sd, hit, hittime, phitdir, vrh_bs_hit, s_emit, remove,
          cxs, cys, confetti);

namespace {

// The two forest-bird kinds: they drop their attack from the air, chase
// from the start and are placed where the server says after each action.
bool IsForestBird(const Value& kind) { return kind == "spr_forestbird_1" || kind == "spr_forestbird_2"; }

// The castle guards whose attack sprite names their weapon.
bool AttacksWithItsWeapon(const Value& kind) {
  for (const char* guard : {"spr_scg", "spr_dcg", "spr_ncg", "spr_ecg", "spr_rcg"}) {
    if (kind == guard) return true;
  }
  return false;
}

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
  if (instance_number(obj_monster) >= kMostLiveMonsters) {
    show_debug_message("Monster not shown: " + std::to_string(kMostLiveMonsters) + " monsters are shown already");
    return Value();
  }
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

// What both arrivals end with: the balloon it carries, the piñata's rig and
// the kind's copies from the monster table.
void FinishArrival(Me me, const Value& monster, const Value& kind, const Value& balloon) {
  // A balloon text of more than five characters names the balloon the
  // monster carries.
  if (string_length(balloon) > 5) TieServerBalloon(get_item_info(balloon, "name"), monster);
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

  const Value subscribed = of(obj_player)[sub];
  if (subscribed.IsNumber() && subscribed > 0 && all_whole({me[show_miniboss_notifications]})) {
    me[mbn_type] = MiniBossNotice(me[mon]);
    if (me[mbn_type] != "") {
      me[mbn_inst] = instance_create(0, 0, obj_mn);
      const auto notice = of(me[mbn_inst]);
      notice[inst] = m[id];
      notice[type] = me[mbn_type];
      notice[sprite] = asset_get_index("spr_mn_" + string(me[mbn_type]));
      notice[mobx] = m[x];
    }
  }
  FinishArrival(me, monster, me[mon], me[mbal]);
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
  FinishArrival(me, monster, me[cmon], me[cbal]);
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

namespace {

// The monster's part of an action: the first row whose action text matches.
// The action's data is its facing, its direction or its two numbers.
void ApplyAction(Me me, const Value& monster) {
  const auto m = of(monster);
  const Value action = me[mex];
  const Value data = me[mond];
  // A weapon attack: the weapon and the start of its animation; a shooting
  // weapon also aims.
  auto armed = [&](const char* weapon, bool shoots) {
    m[cga] = weapon;
    m[attacking] = 1;
    m[image_index] = 0;
    if (shoots) {
      m[shot] = 0;
      m[atkdir] = data;
    }
  };
  if (action == "a") {
    if (IsForestBird(m[sprite])) {
      me[a] = instance_create(me[mmx], me[mmy], obj_projectile);
      const auto dropping = of(me[a]);
      dropping[owner] = monster;
      dropping[type] = "forestbirdpoo";
      dropping[direction] = real(data);
      dropping[sprite_index] = spr_forestbirdpoo;
      dropping[hspd] = 0;
      dropping[vspd] = 0;
      dropping[shot] = 1;
    } else {
      m[attacking] = 1;
      m[image_index] = 0;
      const Value suffix = AttacksWithItsWeapon(m[sprite]) ? "_attack_" + string(m[cga]) : Value("_attack");
      m[sprite_index] = asset_get_index(string(m[sprite]) + suffix);
      m[image_speed] = real(m[info_aspd]);
      m[hspd] = 0;
    }
  } else if (action == "a_classicsword") {
    armed("classicsword", false);
  } else if (action == "a_recurvebow") {
    armed("recurvebow", true);
  } else if (action == "a_rapier") {
    armed("rapier", false);
  } else if (action == "a_guardsreach") {
    armed("guardsreach", false);
  } else if (action == "a_cannon") {
    armed("cannon", true);
  } else if (action == "a_shipcon" || action == "a_noark") {
    const bool ship = action == "a_shipcon";
    m[cga] = ship ? "shipcannon" : "a_noark";
    m[attacking] = 1;
    m[image_index] = 0;
    m[sprite_index] = ship ? spr_shipcannon_attack : spr_noark_attack;
    m[image_speed] = real(m[info_aspeed]);
    m[shot] = 0;
    m[atkdir] = data;
  } else if (action == "e") {
    m[enraging] = 1;
    m[image_index] = 0;
    m[sprite_index] = spr_flowa_enrage;
  } else if (action == "j") {
    const Value height = real(get_monster_info(m[sprite], "jump"));
    if (height != 0) {
      m[vspd] = -height;
      m[jumping] = 1;
      m[image_index] = 0;
    }
  } else if (action == "k") {
    me[kdx] = real(get_word(data, 1, kColon));
    me[kdy] = real(get_word(data, 2, kColon));
    m[kspd] += me[kdx];
    m[vspd] -= me[kdy];
    me[mond] = real(m[sd]);  // the knock keeps the monster's facing
    m[kd] = sign(me[kdx]);
    m[knock] = 1;
    m[hspd] = 0;
    m[chasing] = 0;
    m[target] = "no";
    m[image_index] = 0;
    m[attacking] = 0;
  } else if (action == "i") {
    m[hspd] = real(get_word(data, 1, kColon));
    m[vspd] = -real(get_word(data, 2, kColon));
  } else if (action == "seed") {
    me[s] = instance_create(me[mmx], me[mmy], obj_projectile);
    const auto seed = of(me[s]);
    seed[hspd] = real(data);
    seed[vspd] = -10;
    seed[type] = "seed";
    seed[sprite_index] = spr_flowa_seed;
  } else if (action == "no") {
    m[hspd] = 0;
    m[targetx] = me[x];
    m[target] = "no";
  } else if (action != "cr") {
    m[target] = action;  // "h" too
  }
}

}  // namespace

// What a monster does: hide, attack, rage, jump, take a knock or a push,
// throw a seed, lose or pick a target. Then, for most actions, the data
// is its facing and the message's x its target.
SERVER_MESSAGE(on_monster_action) {
  me[mmid] = in.str();
  me[mmx] = in.u32();
  me[mmy] = in.u16();
  me[mex] = in.str();
  me[mond] = in.str();
  me[mmonst] = get_monster_instance_from_mid(me[mmid]);
  if (me[mmonst] == "--") return;
  const Value monster = me[mmonst];
  const auto m = of(monster);
  if (me[mex] == "h") {
    if (m[hidden] == 1) {
      m[hidden] = 0;
    } else if (m[hidden] == 0) {
      m[hidden] = 1;
    }
  }
  ApplyAction(me, monster);
  if (me[mex] == "a_shipcon") return;
  if (me[mex] == "seed" || me[mex] == "i" || me[mex] == "no") {
    m[attacking] = 0;
    return;
  }
  m[targetx] = me[mmx];
  m[sd] = real(me[mond]);
  m[image_xscale] = real(me[mond]);
  if (IsForestBird(m[sprite])) {
    m[x] = me[mmx];
    m[y] = me[mmy];
  }
}

// ---------------------------------------------------------------------------
// Hits and removal

// A player hit a monster: its new hit points, the flash and the sound. An
// interactive kind ignores hits, but a piñata swings.
SERVER_MESSAGE(on_monster_hit) {
  me[mhid] = in.str();
  me[mnh] = in.u32();
  me[mhitskin] = in.str();
  me[mhitpdir] = real(in.str());
  me[mmid] = get_monster_instance_from_mid(me[mhid]);
  if (!ds_map_exists(me[livemonsters], me[mmid])) return;
  const Value monster = me[mmid];
  const auto m = of(monster);
  if (get_monster_info(m[sprite], "type") != "interactive" && m[sprite] != "spr_pinata") {
    // The damage number, old hit points less new.
    show_damage(m[x], m[y], "x", real(m[hp]) - real(me[mnh]));
    m[hp] = me[mnh];
    m[hit] = 1;
    m[hittime] = 30;
    m[phitdir] = me[mhitpdir];
    // The attacker's hit skin on the monster.
    check_hitskin(monster, me[mhitskin]);
    if (m[sprite] == "spr_v_ah") m[vrh_bs_hit] = 1;
    PlayHitSound(of(monster)[s_emit]);
  } else if (m[sprite] == "spr_pinata" && instance_exists(m[pinata])) {
    const auto body = of(m[pinata]);
    body[cxs] = body[cxs] + random_range(-5, 5);
    body[cys] = 0;
    body[confetti] = 1;
  }
}

// The server took a monster away: it leaves the registry at once and goes
// by its own death (its `remove`).
SERVER_MESSAGE(on_monster_removed) {
  me[dmon] = in.str();
  me[dmid] = get_monster_instance_from_mid(me[dmon]);
  if (!ds_map_exists(me[livemonsters], me[dmid])) return;
  PlayHitSound(of(me[dmid])[s_emit]);
  of(me[dmid])[remove] = 1;
  release_balloons(me[dmid], 0, "f", "all");  // its balloons float away
  ds_map_delete(me[livemonsters], me[dmid]);
}

}  // namespace game
