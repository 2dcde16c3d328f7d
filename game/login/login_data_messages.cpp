// The player's starting data: the inventory snapshot and maxima, the texts
// from which the hotbar, abilities, shops, claims, loot boxes and emotes are
// built, the item document, a few server settings and the number of players
// online. Most handlers only store what they receive; the area that owns a
// text builds from it. (The item and monster tables' rows go to their
// owners' handlers, beside the tables.)
#include "abilities/abilities.h"
#include "chat/chat_log.h"
#include "client/server_messages.h"
#include "cosmetics/emotes.h"
#include "hud/hotbar.h"
#include "inventory/claims.h"
#include "inventory/inventory.h"
#include "inventory/lootboxes.h"
#include "items/item_table.h"
#include "items/items.h"
#include "shops/shops.h"
#include "systems/game_code.h"
#include "text/words.h"
#include "world/world_markers.h"

namespace game {

GAME_VARS(inv, tot_items, v, citem, csprite, ccount, cslot, clock, slt, iarray, sprite, count, locked, hpmax, nrgmax,
          xpmax, statpoints, settings_agi_base, settings_agi, settings_jump, settings_leap, settings_gravity,
          settings_motd, pcnt, nplay, shops, shopinfo, abl, hbar, ready, newactions, lbd, emote_info, defoption, ii_fe,
          name);
GAME_VAR_AS(current_claims, "_current_claims");

Value players_online_line(const Value& players) {
  return "Currently " + string(players) + (players > 1 ? " players online." : " player online.");
}

// The first inventory tab and the player's maxima. Each entry of the list is
// "key:count:slot:unique:locked" followed by ";" (a last entry without its
// ";" is not read); an entry naming no slot of the tab is skipped.
// Each field is kept at hand as it is written to its variable, and read
// from there rather than from the variable: nothing in the loop writes those
// variables again (get_word writes `s` only; the slots' variables are
// others). So is the tab's table of slots, which no slot's fields hold. The
// list and each entry are read in one walk each, field after field.
SERVER_MESSAGE(on_just_connected_info) {
  const Value list = in.str();
  me[inv] = list;
  const Value entries = count_of(kSemicolon, list);
  me[tot_items] = entries;
  const Value tab = of(obj_inventory)[iarray];
  FieldWalk records(list, kSemicolon);
  for (me[v] = 1; me[v] <= entries; me[v] += 1) {
    const Value number = me[v];
    const Value entry = records(number);
    me[citem] = entry;
    FieldWalk field(entry, kColon);
    const Value key = field(1);
    me[csprite] = key;
    const Value held = field(2);
    me[ccount] = held;
    const Value slotNumber = field(3);
    me[cslot] = slotNumber;
    const Value lockFlag = field(5);
    me[clock] = lockFlag;
    const Value target = inventory_slot(tab, real_of(slotNumber));
    if (target.IsUndefined()) {
      show_debug_message("Inventory entry " + string(number) + " names no slot (" + string(slotNumber) + "); skipped");
      continue;
    }
    me[slt] = target;
    const auto slot = of_found(target);
    slot[name] = ItemTable::Lookup(key, ItemTable::kName);  // get_item_info(csprite, "name")
    slot[sprite] = key;
    slot[count] = real_of(held);
    slot[locked] = real_of(lockFlag);
  }
  const auto player = of(obj_player);
  player[hpmax] = in.u16();
  player[nrgmax] = in.u16();
  player[xpmax] = in.u32();
  player[statpoints] = in.u8();
}

// The movement tunables (numbers as texts), the message of the day and the
// number of players online.
SERVER_MESSAGE(on_players_online_info) {
  global[settings_agi_base] = real(in.str());
  global[settings_agi] = real(in.str());
  global[settings_jump] = real(in.str());
  global[settings_leap] = real(in.str());
  global[settings_gravity] = real(in.str());
  global[settings_motd] = string(in.str());
  global[pcnt] = in.u16();
  display_chat("", 4, global[settings_motd]);
  display_chat("", 4, players_online_line(global[pcnt]));
}

SERVER_MESSAGE(on_shops_data) {
  global[shops] = "";
  global[shopinfo] = in.str();
  init_shops();
}

SERVER_MESSAGE(on_abilities_data) {
  me[abl] = in.str();
  save_abilities(me[abl]);
}

SERVER_MESSAGE(on_online_count) {
  me[nplay] = in.u16();
  display_chat("Vesk", 4, players_online_line(me[nplay]));
}

// A new hotbar, at any time; it also shows the world's view (view 1 is
// left as it is).
SERVER_MESSAGE(on_hotbar_data) {
  me[hbar] = in.str();
  save_hotbar(me[hbar]);
  if (!of(obj_player)[ready]) of(obj_player)[ready] = 1;
  me[view_visible][0] = 1;
  me[background_visible][1] = 0;
}

// The item claims; an unchanged list is not rebuilt.
SERVER_MESSAGE(on_claims_init) {
  const Value claims = in.str();
  if (claims == string(me[current_claims])) return;
  me[current_claims] = claims;
  init_claim();
}

// The server's action-block list, applied to the world's blocks as it
// arrives.
SERVER_MESSAGE(on_actions_data) {
  me[newactions] = in.str();
  update_action_blocks(me[newactions]);
}

SERVER_MESSAGE(on_lootboxes_data) {
  me[lbd] = in.str();
  save_lootboxes(me[lbd]);
}

SERVER_MESSAGE(on_emotes_data) {
  global[emote_info] = in.str();
  save_emotes();
}

SERVER_MESSAGE(on_defoption_set) { global[defoption] = in.u8(); }

// The server's copy of the item database (base64-encoded JSON). The client
// plays by the database built into it: whatever the text, the item table is
// rebuilt from that one. The text is kept as read and never decoded, so a
// message leaves no structure behind however often it comes; and a table
// still as the last rebuild left it is that database already, so a server
// repeating the message costs no rebuild (a fill of every row) each time.
SERVER_MESSAGE(on_item_database) {
  me[ii_fe] = in.str();
  if (!ItemTable::IsBuiltIn()) save_items_to_array_json_hardcoded();
}

}  // namespace game
