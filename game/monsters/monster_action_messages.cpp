// What the server's monsters do once they are in the world: their actions
// (hide, attack, rage, jump, a knock or a push), the hits players deal them
// and their removal. A message for an id no live monster carries changes
// nothing.
#include <string>

#include "balloons/balloons.h"
#include "client/server_messages.h"
#include "combat/damage.h"
#include "combat/hit_feedback.h"
#include "combat/missiles.h"
#include "cosmetics/cosmetics.h"
#include "items/items.h"
#include "monsters/monsters.h"
#include "systems/game_code.h"
#include "text/words.h"
#include "world/data/world_object_limits.h"

namespace game {

GAME_VARS(livemonsters, mhid);
// MONSTER_ACTION's, MONSTER_HIT's and MONSTER_REMOVED's fields and finds.
GAME_VARS(mmid, mmx, mmy, mex, mond, mmonst, a, s, kdx, kdy, mnh, mhitskin, mhitpdir, dmon, dmid);
// What they set on the monster, its piñata and its projectiles.
GAME_VARS(sprite, hidden, info_aspd, info_aspeed, hp, chasing, pinata, owner, type, attacking, cga, shot, atkdir, hspd,
          vspd, enraging, jumping, kspd, kd, knock, target, targetx, sd, hit, hittime, phitdir, vrh_bs_hit, s_emit,
          remove, cxs, cys, confetti);

namespace {

// The castle guards whose attack sprite names their weapon.
bool AttacksWithItsWeapon(const Value& kind) {
  for (const char* guard : {"spr_scg", "spr_dcg", "spr_ncg", "spr_ecg", "spr_rcg"}) {
    if (kind == guard) return true;
  }
  return false;
}

// One of an action's two numbers ("x:y"), a speed; the frame has refused
// one no world can use (client/message_numbers.h).
Value ActionSpeed(const Value& data, int field) { return real(get_word(data, field, kColon)); }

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
      if (!RoomForProjectile()) return;
      me[a] = instance_create(me[mmx], me[mmy], obj_projectile);
      const auto dropping = of(me[a]);
      dropping[owner] = monster;
      dropping[type] = "forestbirdpoo";
      dropping[direction] = real(data);
      SetEach(dropping, {{sprite_index, spr_forestbirdpoo}, {hspd, 0}, {vspd, 0}, {shot, 1}});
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
    me[kdx] = ActionSpeed(data, 1);
    me[kdy] = ActionSpeed(data, 2);
    m[kspd] += me[kdx];
    m[vspd] -= me[kdy];
    me[mond] = real(m[sd]);  // the knock keeps the monster's facing
    m[kd] = sign(me[kdx]);
    SetEach(m, {{knock, 1}, {hspd, 0}, {chasing, 0}, {target, "no"}, {image_index, 0}, {attacking, 0}});
  } else if (action == "i") {
    m[hspd] = ActionSpeed(data, 1);
    m[vspd] = -ActionSpeed(data, 2);
  } else if (action == "seed") {
    if (!RoomForProjectile()) return;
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
