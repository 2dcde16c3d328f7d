// The special creatures the server drives: decoys (monster look-alikes
// that walk, jump and take damage), fools (pranksters that target a
// player) and the boss of the boss battle, whose steps the server
// advances. The handlers create, place and remove them and set what their
// own events act on. A decoy is found by its server id as a text, so the
// number 17 finds the decoy "17"; an id no decoy carries changes nothing.
#include "chat/chat_log.h"
#include "client/server_messages.h"
#include "monsters/boss_battle.h"
#include "monsters/monsters.h"
#include "systems/game_code.h"
#include "world/data/world_object_limits.h"
#include "world/object_bounds.h"

namespace game {

GAME_VARS(decoy_mm, dcoy_pct, dcoy_inst, targetx, sd, hspd, vspd, movement_speed, chasing, jumping, jump, inair,
          percent, percent_text, hit, htimer);
GAME_VARS(fool, fool_io, fool_uni, fool_sprite, fool_target, fool_x, fool_y, unique, sprite, target);
GAME_VARS(phase, p3_extra);
GAME_VAR_AS(bb_x, "_bb_x");
GAME_VAR_AS(bb_y, "_bb_y");
GAME_VAR_AS(bb_p, "_bb_p");
GAME_VAR_AS(bb_phase, "_bb_phase");
GAME_VAR_AS(bb_e, "_bb_e");
GAME_VAR_AS(bb_cr, "_bb_cr");
GAME_VAR_AS(captain_rage_notif, "_captain_rage_notif");

// ---------------------------------------------------------------------------
// Decoys

SERVER_MESSAGE(on_decoy_spawn) {
  const Value kind = in.str();
  const Value decoy = in.str();
  const Value atX = in.u32();
  const Value atY = in.u16();
  if (!RoomForInstance(obj_decoy, kMostLiveDecoys, "Decoy not shown", "decoys are shown already")) return;
  spawned_decoy(kind, decoy, atX, atY);
}

// A decoy walks towards an x ("0" stops it, "j" makes it jump unless it
// is in a jump already).
SERVER_MESSAGE(on_decoy_move) {
  const Value decoy = in.str();
  const Value towardsX = in.u32();
  in.u16();  // not used
  const Value action = in.str();
  const Value facing = in.str();
  me[decoy_mm] = get_decoy_instance_from_mid(decoy);
  if (me[decoy_mm] == "--") return;
  const auto d = of(me[decoy_mm]);
  if (action == "j") {
    if (d[jumping]) return;
    d[vspd] = -real(d[jump]);
    d[jumping] = 1;
    d[image_index] = 0;
  } else if (action == "0") {
    d[hspd] = 0;
    d[chasing] = 0;
  } else {
    d[targetx] = towardsX;
    d[sd] = facing;
    d[hspd] = d[movement_speed] * real(facing);
    d[chasing] = 1;
  }
}

// A decoy's health, as a percentage; it shows the hit.
SERVER_MESSAGE(on_decoy_hp) {
  const Value decoy = in.str();
  me[dcoy_pct] = in.u8();
  me[dcoy_inst] = get_decoy_instance_from_mid(decoy);
  if (!is_instance(me[dcoy_inst])) return;
  const auto d = of(me[dcoy_inst]);
  d[percent] = me[dcoy_pct];
  d[percent_text] = string(me[dcoy_pct]) + "%";
  d[hit] = 1;
  d[htimer] = 30;
}

// A decoy goes; its destroy event takes it out of `decoys`.
SERVER_MESSAGE(on_decoy_removed) {
  const Value decoy = get_decoy_instance_from_mid(in.str());
  if (!is_instance(decoy)) return;
  GAME_WITH(decoy.Int()) { instance_destroy(); }
}

// The server's place of a decoy; one in the air keeps its own.
SERVER_MESSAGE(on_decoy_at) {
  const Value decoy = in.u32();
  const Value atX = in.u32();
  const Value atY = in.u16();
  const Value found = get_decoy_instance_from_mid(decoy);
  if (found == "--" || of(found)[inair]) return;
  of(found)[x] = atX;
  of(found)[y] = atY;
}

// ---------------------------------------------------------------------------
// Fools

// A fool appears 30 above the given place (1), goes by its key (0), or all
// go (2).
SERVER_MESSAGE(on_fool_spawn) {
  me[fool_io] = in.u8();
  me[fool_uni] = in.str();
  me[fool_sprite] = in.str();
  me[fool_target] = in.str();
  me[fool_x] = in.u32();
  me[fool_y] = in.u32();
  if (me[fool_io] == 1) {
    if (!RoomForInstance(obj_fool, kMostLiveFools, "Fool not shown", "fools are shown already")) return;
    me[fool] = instance_create(me[fool_x], me[fool_y] - 30, obj_fool);
    const auto f = of(me[fool]);
    f[unique] = me[fool_uni];
    f[sprite] = me[fool_sprite];
    f[target] = me[fool_target];
    f[sprite_index] = asset_get_index(me[fool_sprite]);
    f[mask_index] = asset_get_index(me[fool_sprite]);
  } else if (me[fool_io] == 0) {
    GAME_WITH(obj_fool) {
      if (me[unique] == of(other)[fool_uni]) instance_destroy();
    }
  } else if (me[fool_io] == 2) {
    GAME_WITH(obj_fool) { instance_destroy(); }
  }
}

// ---------------------------------------------------------------------------
// The boss battle

// The boss's place: a battle joined late shows its boss there; a boss
// already shown is not moved.
SERVER_MESSAGE(on_boss_pos) {
  me[bb_x] = in.u32();
  me[bb_y] = in.u32();
  me[bb_p] = in.u8();
  if (!instance_exists(obj_bb)) instance_create(me[bb_x], me[bb_y], obj_bb);
}

// The battle's step: 1 to 9 fight (the boss moves on only from the step
// before, so a late or repeated step builds nothing twice), 10 to 13 close
// it, anything else ends it. The captain's rage is announced once.
SERVER_MESSAGE(on_boss_phase) {
  me[bb_phase] = real(in.u8());
  me[bb_x] = real(in.u32());
  me[bb_y] = real(in.u32());
  me[bb_e] = real(in.u8());
  me[bb_cr] = real(in.u32());
  const Value step = me[bb_phase];
  if (step > 0 && step < 10) {
    if (!instance_exists(obj_bb)) instance_create(me[bb_x], me[bb_y], obj_bb);
    of(obj_bb)[x] = me[bb_x];
    of(obj_bb)[y] = me[bb_y];
    const Value bossPhase = of(obj_bb)[phase];
    if (step == 2 && bossPhase == 1) {
      progress_bb(2);
    } else if (step == 3 && bossPhase == 2) {
      progress_bb(3);
      of(obj_bb)[p3_extra] = me[bb_e];
    }
  } else if (step == 10 || step == 11 || step == 12 || step == 13) {
    // The closing steps go to the boss whatever its phase.
    progress_bb(step);
  } else {
    GAME_WITH(obj_bb) { instance_destroy(); }
  }
  if (me[bb_cr] > 0 && !me[captain_rage_notif]) {
    display_chat("", 1, "Captain's Rage: " + string(me[bb_cr]));
    me[captain_rage_notif] = 1;
  }
}

}  // namespace game
