// The levels every player shows beside the ordinary one: the replay level
// that "Big Death" raises (it starts the character again from level 1) and
// the Trihard+ level; and the secrets the local player finds.
#include "chat/chat_log.h"
#include "chat/name_lists.h"
#include "client/save_messages.h"
#include "client/server_messages.h"
#include "inventory/equip_requests.h"
#include "inventory/inventory.h"
#include "inventory/item_slots.h"
#include "players/remote_players.h"
#include "players/stat_values.h"
#include "systems/game_code.h"
#include "text/formatting.h"

namespace game {

GAME_VARS(str, agi, vit, def, dart, statpoints, level, xp, xpmax, spawn, equipped_hat, replay_level, replay_roman,
          trihard_level, trihard_getroman, ags_se, ags_ss, se_n, ags_init, data_eight);
GAME_VAR_AS(int_, "int");
GAME_VAR_AS(rp_who, "_rp_who");
GAME_VAR_AS(rp_level, "_rp_level");
GAME_VAR_AS(rp_whoi, "_rp_whoi");
GAME_VAR_AS(thc, "_thc");
GAME_VAR_AS(thr, "_thr");
GAME_VAR_AS(thi, "_thi");
GAME_VARS(th_slot);

// A player used "Big Death". The local player starts again from level 1
// with a new character's stats and no hat, and the item is used up; another
// player only shows the new level. Everyone reads the line.
SERVER_MESSAGE(on_replay_level) {
  me[rp_who] = in.str();
  me[rp_level] = ReplayLevel(in.u32());
  if (!NamesLocalPlayer(me[rp_who], LetterCase::Ignored)) {
    me[rp_whoi] = get_instance_from_character(me[rp_who]);
    if (me[rp_whoi] != "--") {
      of(me[rp_whoi])[replay_level] = me[rp_level];
      of(me[rp_whoi])[replay_roman] = to_roman(me[rp_level]);
    }
    display_chat("", 8, string(me[rp_who]) + " used Big Death and is now on Replay level " + string(me[rp_level]));
    return;
  }
  const auto player = of(obj_player);
  player[replay_level] = me[rp_level];
  player[replay_roman] = to_roman(me[rp_level]);
  SetEach(
      player,
      {{level, 1}, {agi, 1}, {str, 1}, {vit, 1}, {int_, 1}, {def, 0}, {dart, 1}, {statpoints, 10}, {spawn, 1}, {xp, 0}});
  player[xpmax] = get_level_info(1, "xp");
  const Value worn = player[equipped_hat];
  player[equipped_hat] = "";
  player_equip(worn, 0);
  display_chat("", 8, "You used Big Death and are at Replay level " + string(me[rp_level]));
  remove_item("spr_replay_1");
  save_state();
}

// The Trihard+ level. The local player's rise of exactly one level used up
// one Trihard+ item (when the consumables hold one); the level is taken as
// the server gives it, a lower one too.
SERVER_MESSAGE(on_trihard_result) {
  me[thc] = in.str();
  me[thr] = in.u16();
  if (NamesLocalPlayer(me[thc], LetterCase::Exact)) {
    const auto player = of(obj_player);
    const Value rise = me[thr] - player[trihard_level];
    player[trihard_level] = me[thr];
    player[trihard_getroman] = 1;
    if (!(rise == 1)) return;
    me[th_slot] = find_slot("con", "spr_trihard_1");
    if (!is_instance(me[th_slot])) return;
    TakeOneOff(me[th_slot]);
    save_state();
    return;
  }
  if (me[thc] == "ON COOLDOWN") {
    display_chat("", 5, "Trihard+ still on cooldown");
    return;
  }
  me[thi] = get_instance_from_character(me[thc]);
  if (me[thi] == "--" || !instance_exists(me[thi])) return;
  of(me[thi])[trihard_level] = me[thr];
  of(me[thi])[trihard_getroman] = 1;
}

// The answer to the client's own report of a secret: a found secret is
// marked in `data_eight` (one character per secret) and announced under its
// name. A number without a name keeps the last name announced (none before
// the first: the line then has no sender).
SERVER_MESSAGE(on_secret_found) {
  me[ags_se] = in.u8();
  me[ags_ss] = in.u8();
  if (me[ags_ss] == 1) {
    static constexpr struct {
      int number;
      const char* name;
    } kSecrets[] = {{1, "Cheat Codes?!?"}, {2, "When Bligs Fly!"}, {4, "Knock Knock!"}, {6, "End Game!"}};
    for (const auto& secret : kSecrets) {
      if (whole(me[ags_se]) == secret.number) me[se_n] = secret.name;
    }
    global[data_eight] = string_set_byte_at(global[data_eight], me[ags_se], 49);
    const Value sender = me[se_n];
    display_chat(sender.IsString() ? sender : Value(""), 8, "Secret found!");
  }
  me[ags_init] = 0;
}

}  // namespace game
