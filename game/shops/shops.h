// The NPC shops' stock, from the server's shop text, and purchases.
#pragma once

#include "core/game_api.h"

namespace game {
// (): fills every shop NPC's stock lists, the `shops` table and the two
// merchants' texts from the global `shopinfo`.
extern const Script init_shops;
// (shop, key) -> the number after the key in the shop's row, or -1.
extern const Script get_shop_info;
// get_shop_info for a shop name already in lower case, as a caller that
// lowers the name for its own tests too gives it (`toti` is set on `me`).
Value ShopNumberOf(Me me, const Value& lowerShop, const Value& key);
// (shop, key): PURCHASE_ITEM; starts the player's purchase cool-down.
extern const Script purchase_item;

// Lists one stock entry ("key:price") of a shop NPC or merchant: in `items`,
// and in the store window's column for the item's class and name (class "1"
// the first; class "2", or `asConsumable`, the second, or the third for the
// vouchers of skins, poses and mounts). A list the seller lacks is skipped.
void ListStockEntry(const Value& seller, const Value& entry, const Value& itemClass, const Value& itemName,
                    bool asConsumable);
}  // namespace game
