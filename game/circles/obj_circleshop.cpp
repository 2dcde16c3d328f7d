// The circle shop window: three columns of the circle's purchases (server
// buffs, circle buffs, unlockables), each scrolled by the wheel or the page
// keys under the pointer, six rows at a time. A member of rank 2 or more
// buys buffs, any member unlockables, while the funds allow and nothing
// else is pending: a yes/no prompt first, whose yes sends the purchase and
// sets `waiting` until the server answers. The window also counts down the
// running server buff and shows the funds and the spawn-party fund.
#include <algorithm>

#include "circles/circle_shop.h"
#include "circles/circle_windows.h"
#include "circles/circles.h"
#include "hud/prompt.h"
#include "systems/game_code.h"
#include "text/formatting.h"
#include "text/text_drawing.h"
#include "text/words.h"

namespace game {

GAME_VARS(shop_start_1, shop_start_2, shop_start_3, shadow, circle_shop, waiting, active_server_buff,
          active_server_buff_timer, spawnparty_balance, spawnparty_trigger, startx, starty, s_l, c_l, u_l, sp_txt,
          csi_price, can_buy, cucheck, circle, circle_funds, circle_rank, circle_shop_1, circle_shop_2, circle_shop_3,
          circle_shop_1_price, circle_shop_2_price, circle_shop_3_price);

namespace {

constexpr int kRowsShown = 6;
constexpr double kShopRowHeight = 42;
constexpr double kPromptSeconds = 15;
constexpr double kWideName = 125;  // an unlockable's name wider than this takes the small font

enum class Goods { ServerBuffs, CircleBuffs, Unlockables };

// A column: its lists on the client, its scroll and row counter, what it
// asks, and where its parts lie (x relative to the window).
struct ShopColumn {
  Goods goods;
  const Var& entries;
  const Var& prices;
  const Var& start;
  const Var& rows;
  const char* prefix;
  const char* calling;
  double scroll_left, scroll_right;  // (left, right]
  double hover_left, hover_right;    // [left, right]
  double highlight_left, highlight_right;
  double name_x, price_x, icon_x;
  double status_right;  // where a running buff's time ends, 5 pixels short of it
};
const ShopColumn kShopColumns[] = {
    {Goods::ServerBuffs, circle_shop_1, circle_shop_1_price, shop_start_1, s_l, "Purchasing (Server) ", "circleshop1",
     0, 177, 0, 180, 2, 180, 10, 26, 16, 180},
    {Goods::CircleBuffs, circle_shop_2, circle_shop_2_price, shop_start_2, c_l, "Purchasing (Circle) ", "circleshop2",
     183, 360, 181, 359, 181, 359, 190, 206, 196, 360},
    {Goods::Unlockables, circle_shop_3, circle_shop_3_price, shop_start_3, u_l, "Purchasing (Circle) ", "circleshop3",
     366, 543, 360, 538, 360, 537, 409, 425, 415, 0},
};

// A list of the client's, or nothing when the client has none.
Value ClientList(const Var& list) {
  const Value id = of(obj_client)[list];
  return id.IsNumber() && ds_exists(id, ds_type_list) ? id : Value();
}

// One row of the wheel or one page key at a time, while the pointer is
// over the column; both may move it in one step. Page Up stops at 1.
void Scroll(Me me, const ShopColumn& column, const Value& px, const Value& py) {
  const Value dx = px - me[x], dy = py - me[y];
  if (!(dx > column.scroll_left && dx <= column.scroll_right && dy > 80 && dy <= 315)) return;
  const Value list = ClientList(column.entries);
  const Value size = list.IsUndefined() ? Value(0) : ds_list_size(list);
  if (mouse_wheel_up() && me[column.start] > 0) {
    me[column.start] -= 1;
  } else if (mouse_wheel_down() && me[column.start] < size - 2) {
    me[column.start] += 1;
  }
  if (keyboard_check_pressed(vk_pageup) && me[column.start] - 1 > 0) {
    me[column.start] -= 1;
  } else if (keyboard_check_pressed(vk_pagedown) && me[column.start] < size - 2) {
    me[column.start] += 1;
  }
}

bool MayBuy(Me me, const ShopColumn& column) {
  if (me[waiting] || !me[can_buy]) return false;
  if (column.goods == Goods::Unlockables) return !has_circle_unlockable(me[cucheck]);
  return of(obj_player)[circle_rank] >= 2;
}

// A time left, in lime with a black outline, ending 5 pixels short of `right`.
void TimeLeft(const Value& steps, const Value& right, const Value& top) {
  draw_set_colour(c_lime);
  const Value shown = string(format_time(steps));
  draw_text_outline(right - string_width(shown) - 5, top, shown, 0);
}

void DrawRow(Me me, const ShopColumn& column, const Value& list, const Value& prices, int index, const Value& px,
             const Value& py, bool pressed) {
  const Value sx = me[startx], sy = me[starty];
  const Value r = me[column.rows];
  const Value entry = ds_list_find_value(list, index);
  const Value name = circle_shop_item_info(entry);
  const bool unlockable = column.goods == Goods::Unlockables;
  if (unlockable) me[cucheck] = get_word(entry, 1, kGreater);
  me[csi_price] = real(ds_list_find_value(prices, index));
  const Value price = format_commas(me[csi_price]);

  me[can_buy] = 1;
  if (me[csi_price] > of(obj_player)[circle_funds]) me[can_buy] = 0;
  if (column.goods == Goods::ServerBuffs && me[active_server_buff] != 0) me[can_buy] = 0;
  if (column.goods == Goods::CircleBuffs && !circle_buff_allowed(entry)) me[can_buy] = 0;

  const Value dx = px - sx, dy = py - sy;
  if (dx >= column.hover_left && dx <= column.hover_right && dy >= 90 + kShopRowHeight * r &&
      dy <= 130 + kShopRowHeight * r) {
    draw_set_colour(me[shadow]);
    draw_rectangle(sx + column.highlight_left, sy + 88 + kShopRowHeight * r, sx + column.highlight_right,
                   sy + 132 + kShopRowHeight * r, false);
    if (pressed && MayBuy(me, column)) {
      prompt("yesno", column.prefix + name + " for " + price + " credits", "Are you sure?", 1, kPromptSeconds, 0,
             column.calling, entry, me[csi_price]);
    }
  }

  const Value height = string_height(name);  // in the column's font
  draw_set_colour(me[waiting] ? c_silver : c_black);
  if (unlockable && string_width(name) > kWideName) draw_set_font(font_smallfont_8);
  draw_text(sx + column.name_x, sy + 92 + kShopRowHeight * r, string(name));
  if (!me[can_buy]) draw_set_colour(c_maroon);
  if (unlockable) draw_set_font(font_smallfont_10);

  const Value line = sy + 90 + kShopRowHeight * r + height;
  const auto price_and_icon = [&] {
    draw_text(sx + column.price_x, line, price);
    draw_sprite(spr_credit_icon_small, 0, sx + column.icon_x, sy + 100 + kShopRowHeight * r + height);
  };
  switch (column.goods) {
    case Goods::ServerBuffs:
      price_and_icon();
      if (me[active_server_buff] == entry) TimeLeft(me[active_server_buff_timer], sx + column.status_right, line);
      break;
    case Goods::CircleBuffs: {
      price_and_icon();
      const Value left = get_circle_buff_timer(entry);
      if (left > 0) TimeLeft(left, sx + column.status_right, line);
      break;
    }
    case Goods::Unlockables:
      if (has_circle_unlockable(me[cucheck])) {
        draw_set_colour(c_lime);
        draw_text_outline(sx + column.name_x, line, "UNLOCKED", 0);
      } else {
        price_and_icon();
      }
      // The unlockable's own picture, when its key names one.
      const Value icon = asset_get_index(string(me[cucheck]));
      if (icon >= 0 && sprite_exists(icon)) draw_sprite(icon, 0, sx + 382, sy + 110 + kShopRowHeight * r);
      break;
  }
}

// At most six rows from the column's start index.
void DrawColumn(Me me, const ShopColumn& column, const Value& px, const Value& py, bool pressed) {
  const Value list = ClientList(column.entries), prices = ClientList(column.prices);
  if (list.IsUndefined() || prices.IsUndefined()) return;
  const int size = ds_list_size(list).Int();
  const int first = std::max(0, me[column.start].Int());
  const int last = std::min(first + kRowsShown, size);
  for (int i = first; i < last; ++i) {
    DrawRow(me, column, list, prices, i, px, py, pressed);
    me[column.rows] += 1;
  }
}

}  // namespace

GAME_EVENT(obj_circleshop, Create, 0) {
  StartCircleWindow();
  for (const ShopColumn& column : kShopColumns) me[column.start] = 0;
  me[shadow] = make_colour_rgb(41, 111, 194);
  init_circle_shop(global[circle_shop]);
  SetEach(me, {{waiting, 0},
               {active_server_buff, 0},
               {active_server_buff_timer, 0},
               {spawnparty_balance, 0},
               {spawnparty_trigger, 0}});
}

GAME_EVENT(obj_circleshop, Step, 0) {
  if (me[visible]) {
    const Value px = window_mouse_get_x(), py = window_mouse_get_y();
    for (const ShopColumn& column : kShopColumns) Scroll(me, column, px, py);
    DragCircleWindow(540, 543);
  }
  // The server's buff runs out whether the window is shown or not.
  if (me[active_server_buff_timer] > 0) {
    me[active_server_buff_timer] -= 1;
  } else {
    me[active_server_buff] = 0;
  }
}

GAME_EVENT(obj_circleshop, Draw, 64) {
  if (!me[visible]) return;
  me[startx] = me[x];
  me[starty] = me[y];
  const Value sx = me[startx], sy = me[starty];
  draw_sprite(spr_iwheel_circle_shop, 0, sx, sy);
  draw_set_font(font_smallfont_18);
  ShadowedText(sx + 6, sy + 6, string(of(obj_player)[circle]), c_black);

  draw_set_font(font_smallfont_10);
  for (const ShopColumn& column : kShopColumns) me[column.rows] = 0;
  const Value px = window_mouse_get_x(), py = window_mouse_get_y();
  const bool pressed = mouse_check_button_pressed(mb_left).Bool();
  for (const ShopColumn& column : kShopColumns) DrawColumn(me, column, px, py, pressed);

  draw_sprite_ext(spr_credit_icon_large, 0, sx + 21, sy + 377, 1, 1, 0, c_white, 1);
  draw_set_colour(c_black);
  draw_set_font(font_circlefunds);
  draw_text(sx + 40, sy + 366, format_commas(of(obj_player)[circle_funds]));
  me[sp_txt] = "Spawn Party Fund: " + format_commas(string(me[spawnparty_balance])) + "/" +
               format_commas(string(me[spawnparty_trigger]));
  draw_text(sx + 540 - string_width(me[sp_txt]) - 10, sy + 366, me[sp_txt]);
}

}  // namespace game
