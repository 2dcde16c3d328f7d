// The consumable slot's GUI draw: the cell, the item (faded when it would
// do nothing for the player, or in a shop when it cannot be sold), the
// badge of a permanent item and the stack count; under the pointer the
// highlight and the tool tip, whose rows are the item's traits or a
// lootbox's possible items with their chances.
#include "abilities/abilities.h"
#include "cosmetics/cosmetics.h"
#include "cosmetics/emotes.h"
#include "inventory/inventory.h"
#include "inventory/item_slots.h"
#include "inventory/item_tooltip.h"
#include "inventory/lootboxes.h"
#include "items/item_colours.h"
#include "items/items.h"
#include "systems/game_code.h"
#include "text/formatting.h"
#include "text/text_drawing.h"
#include "text/words.h"

namespace game {

GAME_VARS(name, sprite, count, focus, init, shadow, traits, idesc, toklvl, dx, dy, t, trtxt, trtxt1, trtxt2, moving,
          shopping, level);

namespace {

// The rows under the description, worked out once per item: the traits,
// or a lootbox's possible items with each one's chance.
void BuildRows(Me me) {
  const Value key = me[sprite];
  const char* fixed[][2] = {{"spr_lootbox_coin_1", "Gold"},
                            {"spr_lootbox_credit_1", "Credits"},
                            {"spr_lootbox_forty_1", "1 of 40 awesome prizes"}};
  bool done = false;
  for (const auto& box : fixed) {
    if (key != box[0]) continue;
    me[traits] = 0;  // a fresh table: rows of an earlier item must not show
    me[traits](0, 0) = box[1];
    me[traits](0, 1) = key == "spr_lootbox_forty_1" ? "" : "100%";
    done = true;
    break;
  }
  if (!done && get_item_info(key, "type") == "Lootbox") {
    me[traits] = 0;
    const Value weight = real(get_lootbox_info(key, "totalweight"));
    int32_t row = 0;
    for (Value column = 2; column < get_lootbox_info(key, "totalitems") + 2; column += 1, ++row) {
      const Value entry = get_lootbox_info(key, column);
      me[traits](row, 0) = get_word(entry, 1, kColon);
      // A box whose weights add up to nothing shows no chance.
      const Value chance = weight != 0 ? real(get_word(entry, 2, kColon)) / weight * 100 : Value(0);
      me[traits](row, 1) = string_format(chance, 2, 3) + "%";
    }
  } else if (!done) {
    me[traits] = get_item_info(key, "traits");
  }
  me[idesc] = ItemDescription(key);
  me[init] = 1;
}

// Whether the item would still do something for the player.
bool Useful(Me me) {
  const Value kind = get_word(me[sprite], 2, kUnderscore);
  if (kind == "ltoken") {
    me[toklvl] = real(get_word(me[sprite], 3, kUnderscore));
    return of(obj_player)[level] < me[toklvl];
  }
  if (kind == "ability") return ability_can_upgrade(me[sprite]).Bool();
  if (kind == "emote") return can_learn_emote(me[sprite]).Bool();
  return can_learn_skin(me[sprite]).Bool();
}

void DrawItemOf(Me me) {
  const Value item = asset_get_index(string(me[sprite]));
  if (of(obj_player)[shopping]) {
    if (real(get_item_info(me[sprite], "sells")) > 0) {
      DrawItem(me, 19);
    } else {
      DrawSpriteFaded(item, me[x] + 20, me[y] + 20, 0.4);
    }
    return;
  }
  const bool levelToken = get_word(me[sprite], 2, kUnderscore) == "ltoken";
  if (Useful(me)) {
    DrawItem(me);
  } else if (levelToken) {
    draw_set_alpha(0.5);
    DrawItem(me);
    draw_set_alpha(1);
  } else {
    DrawSpriteFaded(item, me[x] + 20, me[y] + 20, 0.5);
  }
  if (is_perm(me[sprite])) draw_sprite(spr_item_perm, 0, me[x] + 34, me[y] + 34);
}

void DrawRows(Me me, const Value& height) {
  const bool special = me[sprite] == "spr_lootbox_coin_1" || me[sprite] == "spr_lootbox_credit_1" ||
                       me[sprite] == "spr_lootbox_forty_1";
  for (me[t] = 0; me[t] < array_height_2d(me[traits]); me[t] += 1) {
    const Value rows = me[traits];
    const int32_t n = me[t].Int();
    const Value first = rows.at(n, kTraitTier);
    auto rowY = [&](const Value& text) { return me[dy] + 66 + height + me[t] * (3 + string_height(text)); };
    draw_set_colour(0);
    if (get_item_info(me[sprite], "type") == "Lootbox") {
      draw_text(me[dx] - 75, me[dy] + 51 + height, "Possible Items");
      me[trtxt1] = special ? first : get_item_info(first, "name");
      me[trtxt2] = rows.at(n, kTraitName);
      draw_set_colour(item_text_color(first, "name1"));
      draw_text_outline_bold(me[dx] - 75, rowY(me[trtxt1]), me[trtxt1], item_text_color(first, "name2"));
      draw_set_colour(0);
      draw_text(me[dx] + 83 - string_width(me[trtxt2]), rowY(me[trtxt2]), me[trtxt2]);
    } else {
      draw_text(me[dx] - 75, me[dy] + 51 + height, "Traits");
      me[trtxt] = join("", {first}) + " " + join("", {rows.at(n, kTraitName)});
      draw_set_colour(item_text_color(first, "trait1"));
      draw_text_outline_bold(me[dx] - 75, rowY(me[trtxt]), me[trtxt], item_text_color(first, "trait2"));
    }
  }
}

void DrawToolTip(Me me) {
  AnchorToolTip(me);
  const Value height = DescriptionHeight(me);
  auto rowsHeight = [&] {
    const Value n = array_height_2d(me[traits]);
    return n * (3 + string_height("Traits"));
  };
  DrawToolTipTop(me, 80 + height + rowsHeight());
  DrawRows(me, height);
  draw_set_font(font_smallfont_8s);
  draw_set_colour(0);
  const Value bottom = me[dy] + 67 + height + rowsHeight() - string_height("W");
  Value line;
  Value top = bottom;
  if (of(obj_player)[shopping]) {
    line = Value("Sells for ") + string(format_commas(get_item_info(me[sprite], "sells")));
  } else {
    line = Value("x") + string(me[count]);
    top = bottom + 10;
  }
  draw_text(me[dx] + 83 - string_width(line), top, line);
}

}  // namespace

GAME_EVENT(obj_islot2, Draw, 64) {
  if (!me[visible]) return;
  DrawSlotFrame(me);
  if (me[name] != "open") {
    if (!me[init]) BuildRows(me);
    DrawItemOf(me);
    draw_set_colour(0);
    DrawStackCount(me);
  }
  if (!(PointerOnSlot(me) && WholeAbove0(me[focus]))) {
    me[depth] = -9998;
    return;
  }
  me[depth] = -10001;
  DrawHoverOutline(me);
  if (me[name] != "open") DrawToolTip(me);
}

}  // namespace game
