// Dying and coming back: a player's death (the respawn, the state a death
// clears, the finisher that killed it or the tombstone where it fell), the
// local player's plain respawn, and the server's word that a spawn point
// was saved.
#include "balloons/balloons.h"
#include "chat/chat_log.h"
#include "client/server_messages.h"
#include "combat/hit_feedback.h"
#include "combat/tombstones.h"
#include "players/remote_players.h"
#include "systems/game_code.h"
#include "text/words.h"
#include "world/data/world_object_limits.h"
#include "world/object_bounds.h"

namespace game {

GAME_VARS(clients, character, hp, nrg, spawn, mount_timer, pot_speed, pot_jump, pot_cd, knock, hspd, kxamt, vspd, inair,
          attacking, mounted, ability_start, abilityblast, canattack, dot_dmg, dot_mnv, size, shopping, trihard_level,
          trihard_getroman, trihard_roman, gg_stage, gg_timer, gg_player, possessed, possessed_by, hpsd, sitting, died,
          equipped_hat, hat, sd);
// The messages' fields, the death's snapshot and what it made.
GAME_VARS(dspn, spst, dchar, dpvoid1, dpvoid2, dptomb, dpfin, dpthr, odchar, tomb, skin, init, tombstone, si, ii);
GAME_VAR_AS(fin_x, "_fin_x");
GAME_VAR_AS(fin_y, "_fin_y");
GAME_VAR_AS(fin_si, "_fin_si");
GAME_VAR_AS(fin_ii, "_fin_ii");
GAME_VAR_AS(fin_hat, "_fin_hat");
GAME_VAR_AS(fin_sd, "_fin_sd");
GAME_VAR_AS(finisher, "_inst");
GAME_VAR_AS(no_ts, "_no_ts");
GAME_VAR_AS(init_hat, "_init_hat");

namespace {

// A spawn text is "room-x-y".
void PlaceAtSpawn(const Value& player, const Value& spawnText) {
  of(player)[x] = real(get_word(spawnText, 2, kHyphen));
  of(player)[y] = real(get_word(spawnText, 3, kHyphen));
}

// The coins and items lying in the world are the local player's alone: a
// respawn clears them.
void ClearGroundDrops() {
  STEP_CALLER();
  GAME_WITH(obj_coin) { instance_destroy(); }
  GAME_WITH(obj_item) { instance_destroy(); }
}

// What the finisher shows of the player who died: where it stood and how
// it looked.
void TakeSnapshot(Me me, const Value& player, const Var& worn) {
  const auto p = of(player);
  me[fin_x] = p[x];
  me[fin_y] = p[y];
  me[fin_si] = p[sprite_index];
  me[fin_ii] = p[image_index];
  me[fin_hat] = p[worn];
  me[fin_sd] = p[sd];
}

void DieLocally(Me me) {
  TakeSnapshot(me, obj_player, equipped_hat);
  const auto p = of(obj_player);
  p[pot_speed] = 0;
  p[pot_jump] = 0;
  p[pot_cd] = 100;
  p[hp] = real(me[dpvoid1]);
  p[nrg] = real(me[dpvoid2]);
  PlaceAtSpawn(obj_player, me[dspn]);
  // clang-format off
  SetEach(p, {{knock, 0}, {hspd, 0}, {kxamt, 0}, {vspd, 0}, {inair, 0}, {attacking, 0}, {mounted, 0},
              {mount_timer, 150}, {ability_start, 0}, {abilityblast, 0}, {canattack, 1}, {dot_dmg, 0}, {dot_mnv, 0},
              {size, 0}, {shopping, 0}, {trihard_level, 0}, {trihard_getroman, 1}, {gg_stage, 0}, {gg_timer, 0},
              {gg_player, ""}});
  // clang-format on
  ClearGroundDrops();
  release_balloons(of(obj_player)[id], 0, "f", "all");  // its balloons float away
  p[possessed] = 0;
  p[possessed_by] = "";
  ShakeGamepad(me, 45);
  // Shown with or without the gamepad's shake.
  if (me[dpthr] > 0) display_chat("", 5, "You died while triharding at level " + string(me[dpthr]));
}

void DieRemotely(Me me, const Value& player) {
  TakeSnapshot(me, player, hat);
  const auto p = of(player);
  p[pot_speed] = 0;
  p[pot_jump] = 0;
  p[pot_cd] = 0;
  PlaceAtSpawn(player, me[dspn]);
  // clang-format off
  SetEach(p, {{size, 0}, {hpsd, 0}, {knock, 0}, {kxamt, 0}, {vspd, 0}, {attacking, 0}, {sitting, 0}, {died, 1},
              {possessed, 0}, {possessed_by, ""}, {mounted, 0}, {dot_dmg, 0}, {dot_mnv, 0}, {gg_stage, 0},
              {gg_timer, 0}, {gg_player, ""}});
  // clang-format on
  release_balloons(of(player)[id], 0, "f", "all");
  if (me[dpthr] > 0) {
    display_chat("", 5, string(p[character]) + " died while triharding at level " + string(me[dpthr]));
    p[trihard_level] = 0;
    p[trihard_getroman] = 0;
    p[trihard_roman] = "";
  }
}

// The finisher that killed the player, where it stood, with its look; false,
// with one debug line, when the most finishers already play.
bool ShowFinisher(Me me) {
  if (!RoomForInstance(obj_finisher, kMostLiveFinishers, "Finisher not shown", "finishers play")) return false;
  me[finisher] = instance_create(me[fin_x], me[fin_y], obj_finisher);
  const auto f = of(me[finisher]);
  f[skin] = me[dpfin];
  f[init] = 1;
  f[tombstone] = me[dchar];
  f[si] = me[fin_si];
  f[ii] = me[fin_ii];
  f[sd] = me[fin_sd];
  f[init_hat] = me[fin_hat];
  return true;
}

// A tombstone where the body fell ("x:y", and "DO" third for none).
void LeaveTombstone(Me me) {
  const Value stoneX = real(get_word(me[dptomb], 1, kColon));
  const Value stone = PlaceTombstone(stoneX, real(get_word(me[dptomb], 2, kColon)) - 20, me[dchar]);
  if (is_instance(stone)) me[tomb] = stone;
}

}  // namespace

// The local player back at a spawn point, with new hit points and energy.
SERVER_MESSAGE(on_player_respawn) {
  me[dspn] = in.str();
  const Value health = in.u16();
  const Value energy = in.u16();
  if (!LocalPlayerHere("Player respawn")) return;
  const auto p = of(obj_player);
  p[hp] = health;
  p[nrg] = energy;
  PlaceAtSpawn(obj_player, me[dspn]);
  p[mount_timer] = 150;
  ClearGroundDrops();
}

// The spawn point the player chose (1 to 9) was saved.
SERVER_MESSAGE(on_spawn_saved) {
  me[spst] = in.u8();
  if (!(me[spst] >= 1 && me[spst] <= 9) || !LocalPlayerHere("Spawn saved")) return;
  of(obj_player)[spawn] = me[spst];
  display_chat("Spawn", 5, "Spawn saved.");
}

// A player died and respawns. The finisher and tombstone steps run for every
// death, and the message gives the finisher no place of its own: it plays
// at the snapshot the last death of a player here left. So a death of a
// character who is neither the local player nor a remote player here still
// shows its finisher, with the place and look of that earlier death (with
// no snapshot yet, none). A death with a finisher leaves no tombstone.
SERVER_MESSAGE(on_player_died) {
  me[dchar] = in.str();
  me[dspn] = in.str();
  me[dpvoid1] = in.u16();
  me[dpvoid2] = in.u16();
  me[dptomb] = in.str();
  me[dpfin] = in.str();
  me[dpthr] = in.u16();
  if (NamesLocalPlayer(me[dchar], LetterCase::Exact)) {
    DieLocally(me);
  } else if (const Value remote = MappedRemotePlayer(me, me[dchar]); !remote.IsUndefined()) {
    me[odchar] = remote;
    DieRemotely(me, remote);
  }
  // A character shown nowhere here takes the look and place of the death
  // before it; before any death, or after one of a player the server left
  // without a place, there is none to show.
  const bool looked = me[fin_x].get().IsNumber() && me[fin_y].get().IsNumber();
  me[no_ts] = 0;
  if (me[dpfin] != "no_skin" && looked && ShowFinisher(me)) me[no_ts] = 1;
  if (get_word(me[dptomb], 3, kColon) != "DO" && !me[no_ts]) LeaveTombstone(me);
}

}  // namespace game
