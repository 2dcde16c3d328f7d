// The store window: the stock of the shop NPC or merchant beside the player
// in three lists (class 1 items; class 2 items and potions; skins, poses and
// mounts), seven rows each. It is open exactly while the player is shopping,
// scrolls each list with the wheel and Page Up / Page Down, is dragged by its
// top band, and buys on a right click: the money goes down at once and the
// server is asked (PURCHASE_ITEM), or the chat says why not.
#include "chat/chat_log.h"
#include "inventory/inventory.h"
#include "inventory/item_slots.h"
#include "items/items.h"
#include "shops/shops.h"
#include "systems/game_code.h"
#include "text/formatting.h"
#include "text/words.h"
#include "windows/dragged_window.h"

namespace game {

GAME_VARS(gui, shopid, shop_start_1, shop_start_2, shop_start_3, resetcols, moving, shadow, shopping, col1, col2, col3,
          name, shop_desc, canuse, startx, starty, list1_sx, list1_sy, list2_sx, list2_sy, list3_sx, list3_sy, currency,
          i, i_1, i_2, i_3, li, lis, lip, lin, lic, canbuy1, canbuy2, canbuy3, gold, credits, buytimer);

namespace {

// The three lists side by side: the shop's list, the window's first shown
// entry, and the area (relative to the window's corner) over which the
// wheel and the page keys scroll it.
struct StockList {
  const Var& list;
  const Var& start;
  double scrollLeft, scrollRight;
};
const StockList kLists[] = {
    {col1, shop_start_1, 0, 177}, {col2, shop_start_2, 183, 360}, {col3, shop_start_3, 366, 543}};

// Rows shown at once; a list scrolls until its last five rows stand alone.
constexpr int kRowsShown = 7;
constexpr double kScrollEnd = 5;

// The shop beside the player (within 80 pixels); a merchant in reach wins
// over a shop NPC, and the last one found stays when none is.
void PickShop(Me me) {
  STEP_CALLER();
  const Value store = me[id];
  for (int32_t kind : {obj_shop, obj_merchant}) {
    GAME_WITH(kind) {
      if (distance_to_object(obj_player) < 80) of(store)[shopid] = me[id];
    }
  }
}

// Whether the window holds a shop that still exists (before the first shop
// came within reach it holds 0, which is no instance).
bool HasShop(Me me) { return is_instance(me[shopid]); }

// The shop's list, or undefined while the window holds no live shop.
Value ShopList(Me me, const Var& list) {
  if (!HasShop(me)) return Value();
  const Value held = of(me[shopid])[list];
  return ds_exists(held, ds_type_list) ? held : Value();
}

double ListSize(const Value& list) { return list.IsUndefined() ? 0 : ds_list_size(list).Real(); }

void ScrollLists(Me me) {
  const Value mx = window_mouse_get_x();
  const Value my = window_mouse_get_y();
  if (!(my > me[y] + 80 && my <= me[y] + 315)) return;
  for (const StockList& list : kLists) {
    if (!(mx > me[x] + list.scrollLeft && mx <= me[x] + list.scrollRight)) continue;
    const double last = ListSize(ShopList(me, list.list)) - kScrollEnd;
    if (mouse_wheel_up() && me[list.start] > 0) {
      me[list.start] -= 1;
    } else if (mouse_wheel_down() && me[list.start] < last) {
      me[list.start] += 1;
    }
    // Page Up stops at 1, where the wheel stops at 0.
    if (keyboard_check_pressed(vk_pageup) && me[list.start] > 1) {
      me[list.start] -= 1;
    } else if (keyboard_check_pressed(vk_pagedown) && me[list.start] < last) {
      me[list.start] += 1;
    }
  }
}

void Drag(Me me) {
  if (mouse_check_button_pressed(1)) {
    if (InBox(window_mouse_get_x(), window_mouse_get_y(), me[x], me[y], 540, 70)) me[moving] = 1;
  } else if (mouse_check_button_released(1)) {
    me[moving] = 0;
  }
  // The pointer holds the window 270 pixels in and 10 down.
  if (me[moving]) DragToPointer(me, 270, 543, 10, 403);
}

}  // namespace

GAME_EVENT(obj_store, Create, 0) {
  me[visible] = 0;
  me[gui] = "";
  me[shopid] = 0;
  for (const StockList& list : kLists) me[list.start] = 0;
  me[shadow] = make_colour_rgb(41, 111, 194);
  me[moving] = 0;
  me[resetcols] = 0;
}

GAME_EVENT(obj_store, Step, 1) { PickShop(me); }

GAME_EVENT(obj_store, Step, 0) {
  me[gui] = GuiSkinSuffix();
  if (of(obj_player)[shopping]) {
    // Every opening starts at the top of each list.
    if (me[resetcols]) {
      for (const StockList& list : kLists) me[list.start] = 0;
    }
    me[visible] = 1;
    me[resetcols] = 0;
  } else {
    me[visible] = 0;
    me[resetcols] = 1;
  }
  if (!me[visible]) return;
  ScrollLists(me);
  Drag(me);
}

// ---------------------------------------------------------------------------
// GUI draw: the stock, and the purchase on a right click

namespace {

// At "Zudir" prices are in credits; everywhere else in gold.
bool CreditShop(Me me) { return of(me[shopid])[name] == "Zudir"; }
const Var& Purse(Me me) { return CreditShop(me) ? credits : gold; }
// The player's money in the shop's currency; none before the server has
// said how much.
Value Money(Me me) {
  const Value money = of(obj_player)[Purse(me)];
  return money.IsNumber() ? money : Value(0);
}

// The chat's reasons are the money first, then the room.
void Purchase(Me me) {
  const auto player = of(obj_player);
  me[canbuy1] = 0;
  me[canbuy2] = 0;
  me[canbuy3] = 0;
  const Value price = real(me[lip]);
  if (Money(me) >= price) me[canbuy1] = 1;
  if (me[lic] == "1") {
    if (get_next_open_inventory_slot("i") > 0) me[canbuy2] = 1;
  } else if (me[lic] == "2") {
    if (get_next_open_inventory_slot("con") > 0) me[canbuy2] = 1;
  }
  if (player[buytimer] <= 0) me[canbuy3] = 1;
  if (me[lic] == "4") me[canbuy2] = 1;  // potions need no slot
  if (me[canbuy1] && me[canbuy2] && me[canbuy3]) {
    purchase_item(of(me[shopid])[name], me[lis]);
    player[Purse(me)] = Money(me) - price;
    return;
  }
  if (!me[canbuy1]) display_chat("Shopping", 5, "Cannot purchase item. Not enough gold or credits.");
  if (!me[canbuy2]) display_chat("Shopping", 5, "Cannot purchase item. No open inventory spaces.");
}

// One row: highlight and purchase under the pointer, the icon, the name and
// the price (dimmed while the player cannot pay it).
void DrawRow(Me me, const Value& list, const Value& sx, const Value& top, double right) {
  me[li] = ds_list_find_value(list, me[i]);
  me[lis] = get_word(me[li], 1, kColon);
  me[lip] = get_word(me[li], 2, kColon);
  me[lin] = get_item_info(me[lis], "name");
  me[lic] = get_item_info(me[lis], "class");
  const Value mx = window_mouse_get_x();
  const Value my = window_mouse_get_y();
  if (mx > sx - 2 && mx <= sx + right && my > top && my <= top + 40) {
    draw_set_colour(me[shadow]);
    draw_rectangle(sx - 2, top, sx + right, top + 42, false);
    draw_set_colour(0);
    if (mouse_check_button_pressed(2)) Purchase(me);
  }
  DrawSpriteIfAny(asset_get_index(me[lis]), 0, sx + 20, top + 20);
  draw_set_font(font_smallfont_8);
  draw_set_colour(0);
  draw_text_ext(sx + 45, top + 2, string(me[lin]), 10, 120);
  DrawSpriteIfAny(me[currency], 0, sx + 50, top + 35);
  draw_set_alpha(Money(me) < real(me[lip]) ? 0.4 : 1);
  draw_text(sx + 59, top + 27, string(format_commas(me[lip])));
  draw_set_alpha(1);
}

struct ShownList {
  const Var& list;
  const Var& start;
  const Var& counter;
  const Var& sx;
  const Var& sy;
  double rowRight;     // a row reaches sx + this
  double emptyCentre;  // "No items" is centred on x + this
};

void DrawList(Me me, const ShownList& shown) {
  const Value list = ShopList(me, shown.list);
  const double n = ListSize(list);
  if (n == 0) {
    draw_set_colour(0);
    draw_set_font(font_smallfont_10);
    draw_text(me[x] + shown.emptyCentre - string_width("No items") / 2, me[y] + 90, "No items");
    return;
  }
  for (me[i] = me[shown.start]; me[i] < me[shown.start] + kRowsShown && me[i] < n; me[i] += 1) {
    DrawRow(me, list, me[shown.sx], me[shown.sy] + 44 * me[shown.counter], shown.rowRight);
    me[shown.counter] += 1;
  }
}

// The title and description, each over a faint copy one pixel right and down.
void Shadowed(const Value& x0, const Value& y0, const Value& text) {
  draw_set_alpha(0.3);
  draw_text(x0 + 1, y0 + 1, text);
  draw_set_alpha(1);
  draw_text(x0, y0, text);
}

}  // namespace

GAME_EVENT(obj_store, Draw, 64) {
  if (!HasShop(me) || !(of(me[shopid])[canuse] > 0.5)) return;
  const auto shop = of(me[shopid]);
  me[startx] = me[x];
  me[starty] = me[y];
  DrawSpriteIfAny(SkinnedSprite("spr_shop_window", me[gui]), 0, me[x], me[y]);
  if (CreditShop(me)) {
    draw_sprite(spr_credit_icon_large, 0, me[startx] + 24, me[starty] + 24);
    me[currency] = spr_credit_icon_small;
  } else {
    draw_sprite(spr_shop_gold_large, 0, me[startx] + 24, me[starty] + 24);
    me[currency] = spr_shop_gold_small;
  }
  draw_set_font(font_smallfont_18);
  draw_set_colour(0);
  Shadowed(me[startx] + 44, me[starty] - 3, shop[name]);
  draw_set_font(font_smallfont_10);
  Shadowed(me[startx] + 45, me[starty] + 26, shop[shop_desc]);
  me[list1_sx] = me[startx] + 5;
  me[list1_sy] = me[starty] + 80;
  me[list2_sx] = me[startx] + 183;
  me[list2_sy] = me[starty] + 80;
  me[list3_sx] = me[startx] + 363;
  me[list3_sy] = me[starty] + 80;
  me[i_1] = 0;
  me[i_2] = 0;
  me[i_3] = 0;
  DrawList(me, {col1, shop_start_1, i_1, list1_sx, list1_sy, 173, 90});
  DrawList(me, {col2, shop_start_2, i_2, list2_sx, list2_sy, 176, 270});
  DrawList(me, {col3, shop_start_3, i_3, list3_sx, list3_sy, 173, 450});
}

}  // namespace game
