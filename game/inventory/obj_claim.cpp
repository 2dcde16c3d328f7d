// The item claim window: the claims the server holds for the player (the
// global `claims`, a row each: sender, subject, message, items, two
// amounts, claim id), five rows at a time. A press on a row selects it; the
// claim button takes it with CLAIM_ITEM, unless the equipment tab is full.
// The server's next claim list ends the wait for the answer.
#include "chat/chat_log.h"
#include "inventory/inventory.h"
#include "inventory/item_slots.h"
#include "items/items.h"
#include "systems/game_code.h"
#include "systems/messages.h"
#include "text/formatting.h"
#include "text/text_drawing.h"
#include "text/words.h"
#include "windows/gui_windows.h"

namespace game {

GAME_VARS(moving, claim_start, shadow, selected_color, selected, clicked, claiming, claiming_steps, gui, buff, newx,
          newy, cc, i, c, cci, claim_items, claims);

namespace {

enum Column { kSender = 0, kSubject, kMessage, kItems, kFirstAmount, kSecondAmount, kClaimId };

// Steps to wait for the server's new claim list before the button comes
// back anyway.
constexpr double kMostClaimWait = 300;

double ClaimCount() { return array_height_2d(global[claims]).Real(); }

// A cell of the claim list; the empty text past the list or a short row.
Value Cell(const Value& row, int column) {
  const Value list = global[claims];
  if (!(row >= 0 && row < ClaimCount())) return "";
  if (!(array_length_2d(list, row) > column)) return "";
  return list.at(row.Int(), column);
}

bool Listed(const Value& row) { return string_length(string(Cell(row, kClaimId))) > 0; }

// A selection the claim list no longer holds (a shorter list arrived) is
// none.
void DropLostSelection(Me me) {
  if (me[selected] > -1 && !(me[selected] < ClaimCount())) me[selected] = -1;
}

// The pointer relative to the window's corner.
struct Pointer {
  Value dx, dy;
};
Pointer PointerIn(Me me) { return {window_mouse_get_x() - me[x], window_mouse_get_y() - me[y]}; }

bool OnClaimButton(const Pointer& p) { return p.dx > 0 && p.dx <= 123 && p.dy > 166 && p.dy <= 194; }

void DragStartOrEnd(Me me, const Pointer& p) {
  if (mouse_check_button_pressed(mb_left)) {
    const bool onTitle = p.dx > 0 && p.dx < 365 && p.dy > 0 && p.dy < 16;
    if (onTitle && me[moving] == 0 && !WindowsLocked()) {
      me[moving] = 1;
      BringToFront(me, obj_claim);
    }
  } else if (mouse_check_button_released(mb_left) && me[moving]) {
    me[moving] = 0;
  }
}

void ClaimSelected(Me me) {
  if (!(get_next_open_inventory_slot("i") > 0)) {
    display_chat("Item Claim", 5, "Can't claim items with a full inventory. (Equipment tab)");
    return;
  }
  Outgoing request(to_server::CLAIM_ITEM);
  me[buff] = request.buffer();
  request.str(Cell(me[selected], kClaimId));
  request.send();
  SetEach(me, {{claiming, 1}, {claiming_steps, 0}, {claim_start, 0}, {selected, -1}});
}

void ClaimButton(Me me, const Pointer& p) {
  if (!(OnClaimButton(p) && me[selected] > -1 && !me[claiming])) {
    me[clicked] = 0;
    return;
  }
  me[clicked] = mouse_check_button(mb_left) ? 1 : 0;
  if (mouse_check_button_released(mb_left)) ClaimSelected(me);
}

void Scroll(Me me, const Pointer& p) {
  if (!(p.dx > 0 && p.dx <= 369 && p.dy > 0 && p.dy <= 195)) return;
  const double last = ClaimCount() - 1;
  if (mouse_wheel_up() && me[claim_start] >= 1) {
    me[claim_start] -= 1;
  } else if (mouse_wheel_down() && me[claim_start] < last) {
    me[claim_start] += 1;
  }
  if (keyboard_check_pressed(vk_pageup) && me[claim_start] >= 1) {
    me[claim_start] -= 1;
  } else if (keyboard_check_pressed(vk_pagedown) && me[claim_start] < last) {
    me[claim_start] += 1;
  }
}

// The wait for the server's answer ends after a while without one, so a
// lost answer does not take the button away for good.
void CountClaimWait(Me me) {
  if (!me[claiming]) return;
  me[claiming_steps] += 1;
  if (me[claiming_steps] >= kMostClaimWait) {
    show_debug_message("Item claim: no new claim list after " + string(kMostClaimWait) + " steps");
    me[claiming] = 0;
  }
}

}  // namespace

GAME_EVENT(obj_claim, Create, 0) {
  SetEach(me, {{visible, 0}, {depth, -9998}, {moving, 0}, {claim_start, 0}});
  me[shadow] = make_colour_rgb(41, 111, 194);
  me[selected_color] = make_colour_rgb(30, 80, 140);
  SetEach(me, {{selected, -1}, {clicked, 0}, {claiming, 0}, {claiming_steps, 0}});
}

GAME_EVENT(obj_claim, Step, 0) {
  CountClaimWait(me);
  if (!me[visible]) return;
  me[gui] = GuiSkinSuffix();
  DropLostSelection(me);
  const Pointer p = PointerIn(me);
  DragStartOrEnd(me, p);
  ClaimButton(me, p);
  if (whole(me[moving]) > 0 && HoldsTheGrab(obj_claim)) {
    // The pointer holds the window 61 pixels in and 10 down, inside view 0.
    me[newx] = clamp(window_mouse_get_x() - 61, 3, me[view_wview][0] - 372);
    me[newy] = clamp(window_mouse_get_y() - 10, 20, me[view_hview][0] - 198);
    me[x] = me[newx];
    me[y] = me[newy];
  }
  Scroll(me, PointerIn(me));
}

// ---------------------------------------------------------------------------
// GUI draw

namespace {

Value Skinned(Me me, const char* base) { return SkinnedSprite(base, me[gui]); }

void DrawRowBox(Me me, const Value& colour) {
  draw_set_colour(colour);
  draw_rectangle(me[x] + 2, me[y] + 19 + 29 * me[cc], me[x] + 120, me[y] + 47 + 29 * me[cc], false);
}

// Up to five rows from `claim_start`; rows with no claim id take no place.
void DrawList(Me me, const Pointer& p) {
  me[cc] = 0;
  const Value end = min(ClaimCount(), me[claim_start] + 5);
  for (me[i] = me[claim_start]; me[i] < end; me[i] += 1) {
    if (!Listed(me[i])) continue;
    const Value top = 29 * me[cc];
    if (p.dx > 1 && p.dx <= 120 && p.dy > 20 + top && p.dy <= 45 + top) {
      if (mouse_check_button_pressed(mb_left)) me[selected] = me[i];
      DrawRowBox(me, me[i] == me[selected] ? me[selected_color] : me[shadow]);
    }
    if (me[i] == me[selected]) DrawRowBox(me, me[selected_color]);
    draw_set_colour(16777215);
    draw_set_font(font_smallfont_10);
    draw_text_outline(me[x] + 5, me[y] + 25 + top, Cell(me[i], kSender), me[selected_color]);
    me[cc] += 1;
  }
}

// The items in their boxes, 40 pixels apart (past the sixth they run on
// beyond the window). The entries are cut in one pass, and drawing stops at
// the view's right edge: a server's list of thousands costs no more than
// what can be seen.
void DrawItems(Me me, const Value& items) {
  me[claim_items] = string_count(";", items);
  const Fields entries(items, kSemicolon);
  const Value edge = me[view_wview][0];
  for (me[c] = 1; me[c] <= me[claim_items] && me[x] + 105 + 40 * me[c] - 20 < edge; me[c] += 1) {
    me[cci] = entries(me[c]);
    const Value key = get_word(me[cci], 1, kColon);
    DrawSpriteIfAny(asset_get_index(key), 0, me[x] + 105 + 40 * me[c], me[y] + 155);
    if (get_item_info(key, "stacks") == "1") {
      const Value number = string(get_word(me[cci], 2, kColon));
      draw_set_colour(me[shadow]);
      draw_text(me[x] + 89 + 40 * me[c], me[y] + 161, number);
      draw_set_colour(16777215);
      draw_text(me[x] + 89 + 40 * me[c], me[y] + 160, number);
    }
  }
}

void DrawDetails(Me me) {
  const Value row = me[selected];
  if (!me[claiming]) {
    DrawSpriteIfAny(Skinned(me, me[clicked] ? "spr_claim_rec_press" : "spr_claim_rec_nopress"), 0, me[x], me[y] + 166);
  }
  draw_set_colour(16777215);
  draw_set_font(font_smallfont_10);
  draw_text(me[x] + 136, me[y] + 18, "From: " + string(Cell(row, kSender)));
  draw_text(me[x] + 136, me[y] + 32, "Subject: " + string(Cell(row, kSubject)));
  draw_set_font(font_smallfont_8);
  draw_set_colour(0);
  draw_text_ext(me[x] + 145, me[y] + 60, string(Cell(row, kMessage)), 14, 200);
  DrawItems(me, Cell(row, kItems));
  draw_set_colour(0);
  draw_text(me[x] + 146, me[y] + 178, format_commas(Cell(row, kFirstAmount)));
  draw_text(me[x] + 268, me[y] + 178, format_commas(Cell(row, kSecondAmount)));
}

}  // namespace

GAME_EVENT(obj_claim, Draw, 64) {
  DropLostSelection(me);
  DrawSpriteIfAny(Skinned(me, "spr_claimsmenu"), -1, me[x], me[y]);
  draw_set_font(font_smallfont_8);
  draw_set_colour(me[shadow]);
  draw_text(me[x] + 20, me[y] + 1, "ITEM CLAIM");
  draw_set_colour(16777215);
  draw_text(me[x] + 21, me[y] + 1, "ITEM CLAIM");
  DrawList(me, PointerIn(me));
  if (me[selected] > -1 && Listed(me[selected])) DrawDetails(me);
}

}  // namespace game
