// Items and money the server gives and takes: drops (straight into the
// inventory for purchases, loot boxes and the merchants, else lying in the
// world), other players' drops, credits, sales, removals of items and
// currency, an inventory row bought with a token, the prize wheel, and the
// announcements of rare wins and drop-rate boosts.
#include <algorithm>

#include "chat/chat_log.h"
#include "client/save_messages.h"
#include "client/server_messages.h"
#include "inventory/inventory.h"
#include "inventory/item_slots.h"
#include "items/drops.h"
#include "items/items.h"
#include "items/pickup.h"
#include "players/remote_players.h"
#include "shops/shops.h"
#include "systems/game_code.h"
#include "text/formatting.h"
#include "text/words.h"
#include "world/data/world_object_limits.h"
#include "world/object_bounds.h"

namespace game {

GAME_VARS(litem, lx, ly, lamt, lfrom, luni, dlitem, dlx, dly, opd, ca, cax, cay, si, ss, iclass, sis, iarray, iarray2,
          iarray3, gold, credits, sold, sellvar, removeitem, ir, bdr_who, bdr_rate, pww_who, pww_from, pww_what,
          pw_type, pw_msg, pw_slot, count, sprite);
GAME_VAR_AS(showrares, "__showrares");
GAME_VAR_AS(rc_t, "_rc_t");
GAME_VAR_AS(rc_a, "_rc_a");

namespace {

// Sources whose items go straight to the player: the three merchants.
constexpr const char* kMerchants[] = {"ruzer", "zudir", "rezaz"};

// The source is lowered once, for the shops and the merchants both.
bool FromShopLootboxOrMerchant(Me me, const Value& item, const Value& source) {
  const Value lower = string_lower(string(source));
  if (ShopNumberOf(me, lower, item) > -1) return true;
  if (get_word(source, 2, kUnderscore) == "lootbox") return true;
  for (const char* merchant : kMerchants) {
    if (lower == merchant) return true;
  }
  return false;
}

// Rare announcements reach everybody while the player shows rares; the
// player named always sees its own.
bool Announced(Me me, const Value& who) { return me[showrares] || NamesLocalPlayer(who, LetterCase::Exact); }

// The inventory tab of an item class ("1", "2" or "3"; null for any other).
const Var* TabOfClass(const Value& itemClass) {
  if (itemClass == "1") return &iarray;
  if (itemClass == "2") return &iarray2;
  if (itemClass == "3") return &iarray3;
  return nullptr;
}

// A sold slot empty again, its sale state back to idle.
void EmptySoldSlot(const Value& slot) {
  EmptySlot(slot);
  of(slot)[sold] = 0;
  of(slot)[sellvar] = 1;
}

}  // namespace

// An item or gold for the local player. A purchase, a loot box's content and
// a merchant's gift go straight into the purse or inventory and are saved;
// anything else drops 30 pixels above the point given, to be picked up.
SERVER_MESSAGE(on_item_drop) {
  me[litem] = in.str();
  me[lx] = in.u32();
  me[ly] = in.u16();
  me[lamt] = in.u32();
  me[lfrom] = in.str();
  me[luni] = in.str();
  if (FromShopLootboxOrMerchant(me, me[litem], me[lfrom])) {
    pick_up_item(me[litem], me[lamt], me[lfrom], me[luni]);
    save_state();
    return;
  }
  display_drop(me[litem], me[lx], me[ly] - 30, me[lamt], me[lfrom], me[luni]);
}

// Something dropped for another player: a dark shape for a minute, 10
// pixels above the point given.
SERVER_MESSAGE(on_drop_at) {
  me[dlitem] = in.str();
  me[dlx] = in.u32();
  me[dly] = in.u16();
  if (!RoomForInstance(obj_item_others, kMostOthersDrops, "Drop for another player not shown", "such drops lie"))
    return;
  me[opd] = instance_create(me[dlx], me[dly] - 10, obj_item_others);
  of(me[opd])[sprite] = me[dlitem];
  of(me[opd])[sprite_index] = asset_get_index(me[dlitem]);
}

// Credits gained at a place: they are the player's at once; five pieces fly
// in from there to show them, while fewer than the most fly.
SERVER_MESSAGE(on_credits_at) {
  me[ca] = in.u32();
  me[cax] = in.u32();
  me[cay] = in.u32();
  of(obj_player)[credits] += me[ca];
  if (!RoomForInstance(obj_credit, kMostFlyingCredits, "Credit pieces not shown", "credit pieces fly")) return;
  const double pieces = std::min(5.0, kMostFlyingCredits - instance_number(obj_credit).Real());
  for (int n = 0; n < pieces; ++n) {
    const Value piece = instance_create(me[cax], me[cay], obj_credit);
    of(piece)[sprite_index] = choose(spr_credit_small, spr_credit_large);
  }
}

// The server took the player's sale of the item in slot `ss`: the price from
// the item table, the slot emptied (a consumable stack loses one). A slot
// number that names no slot of the item's tab drops the message whole.
SERVER_MESSAGE(on_item_sold) {
  me[si] = in.str();
  me[ss] = in.u8();
  const Value itemClass = string(get_item_info(me[si], "class"));
  const Var* tab = TabOfClass(itemClass);
  const Value slot = tab != nullptr ? inventory_slot(of(obj_inventory)[*tab], me[ss]) : Value();
  if (tab != nullptr && slot.IsUndefined()) {
    show_debug_message("Item sale of " + string(me[si]) + " names no slot " + string(me[ss]) + " of its tab; dropped");
    return;
  }
  of(obj_player)[gold] += real(get_item_info(me[si], "sells"));
  me[iclass] = itemClass;
  if (tab != nullptr) {
    me[sis] = slot;
    const auto s = of(slot);
    if (itemClass == "2" && s[count] > 1) {
      s[count] -= 1;
      s[sold] = 0;
      s[sellvar] = 1;
    } else {
      EmptySoldSlot(slot);
    }
  }
  save_state();
}

// One of the item leaves the inventory (whether it held one or not).
SERVER_MESSAGE(on_item_removed) {
  me[removeitem] = in.str();
  remove_item(me[removeitem]);
  save_state();
}

// Gold or credits taken away; the line comes for any kind.
SERVER_MESSAGE(on_currency_removed) {
  me[rc_t] = in.str();
  me[rc_a] = in.u32();
  if (me[rc_t] == "gold") {
    of(obj_player)[gold] -= me[rc_a];
  } else if (me[rc_t] == "credits") {
    of(obj_player)[credits] -= me[rc_a];
  }
  display_chat("", 5, "Removed " + format_commas(string(me[rc_a])) + " " + string(me[rc_t]));
}

// The inventory token was used: a new row of slots, and one token taken
// from its slot (when the consumables hold one). A token does not stack;
// should a slot hold several, the others stay the player's.
SERVER_MESSAGE(on_inventory_row_added) {
  me[ir] = in.u8();
  if (!(me[ir] == 1)) return;
  inventory_add_row();
  const Value token = find_slot("con", "spr_invtoken");
  if (is_instance(token)) TakeOneOff(token);
}

SERVER_MESSAGE(on_droprate_boost) {
  me[bdr_who] = in.str();
  me[bdr_rate] = in.u8();
  if (!Announced(me, me[bdr_who])) return;
  display_chat("", 8, string(me[bdr_who]) + " boosted their drop rate to " + string(me[bdr_rate]) + "x!");
}

SERVER_MESSAGE(on_prizewheel_broadcast) {
  me[pww_who] = in.str();
  me[pww_from] = in.str();
  me[pww_what] = in.str();
  if (!Announced(me, me[pww_who])) return;
  display_chat("", 8,
               string(me[pww_who]) + " spun the wheel and got " + me[pww_what] + " from a " +
                   string(get_item_info(me[pww_from], "name")) + "!");
}

// The local player's spin: the wheel item used up (when it is held).
SERVER_MESSAGE(on_prizewheel_result) {
  me[pw_type] = in.str();
  me[pw_msg] = in.str();
  me[pw_slot] = find_slot("con", me[pw_type]);
  if (is_instance(me[pw_slot])) {
    TakeOneOff(me[pw_slot]);
    save_state();
  }
  display_chat("Prize Wheel", 4, "Received " + me[pw_msg]);
}

}  // namespace game
