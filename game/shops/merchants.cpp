// Merchants. Players place the public and private merchants with a token;
// the server announces the balloon merchant. The server decides where any
// merchant stands; the client keeps its own rules only to spare the server
// requests it would refuse.
#include "shops/merchants.h"

#include "balloons/balloons.h"
#include "items/items.h"
#include "shops/data/merchants.h"
#include "shops/shops.h"
#include "systems/game_code.h"
#include "systems/messages.h"
#include "text/words.h"
#include "world/data/world_object_limits.h"
#include "world/object_bounds.h"

namespace game {

GAME_VARS(canspawnmerchant, owner, character, inair, usedmerchant, name, shop_desc, public_merchant_items,
          private_merchant_items, ruzer);

// Every test runs; a failed one only clears the answer. A distance to an
// object with no instance is a million, so it fails no test.
GAME_SCRIPT(can_spawn_merchant) {
  me[canspawnmerchant] = 1;
  const Value player = of(obj_player)[id];
  const Value mine = of(obj_player)[character];
  if (instance_exists(obj_merchant)) {
    GAME_WITH(obj_merchant) {
      if (distance_to_object(obj_player) < kMerchantSpacing || me[owner] == mine) of(other)[canspawnmerchant] = 0;
    }
  }
  if (is_instance(player)) {
    GAME_WITH(obj_player) {
      if (distance_to_object(obj_flag) < kMerchantFlagSpacing || distance_to_object(obj_shop) < kMerchantShopSpacing ||
          distance_to_object(obj_pvpheal) < kMerchantPvpHealSpacing || me[x] < kMerchantLeftmostX || me[inair])
        of(other)[canspawnmerchant] = 0;
    }
  }
  return me[canspawnmerchant];
}

// The token is taken from the inventory only when the server places the
// merchant (MERCHANT_AT).
GAME_SCRIPT(use_merchant) {
  Outgoing message(to_server::USE_MERCHANT);
  message.str(args[0]);
  message.send();
  global[usedmerchant] = 1;
  return 0;
}

Value MakeMerchant(const Value& at_x, const Value& at_y) {
  if (!RoomForInstance(obj_merchant, kMostMerchants, "Merchant not placed", "merchants stand")) return Value();
  return instance_create(at_x, at_y, obj_merchant);
}

GAME_SCRIPT(spawn_balloon_merchant) {
  const Value merchant = MakeMerchant(args[1], kBalloonMerchantDropY);
  if (merchant.IsUndefined()) return merchant;
  of(merchant)[name] = kBalloonMerchant.name;
  of(merchant)[shop_desc] = kBalloonMerchant.description;
  of(merchant)[sprite_index] = spr_balloonmerchant;
  of(merchant)[image_speed] = 0.5;
  init_merchant(merchant);
  // He carries one of each balloon he sells (a balloon box is no balloon);
  // an entry after the last ";" is not his.
  const Value stock = string(args[2]);
  const int entries = string_count(";", stock).Int();
  const Fields entry(stock, kSemicolon);
  for (int k = 1; k <= entries; ++k) {
    if (get_word(entry(k), 2, kUnderscore) != "balloon") continue;
    TieServerBalloon(get_item_info(get_word(entry(k), 1, kColon), "name"), merchant);
  }
  return merchant;
}

// Stock texts run key, ":", price, ":", ... with or without a final ":".
// Nothing is cleared first: each call adds to what the lists hold. A
// merchant of another name (the server may announce any kind) has no stock.
GAME_SCRIPT(init_merchant) {
  const Value merchant = args[0];
  const Value kind = of(merchant)[name];
  Value stock;
  if (kind == kPublicMerchant.name) {
    stock = global[public_merchant_items];
  } else if (kind == kPrivateMerchant.name) {
    stock = global[private_merchant_items];
  } else if (kind == kBalloonMerchant.name) {
    stock = global[ruzer];
  } else {
    show_debug_message(join("", {"init_merchant: a merchant named ", kind, " has no stock; its lists stay empty"}));
    return 0;
  }
  if (!stock.IsString()) stock = "";
  const Value separators = string_count(":", stock);
  const Fields field(stock, kColon);
  for (int i = 1; i <= separators.Real(); i += 2) {
    const Value entry = join("", {field(i)}) + ":" + string(field(i + 1));
    const Value itemKey = get_word(entry, 1, kColon);
    ListStockEntry(merchant, entry, get_item_info(itemKey, "class"), get_item_info(itemKey, "name"), false);
  }
  return 0;
}

}  // namespace game
