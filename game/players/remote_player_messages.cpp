// Other players arriving and leaving, and what the server does to a player
// as a whole: warps, room changes, possessions and the PvP flag. The
// client's map `clients` (character name to remote player) is kept here:
// arrivals add to it, departures remove from it, and at staff rank the
// moderator's list `mod_move` follows it.
#include "balloons/balloons.h"
#include "chat/chat_log.h"
#include "chat/name_lists.h"
#include "client/server_messages.h"
#include "cosmetics/cosmetics.h"
#include "items/items.h"
#include "players/remote_players.h"
#include "systems/game_code.h"
#include "text/formatting.h"
#include "text/text_drawing.h"
#include "text/words.h"
#include "world/object_bounds.h"

namespace game {

GAME_VARS(clients, mod_move, status, character, circle, instp, instc, remove, kicked, b);
// PLAYER_SPAWN's fields.
GAME_VARS(ppchar, ppx, ppy, pphspd, ppvspd, ppst, ppvp, pstat, pbals, phat, psit, pmount, pmounted, pweaponskin,
          phatskin, ptrailskin, pairskin, phitskin, pbalskin, pplatskin, pwepeffect, psd, pemoting, pemote, ptitle,
          pguild, pab, pabt, pabl, pob, psub, puh, pgrav, ptri, prpl);
// PLAYER_LOGGED_IN's fields.
GAME_VARS(cpchar, cpx, cpy, cphspd, cpvspd, cpstat, cphat, ctitle, cguild, cpsit, cpmount, cpmounted, cpwskin, cphskin,
          cptrskin, cpaiskin, cphitskin, cpbalskin, cpplatskin, cpwepeffect, cpsub, cpgrav, cprpl);
// What they set on the new remote player.
GAME_VARS(emoting, possessed, possessed_by, possessed_rare, emote, ability, abilitylevel, abilitytype, hspd,
          before_wet_hspd, before_we_hspd, vspd, pvp, title, state, sit, mount, mounted, weaponskin, hatskin, trailskin,
          airskin, hitskin, equipped_weaponskin, equipped_hatskin, equipped_trailskin, equipped_airskin,
          equipped_hitskin, equipped_balloonskin, equipped_platformskin, equipped_weaponeffect, sub, unofficial_host,
          sd, realgrav, sitting, crouching, conbal, trihard_level, trihard_getroman, replay_level, replay_roman);
// The other messages' fields and finds.
GAME_VARS(dcuser, dcui, kusr, kusri, wplay, wploc, wpi, in_cu, cr_rm, cr_x, cr_y, ready, inroom, ptwho, ptspr, ptisr,
          pti, attacking, poh, pohi, hp, nrg, knock, kxamt, fpvp, fpvpi, pvptimer);

namespace {

// Remote players the client shows at most: each holds some hundred
// particle systems, types and emitters, so a server that never stops
// announcing new names must not grow the client without end.
constexpr int kMostRemotePlayers = 1000;

// A new remote player at (x, y), entered in `clients` under `name`. A name
// the map already holds is a player the server reports again: its old
// instance goes (its step removes it) and the map keeps the new one, so no
// player is ever shown twice or left behind without a key. Past the most
// players shown a new name is not shown (undefined).
Value ArriveRemotePlayer(Me me, const Value& name, const Value& atX, const Value& atY) {
  if (!ds_map_exists(me[clients], name) &&
      !RoomForOneMore(ds_map_size(me[clients]), kMostRemotePlayers, "Player " + shown_name(name) + " not shown",
                      "players are shown already"))
    return Value();
  const Value player = instance_create(real(atX), real(atY), obj_player_dummy);
  const Value earlier = MappedRemotePlayer(me, name);
  if (!earlier.IsUndefined()) {
    show_debug_message("Player " + shown_name(name) + " arrived again: the earlier one is removed");
    of(earlier)[remove] = 1;
  }
  if (ds_map_exists(me[clients], name)) {
    ds_map_replace(me[clients], name, player);
  } else {
    ds_map_add(me[clients], name, player);
  }
  return player;
}

// The eight cosmetic slots, in the messages' order.
void WearSkins(const Value& player, const Value& weapon, const Value& hat, const Value& trail, const Value& air,
               const Value& hit, const Value& balloon, const Value& platform, const Value& weaponEffect) {
  const auto p = of(player);
  SetEach(p, {{equipped_weaponskin, weapon},
              {equipped_hatskin, hat},
              {equipped_trailskin, trail},
              {equipped_airskin, air},
              {equipped_hitskin, hit},
              {equipped_balloonskin, balloon},
              {equipped_platformskin, platform},
              {equipped_weaponeffect, weaponEffect}});
}

// At staff rank the moderator's list of players is rebuilt from `clients`.
void UpdateStaffPlayerList(Me me) {
  if (me[status] >= 90) update_playerlist();
}

// An arrival or departure line: on the circle channel for a member of the
// local player's circle (a name of more than two characters), else on the
// server channel for a local player of staff rank, else none.
void AnnouncePlayer(const Value& playerCircle, const Value& label, const Value& text) {
  const auto local = of(obj_player);
  const Value localCircle = local[circle];
  if (playerCircle == localCircle && localCircle.IsString() && string_length(localCircle) > 2) {
    display_chat(label, 2, text);
  } else if (local[status] >= 90) {
    display_chat(label, 4, text);
  }
}

// The balloons of a player's list, each key followed by ":": a key of five
// characters or fewer is none. Rainbow balloons are found by their icon.
void TieListedBalloons(Me me, const Value& list, const Value& player) {
  const int keys = string_count(":", list).Int();
  const Fields field(list, kColon);
  for (me[b] = 1; me[b] <= keys; me[b] += 1) {
    Value key = field(me[b]);
    if (!(string_length(key) > 5)) continue;
    if (get_word(key, 4, kUnderscore) == "rainbow") key = key + "_icon";
    TieServerBalloon(get_item_info(key, "name"), player);
  }
}

}  // namespace

// Another player with the whole of its current state: pose, emote,
// possession, ability, balloons and looks.
SERVER_MESSAGE(on_player_spawn) {
  me[ppchar] = in.str();
  me[ppx] = in.u32();
  me[ppy] = in.u16();
  me[pphspd] = in.s16();
  me[ppvspd] = in.s16();
  me[ppst] = in.str();
  me[ppvp] = in.u8();
  me[pstat] = in.u8();
  me[pbals] = in.str();
  me[phat] = in.str();
  me[psit] = in.str();
  me[pmount] = in.str();
  me[pmounted] = in.u8();
  me[pweaponskin] = in.str();
  me[phatskin] = in.str();
  me[ptrailskin] = in.str();
  me[pairskin] = in.str();
  me[phitskin] = in.str();
  me[pbalskin] = in.str();
  me[pplatskin] = in.str();
  me[pwepeffect] = in.str();
  me[psd] = in.str();
  me[pemoting] = in.str();
  me[pemote] = in.str();
  me[ptitle] = in.str();
  me[pguild] = in.str();
  me[pab] = in.str();
  me[pabt] = in.str();
  me[pabl] = in.str();
  me[pob] = in.str();
  me[psub] = in.u8();
  me[puh] = in.u8();
  me[pgrav] = in.str();
  me[ptri] = in.u16();
  me[prpl] = in.u32();

  const Value arrived = ArriveRemotePlayer(me, me[ppchar], me[ppx], me[ppy]);
  if (arrived.IsUndefined()) return;
  me[instp] = arrived;
  const auto player = of(me[instp]);
  player[emoting] = me[pemoting] == "1" ? 1 : 0;
  // The possession: flag, the monster's sprite name, rare flag.
  player[possessed] = real(get_word(me[pob], 1, kColon));
  player[possessed_by] = string(get_word(me[pob], 2, kColon));
  player[possessed_rare] = real(get_word(me[pob], 3, kColon));
  player[emote] = me[pemote];
  player[ability] = me[pab];
  player[abilitylevel] = string_count(":", string(me[pabl])) > 0 ? Value(1) : real(me[pabl]);
  player[abilitytype] = me[pabt];
  player[character] = me[ppchar];
  player[hspd] = real(me[pphspd]);
  player[before_wet_hspd] = me[pphspd];  // the speed the remote player's water test restores
  player[vspd] = real(me[ppvspd]);
  player[pvp] = me[ppvp];
  player[status] = me[pstat];
  player[title] = me[ptitle];
  player[circle] = me[pguild];
  player[sprite_index] = spr_character_idle;
  player[state] = me[ppst];
  WearHat(me[instp], me[phat]);
  if (me[phat] == "spr_headphones") hat_particles(me[instp], "spr_headphones", 1);
  player[sit] = me[psit];
  player[mount] = me[pmount];
  player[mounted] = me[pmounted];
  WearSkins(me[instp], me[pweaponskin], me[phatskin], me[ptrailskin], me[pairskin], me[phitskin], me[pbalskin],
            me[pplatskin], me[pwepeffect]);
  player[sub] = real(me[psub]);
  player[unofficial_host] = real(me[puh]);
  player[sd] = real(me[psd]);
  player[realgrav] = real(me[pgrav]);
  player[image_xscale] = real(me[psd]);
  if (me[ppst] == "sitting") {
    player[sitting] = 1;
  } else if (me[ppst] == "crouching") {
    player[crouching] = 1;
  }
  player[conbal] = me[pbals];
  if (me[ptri] > 0) {
    player[trihard_level] = me[ptri];
    player[trihard_getroman] = 1;
  }
  player[replay_level] = ReplayLevel(me[prpl]);
  player[replay_roman] = to_roman(player[replay_level]);
  TieListedBalloons(me, me[pbals], me[instp]);
  UpdateStaffPlayerList(me);
}

// A player who has just logged in: a shorter record, and an arrival line
// for a member of the local player's circle or for staff.
SERVER_MESSAGE(on_player_logged_in) {
  me[cpchar] = in.str();
  me[cpx] = in.u32();
  me[cpy] = in.u16();
  me[cphspd] = in.s16();
  me[cpvspd] = in.s16();
  me[cpstat] = in.u8();
  me[cphat] = in.str();
  me[ctitle] = in.str();
  me[cguild] = in.str();
  me[cpsit] = in.str();
  me[cpmount] = in.str();
  me[cpmounted] = in.u8();
  me[cpwskin] = in.str();
  me[cphskin] = in.str();
  me[cptrskin] = in.str();
  me[cpaiskin] = in.str();
  me[cphitskin] = in.str();
  me[cpbalskin] = in.str();
  me[cpplatskin] = in.str();
  me[cpwepeffect] = in.str();
  me[cpsub] = in.u8();
  me[cpgrav] = in.str();
  me[cprpl] = in.u32();

  const Value arrived = ArriveRemotePlayer(me, me[cpchar], me[cpx], me[cpy]);
  if (arrived.IsUndefined()) return;
  me[instc] = arrived;
  // Above staff rank the list exists (the client's creation made it) and
  // takes the name at once.
  if (me[status] > 90) ds_list_add(me[mod_move], me[cpchar]);
  const auto player = of(me[instc]);
  player[character] = me[cpchar];
  player[hspd] = me[cphspd];
  player[before_we_hspd] = me[cphspd];
  player[vspd] = me[cpvspd];
  player[sprite_index] = spr_character_idle;
  player[status] = me[cpstat];
  WearHat(me[instc], me[cphat]);
  player[sit] = me[cpsit];
  player[mount] = me[cpmount];
  player[mounted] = 0;  // a player logs in on foot, whatever the field says
  player[weaponskin] = me[cpwskin];
  player[hatskin] = me[cphskin];
  player[trailskin] = me[cptrskin];
  player[airskin] = me[cpaiskin];
  player[hitskin] = me[cphitskin];
  WearSkins(me[instc], me[cpwskin], me[cphskin], me[cptrskin], me[cpaiskin], me[cphitskin], me[cpbalskin],
            me[cpplatskin], me[cpwepeffect]);
  player[title] = me[ctitle];
  player[circle] = me[cguild];
  player[sub] = real(me[cpsub]);
  player[realgrav] = real(me[cpgrav]);
  player[replay_level] = ReplayLevel(me[cprpl]);
  player[replay_roman] = to_roman(player[replay_level]);
  AnnouncePlayer(me[cguild], "Connected", string(player[character]) + " has logged in.");
}

// A player left the game: a departure line, and its remote player goes.
// A name without a remote player any more still leaves the map.
SERVER_MESSAGE(on_player_logged_out) {
  me[dcuser] = in.str();
  if (!ds_map_exists(me[clients], me[dcuser])) return;
  me[dcui] = get_instance_from_character(me[dcuser]);
  const Value text = string(me[dcuser]) + " has logged out.";
  if (me[dcui] != "--") {
    release_balloons(me[dcui], 0, "f", "all");
    AnnouncePlayer(of(me[dcui])[circle], "Disconnected", text);
  } else {
    AnnouncePlayer(Value(), "Disconnected", text);
  }
  const Value leaving = MappedRemotePlayer(me, me[dcuser]);
  if (!leaving.IsUndefined()) of(leaving)[remove] = 1;  // its step destroys it
  ds_map_delete(me[clients], me[dcuser]);
  UpdateStaffPlayerList(me);
}

// A player was kicked: the local player is told; another is let go of.
SERVER_MESSAGE(on_player_kicked) {
  me[kusr] = in.str();
  if (NamesLocalPlayer(me[kusr], LetterCase::Exact)) {
    display_chat("", 4, "You have been kicked.");
    return;
  }
  me[kusri] = get_instance_from_character(me[kusr]);
  if (!ds_map_exists(me[clients], me[kusr]) || me[kusri] == "--") return;
  release_balloons(of(me[kusri])[id], 0, "f", "all");
  display_chat("", 4, string(me[kusr]) + " has been kicked.");
  of(me[kusri])[kicked] = 1;  // its step removes it
  ds_map_delete(me[clients], me[kusr]);
  UpdateStaffPlayerList(me);
}

// A teleport inside the current room. The location is "room-x-y"; the
// room is not changed here. A name of nobody here changes nothing.
SERVER_MESSAGE(on_warp_player) {
  me[wplay] = in.str();
  me[wploc] = in.str();
  const Value target = NamedPlayer(me, me[wplay], LetterCase::Ignored, wpi);
  if (target.IsUndefined()) return;
  const auto player = of(target);
  player[x] = real(get_word(me[wploc], 2, kHyphen));
  player[y] = real(get_word(me[wploc], 3, kHyphen));
  player[in_cu] = me[wploc] == "rm_world-46992-9744" ? 1 : 0;
}

// The local player goes to another room of the game; the players are
// persistent and go along. A name that is no room of the game is dropped.
SERVER_MESSAGE(on_room_change) {
  me[cr_rm] = in.str();
  me[cr_x] = in.u32();
  me[cr_y] = in.u32();
  const Value target = asset_get_index(me[cr_rm]);
  if (!(target >= 0) || !room_exists(target) || room_get_name(target) != me[cr_rm]) {
    show_debug_message("Room change to " + shown_name(me[cr_rm]) + " dropped: no room of the game has that name");
    return;
  }
  room_goto(target);  // when the current event pass ends
  const auto player = of(obj_player);
  if (me[cr_rm] == "rm_world") {
    player[x] = me[cr_x];
    player[y] = me[cr_y];
    me[view_visible][0] = 1;
    me[view_visible][1] = 0;
    me[background_visible][1] = 0;
    player[ready] = 1;
  } else if (me[cr_rm] == "rm_squared_1") {
    player[x] = me[cr_x];
    player[y] = me[cr_y] - 1000;  // the server counts the square room 1000 lower
    me[view_visible][0] = 1;
  }
  player[inroom] = me[cr_rm];
}

// A player takes the form of a monster: every pose ends and it rises a
// little. A name of nobody here changes nothing.
SERVER_MESSAGE(on_possessed) {
  me[ptwho] = in.str();
  me[ptspr] = in.str();
  me[ptisr] = in.u8();
  const Value target = NamedPlayer(me, me[ptwho], LetterCase::Ignored, pti);
  if (target.IsUndefined()) return;
  const auto player = of(target);
  SetEach(player, {{mounted, 0}, {sitting, 0}, {emoting, 0}, {crouching, 0}, {attacking, 0}, {possessed, 1}});
  player[possessed_by] = me[ptspr];
  player[possessed_rare] = me[ptisr];
  player[y] = player[y] - 5;
}

// A possession ends with a small knock-back, and the local player starts
// again from a little health and energy. Names compare in lower case on
// both sides, as the server may write a name in other letter case.
SERVER_MESSAGE(on_possession_end) {
  me[poh] = in.str();
  const Value target = NamedPlayer(me, me[poh], LetterCase::Ignored, pohi);
  if (target.IsUndefined()) return;
  const auto player = of(target);
  if (target == obj_player) {
    player[hp] = 50;
    player[nrg] = 10;
  }
  SetEach(player, {{possessed, 0}, {possessed_by, ""}, {knock, 1}, {kxamt, -3}});
  player[vspd] = player[vspd] - 4;
  player[mask_index] = spr_character_mask;
}

// A player is in player-versus-player combat; the local player for the
// next 300 steps.
SERVER_MESSAGE(on_pvp_flag) {
  me[fpvp] = in.str();
  const Value target = NamedPlayer(me, me[fpvp], LetterCase::Ignored, fpvpi);
  if (target.IsUndefined()) return;
  of(target)[pvp] = 1;
  if (target == obj_player) of(target)[pvptimer] = 300;
}

}  // namespace game
