// The circle shop's catalogue: its lists from the server's text, the names of
// its entries (game/circles/data/circle_buffs.h), and the circle buff timers the
// shop asks about (obj_circlebuff, one per running buff).
#include "circles/circle_shop.h"

#include <algorithm>
#include <string>

#include "circles/data/circle_buffs.h"
#include "items/items.h"
#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(circle_shop_1, circle_shop_2, circle_shop_3, circle_shop_1_price, circle_shop_2_price, circle_shop_3_price,
          buff, time);

namespace {

struct ShopList {
  const Var& entries;
  const Var& prices;
};
const ShopList kShopLists[] = {
    {circle_shop_1, circle_shop_1_price}, {circle_shop_2, circle_shop_2_price}, {circle_shop_3, circle_shop_3_price}};

// The qualifier a value word gives under a buff kind; empty when a word
// kind does not know the word.
std::string_view Qualifier(const CircleBuffKind& kind, const Value& word) {
  if (kind.value == CircleBuffKind::Value::Number) {
    const Value amount = real(word);
    if (amount <= kind.low) return kind.qualifiers[0];
    if (amount <= kind.high) return kind.qualifiers[1];
    return kind.qualifiers[2];
  }
  if (!word.IsString()) return {};
  for (size_t i = 0; i < std::size(kind.words); ++i) {
    if (!kind.words[i].empty() && kind.words[i] == word.Text()) return kind.qualifiers[i];
  }
  return {};
}

std::string BuffName(const CircleBuffKind& kind, const Value& word) {
  const std::string qualifier(Qualifier(kind, word));
  const std::string name(kind.name);
  switch (kind.order) {
    case CircleBuffKind::Order::QualifierFirst: return qualifier + " " + name;
    case CircleBuffKind::Order::NameFirst: return name + " " + qualifier;
    case CircleBuffKind::Order::QualifierAlone: return qualifier;
  }
  return {};
}

// An item's name and a blank; a skin shows only what follows "Skin:"
// (" Onyx " for "Weapon Skin: Onyx").
std::string ItemName(const Value& key) {
  Value name = get_item_info(key, "name");
  if (get_word(name, 2, kSpace) == "Skin:") name = get_word(name, 2, kColon);
  return std::string(name.IsString() ? name.Text() : "") + " ";
}

}  // namespace

GAME_SCRIPT(init_circle_shop) {
  const auto client = of(obj_client);
  for (const ShopList& list : kShopLists) ds_list_clear(client[list.entries]);
  for (const ShopList& list : kShopLists) ds_list_clear(client[list.prices]);
  const Value text = args[0];
  const Fields records(text, kSemicolon);
  const std::string all = string(text).Text();
  const int count = static_cast<int>(std::count(all.begin(), all.end(), ';'));
  for (int i = 1; i <= count; ++i) {
    const Value record = records(i);
    const Value list = get_word(record, 1, kColon);
    const Value key = get_word(record, 2, kColon);
    const Value price = real(get_word(record, 3, kColon));
    for (int n = 0; n < 3; ++n) {
      if (list != Value(std::to_string(n + 1))) continue;
      ds_list_add(client[kShopLists[n].entries], key);
      ds_list_add(client[kShopLists[n].prices], price);
    }
  }
  return 0;
}

GAME_SCRIPT(circle_shop_item_info) {
  const Value type = get_word(args[0], 1, kGreater);
  const Value word = get_word(args[0], 2, kGreater);
  const CircleBuffKind* kind = row_named(kCircleBuffKinds, &CircleBuffKind::type, type);
  const std::string shown = kind != nullptr ? BuffName(*kind, word) : ItemName(type);
  return shown.empty() ? std::string(kUnnamedCircleBuff) : shown;
}

GAME_SCRIPT(circle_buff_allowed) {
  const Value type = get_word(args[0], 1, kGreater);
  int allowed = 1;
  GAME_WITH(obj_circlebuff) {
    if (get_word(me[buff], 1, kGreater) == type) {
      allowed = 0;
      break;
    }
  }
  return allowed;
}

GAME_SCRIPT(get_circle_buff_timer) {
  const Value key = args[0];
  Value left = 0;
  GAME_WITH(obj_circlebuff) {
    if (me[buff] == key) left = me[time];
  }
  return left;
}

}  // namespace game
