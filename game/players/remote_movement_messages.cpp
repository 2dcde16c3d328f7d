// Other players moving: their key presses and releases, air state and
// position reports, as the server relays them, applied by plain assignment
// (no smoothing: the next report simply overwrites); the remote player's
// own step moves it in between. The same messages may name the local
// player: the server then corrects its position, or steers it while a
// movement effect holds it.
#include <string>

#include "chat/name_lists.h"
#include "client/server_messages.h"
#include "effects/sailor_splash.h"
#include "players/remote_players.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(pchar, pkey, pkud, px, py, phspd, pvspd, pgrav, psd, plyr, ppid, ppx, ppy, pex, pplyr, mpl, mpx, mpy, mpli,
          r_char, r_x, r_y, r_hspd, r_vspd, r_kxamt, r_inst, estn, esti, estih, estig, estim);
GAME_VARS(pvp, pvptimer, dot_mnv, sd, hspd, vspd, realbspeed, pot_speed, movement_pressed, plant, planting, crouching,
          sitting, emoting, attacking, realgrav, darting, dart, dart_start, mounted, mount_part_sys, mount_part_emit,
          mount_part_mount, inair, kxamt, knock, sailor_effect);

namespace {

// The key codes of the players' key reports that do more than move.
constexpr int kCrouchKey = 40;
constexpr int kMountKey = 77;
constexpr int kPvpKey = 80;
constexpr int kSitKey = 88;
constexpr int kJumpKey = 203;
constexpr int kDartKey = 210;

// PLAYER_STATUS_FX's speed and gravity, each a whole text.
constexpr NumberInField kStatusSpeed{0, 0, WorldNumber::kPlayerMotion, "speed"};
constexpr NumberInField kStatusGravity{0, 0, WorldNumber::kPlayerMotion, "gravity"};

// The local player steered by its own relayed keys while a movement effect
// ("i") holds it; the PvP key also flags it for combat.
void SteerLocalPlayer(Me me) {
  const auto player = of(obj_player);
  if (me[pkey] == kPvpKey && me[pkud] == 1) {
    player[pvp] = 1;
    player[pvptimer] = 300;
  }
  if (player[dot_mnv] == "i") {
    if (me[psd] == -1) {
      player[direction] = 180;
    } else if (me[psd] == 1) {
      player[direction] = 0;
    }
    player[sd] = me[psd];
    player[hspd] = (player[realbspeed] + player[pot_speed]) * me[psd];
    player[movement_pressed] = 1;
  }
}

// The mount toggled; mounting bursts dust along a line up to 5 pixels
// either side of the player.
void ToggleMount(const Value& remote) {
  const auto player = of(remote);
  if (player[mounted]) {
    player[mounted] = 0;
    return;
  }
  player[mounted] = 1;
  player[sitting] = 0;
  const Value left = player[x] - irandom_range(0, 5);  // the two draws in this order
  const Value right = player[x] + irandom_range(0, 5);
  part_emitter_region(player[mount_part_sys], player[mount_part_emit], left, right, player[y], player[y],
                      ps_shape_rectangle, ps_distr_linear);
  part_emitter_burst(player[mount_part_sys], player[mount_part_emit], player[mount_part_mount], 20);
}

// What a key adds to a remote player beyond the common updates (the first
// matching code only).
void ApplyKey(Me me, const Value& remote) {
  const auto player = of(remote);
  const Value key = me[pkey];
  if (key == kCrouchKey) {
    player[crouching] = me[pkud] == 1 ? 1 : 0;
    if (me[pkud] == 1) player[emoting] = 0;
  } else if (key == kSitKey) {
    player[sitting] = me[pkud] == 1 ? 1 : 0;
    if (me[pkud] == 1) player[emoting] = 0;
  } else if (key == kPvpKey) {
    player[pvp] = me[pkud] == 1 ? 1 : 0;
  } else if (key == kMountKey) {
    ToggleMount(remote);
  } else if (key == kDartKey) {
    player[darting] = 1;
    player[vspd] = 0;
    player[dart] = me[pkud];
    player[dart_start] = player[x];
    // A player whose `sailor_effect` is not set yet splashes (the script
    // sets it).
    if (!player[sailor_effect]) do_sailor_splash_dummy(remote);
  }
}

}  // namespace

