// NPC shops. The shop text is one record per shop, ended by ";": the shop's
// name, then item key and price pairs, separated by ":". Two tags are not
// shops: "Rovev" and "Rezaz" carry the public and private merchants' stock,
// kept whole for the merchant set-up to read.
#include "shops/shops.h"

#include "items/item_kinds.h"
#include "items/items.h"
#include "systems/game_code.h"
#include "systems/messages.h"
#include "text/words.h"

namespace game {

GAME_VARS(shopinfo, shops, public_merchant_items, private_merchant_items, total_shops, sc, cur_shop, cstore, si, ci,
          cis, cisc, cisn, items, col1, col2, col3, name, toti, buytimer);

namespace {

// The merchant record's stock: everything after its first ":".
Value AfterTag(const Value& record) { return string_copy(record, string_pos(":", record) + 1, 5000); }

bool IsList(const Value& id) { return id.IsNumber() && ds_exists(id, ds_type_list).Bool(); }

// Adds to a list of the shop NPC, when it has that list.
void AddTo(const Value& shop, const Var& list, const Value& entry) {
  const Value id = of(shop)[list];
  if (IsList(id)) ds_list_add(id, entry);
}

}  // namespace

void ListStockEntry(const Value& seller, const Value& entry, const Value& itemClass, const Value& itemName,
                    bool asConsumable) {
  AddTo(seller, items, entry);
  if (itemClass == "1") {
    AddTo(seller, col1, entry);
  } else if (itemClass == "2" || asConsumable) {
    // Vouchers for skins, poses and mounts are listed apart.
    const Value text = string(itemName);
    const bool voucher = string_pos("Skin:", text) > 0 || string_pos("Pose:", text) > 0 ||
                         string_pos("Mount:", text) > 0;
    AddTo(seller, voucher ? col3 : col2, entry);
  }
}

GAME_SCRIPT(init_shops) {
  me[total_shops] = string_count(";", string(global[shopinfo]));
  const Fields records(global[shopinfo], kSemicolon);
  for (me[sc] = 0; me[sc] < me[total_shops]; me[sc] += 1) {
    me[cur_shop] = records(me[sc] + 1);
    const Fields field(me[cur_shop], kColon);
    const Value tag = field(1);
    if (tag == "Rovev") {
      global[public_merchant_items] = AfterTag(me[cur_shop]);
      continue;
    }
    if (tag == "Rezaz") {
      global[private_merchant_items] = AfterTag(me[cur_shop]);
      continue;
    }
    // The NPC bearing the name; the last one when several do.
    me[cstore] = 0;
    GAME_WITH(obj_shop) {
      if (me[name] == tag) of(other)[cstore] = me[id];
    }
    // A record no NPC bears touches no list.
    const Value shop = me[cstore];
    const bool known = is_instance(shop);
    if (known) {
      for (const Var* list : {&col1, &col2, &col3, &items}) {
        const Value id = of(shop)[*list];
        if (IsList(id)) ds_list_clear(id);
      }
    }
    global[shops](me[sc].Int(), 0) = tag;
    const Value separators = string_count(":", me[cur_shop]);
    for (me[si] = 2; me[si] <= separators; me[si] += 2) {
      me[ci] = join("", {field(me[si])}) + ":" + string(field(me[si] + 1));
      if (!known) continue;
      me[cis] = get_word(me[ci], 1, kColon);
      me[cisc] = get_item_info(me[cis], "class");
      me[cisn] = get_item_info(me[cis], "name");
      ListStockEntry(shop, me[ci], me[cisc], me[cisn], is_potion(me[cis]) > 0.5);
    }
  }
  return 0;
}

// Names and keys match without regard to case. A row without its name cell,
// and a key in a row's last cell, find nothing. The key is lowered only once
// its shop is found: most texts asked about name no shop.
Value ShopNumberOf(Me me, const Value& lowerShop, const Value& key) {
  const Value table = global[shops];
  const double rows = array_height_2d(table).Real();
  for (int32_t row = 0; row < rows; ++row) {
    if (!(array_length_2d(table, row).Real() > 0) || !(string_lower(string(table.at(row, 0))) == lowerShop)) continue;
    const Value lowerKey = string_lower(string(key));
    me[toti] = array_length_2d(table, row);
    for (int32_t column = 0; column < me[toti].Real(); ++column) {
      if (!(string_lower(string(table.at(row, column))) == lowerKey)) continue;
      return column + 1 < me[toti].Real() ? real(table.at(row, column + 1)) : Value(-1);
    }
    return -1;
  }
  return -1;
}

GAME_SCRIPT(get_shop_info) { return ShopNumberOf(me, string_lower(string(args[0])), args[1]); }

GAME_SCRIPT(purchase_item) {
  Outgoing(to_server::PURCHASE_ITEM).str(args[0]).str(args[1]).send();
  of(obj_player)[buytimer] = 30;
  return 0;
}

}  // namespace game