// Another player pressed or released a key: its position, speeds, gravity,
// facing and the key's own effect.
SERVER_MESSAGE(on_player_key) {
  me[pchar] = in.str();
  me[pkey] = in.u8();
  me[pkud] = in.u8();
  me[px] = in.u32();
  me[py] = in.u16();
  me[phspd] = real(in.str());
  me[pvspd] = real(in.str());
  me[pgrav] = real(in.str());
  me[psd] = real(in.str());
  if (NamesLocalPlayer(me[pchar], LetterCase::Ignored)) SteerLocalPlayer(me);

  const Value remote = MappedRemotePlayer(me, me[pchar]);
  if (remote.IsUndefined()) return;
  me[plyr] = remote;
  const auto player = of(remote);
  player[x] = real(me[px]);
  player[hspd] = me[phspd];
  player[realbspeed] = me[phspd];
  // Only a jump report carries the vertical motion.
  if (me[pkey] == kJumpKey) {
    player[vspd] = me[pvspd];
    player[y] = real(me[py]);
  }
  if (me[pvspd] >= 15) {  // falling fast: the landing will plant
    player[plant] = 0;
    player[planting] = 1;
  }
  if (me[phspd] != 0 || me[pvspd] != 0) {
    player[crouching] = 0;
    player[sitting] = 0;
    player[emoting] = 0;
  }
  player[realgrav] = me[pgrav];
  // A dart keeps the facing it had.
  if (me[pkey] != kDartKey) {
    if (me[phspd] < 0) {
      player[direction] = 180;
      player[image_xscale] = -1;
      player[darting] = 0;
    } else if (me[phspd] > 0) {
      player[direction] = 0;
      player[image_xscale] = 1;
      player[darting] = 0;
    }
  }
  ApplyKey(me, remote);
  player[sd] = me[psd];
}

// Another player's position and whether it is in the air.
SERVER_MESSAGE(on_player_air) {
  me[ppid] = in.str();
  me[ppx] = in.u32();
  me[ppy] = in.u16();
  me[pex] = in.str();
  const Value remote = MappedRemotePlayer(me, me[ppid]);
  if (remote.IsUndefined()) return;
  me[pplyr] = remote;
  const auto player = of(remote);
  player[x] = real(me[ppx]);
  player[y] = real(me[ppy]);
  player[inair] = me[pex] == "air" ? 1 : 0;
}

// The server puts a player at a place and stops it: speeds, knock-back and
// poses cleared. A name of nobody here changes nothing.
SERVER_MESSAGE(on_player_moved) {
  me[mpl] = in.str();
  me[mpx] = in.u32();
  me[mpy] = in.u16();
  const Value target = NamedPlayer(me, me[mpl], LetterCase::Exact, mpli);
  if (target.IsUndefined()) return;
  const auto player = of(target);
  player[x] = me[mpx];
  player[y] = me[mpy];
  for (const Var* cleared : {&hspd, &vspd, &kxamt, &knock, &sitting, &emoting, &attacking, &crouching}) {
    player[*cleared] = 0;
  }
}

// Another player's periodic position report, relayed: position, speeds
// and its sitting pose (the report's fifth value). A report of the local
// player only moves it.
SERVER_MESSAGE(on_remote_position) {
  me[r_char] = in.str();
  me[r_x] = real(in.u32());
  me[r_y] = real(in.u32());
  me[r_hspd] = real(in.str());
  me[r_vspd] = real(in.str());
  me[r_kxamt] = real(in.str());
  if (NamesLocalPlayer(me[r_char], LetterCase::Ignored)) {
    of(obj_player)[x] = me[r_x];
    of(obj_player)[y] = me[r_y];
    return;
  }
  me[r_inst] = get_instance_from_character(me[r_char]);
  if (me[r_inst] == "--") return;
  const auto player = of(me[r_inst]);
  player[x] = me[r_x];
  player[y] = me[r_y];
  player[hspd] = me[r_hspd];
  player[vspd] = me[r_vspd];
  player[sitting] = me[r_kxamt];
}

// Another player's gravity, and its horizontal speed when the mode asks.
// The three numbers are read only for a remote player found here; one that
// the message does not hold, or a speed or gravity no world can use
// (client/message_numbers.h), drops it as the frame drops a message.
SERVER_MESSAGE(on_player_status_fx) {
  me[estn] = in.str();
  const Value found = OtherPlayer(me, me[estn], LetterCase::Exact, esti);
  if (found.IsUndefined()) return;
  const Value speedText = in.str();
  const Value gravityText = in.str();
  const Value mode = real(in.str());
  std::string problem = "it ends before its fields do";
  if (in.short_read() || !field_fits_the_world(kStatusSpeed, speedText, &problem) ||
      !field_fits_the_world(kStatusGravity, gravityText, &problem)) {
    show_debug_message("Server message 73 (PLAYER_STATUS_FX) dropped: " + problem);
    return;
  }
  me[estih] = real(speedText);
  me[estig] = real(gravityText);
  me[estim] = mode;
  of(found)[realgrav] = me[estig];
  if (me[estim] == 1) of(found)[hspd] = me[estih];
}

}  // namespace game
