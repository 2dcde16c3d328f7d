// The circle window: the player's circle with its members in three columns
// by rank, its funds, and the ways into the circle shop and the weekly
// competition. A royal promotes, demotes and kicks elites and trainees, an
// elite promotes trainees, everyone may leave; each after a yes/no prompt,
// whose answer sends the circle action. The window changes no membership
// itself: the server's roster refills its lists.
#include <span>

#include "chat/name_lists.h"
#include "circles/circle_requests.h"
#include "circles/circle_windows.h"
#include "circles/circles.h"
#include "hud/prompt.h"
#include "systems/game_code.h"
#include "text/formatting.h"
#include "text/words.h"

namespace game {

GAME_VARS(allowed, royal, elite, trainee, list_selection, list_rank, shadow, bottom_left_text, startx, starty, circle,
          circle_rank, circle_funds, character);

namespace {

constexpr double kRowTop = 92, kMemberRowHeight = 42;

// A promote or demote arrow of a selected member's row.
struct Arrow {
  int sprite;
  double box_left;  // the box is 20 pixels wide
  const char* action;
};
constexpr Arrow kEliteArrows[] = {{spr_iwheel_circle_leftarrow, 190, "promote"},
                                  {spr_iwheel_circle_rightarrow, 330, "demote"}};
constexpr Arrow kTraineeArrows[] = {{spr_iwheel_circle_leftarrow, 370, "promote"}};

// A rank's column: where its rows take the pointer, their highlight, where
// their names are centred, and the arrows a player above `arrows_above`
// gets on them.
struct Column {
  const Var& list;
  double rank;
  double box_left, box_right;
  double highlight_left, highlight_right;
  double shadow_centre, text_centre;
  std::span<const Arrow> arrows;
  double arrows_above;
};
const Column kColumns[] = {
    {royal, 3, 2, 179, 2, 179, 92, 90, {}, 3},
    {elite, 2, 180, 360, 182, 358, 272, 270, kEliteArrows, 2},
    {trainee, 1, 362, 536, 362, 536, 452, 450, kTraineeArrows, 1},
};

// The prompts of the window's actions: the question, its calling key, and
// whom it names.
struct Question {
  const char* action;
  const char* before;
  const char* after;
  const char* calling;
};
constexpr Question kQuestions[] = {
    {"promote", "Promoting ", ".", "circlepromote"},
    {"demote", "Demoting ", ".", "circledemote"},
    {"kick", "Kicking ", " from circle.", "circlekick"},
    {"leave", "Leaving ", ".", "circleleave"},
};

struct Pointer {
  Value x, y;
  bool pressed;
  // In the box [left, right) x [top, bottom).
  bool In(const Value& left, const Value& top, const Value& right, const Value& bottom) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
};

void Ask(std::string_view action, const Value& subject) {
  for (const Question& q : kQuestions) {
    if (action != q.action) continue;
    const Value named = string(subject);
    prompt("yesno", q.before + named + q.after, "Are you sure?", 0, 0, 0, q.calling, named, 0);
  }
}

// The arrows inside the hovered row of the selected member: the one under
// the pointer alone and larger, a press on it asking; else all of them.
void DrawArrows(Me me, const Column& column, const Value& top, const Pointer& pointer) {
  if (column.arrows.empty() || !(of(obj_player)[circle_rank] > column.arrows_above)) return;
  const auto draw = [&](const Arrow& a, double scale) {
    draw_sprite_ext(a.sprite, 0, me[startx] + a.box_left + 10, top + 20, scale, scale, 0, c_white, 1);
  };
  for (const Arrow& a : column.arrows) {
    if (!pointer.In(me[startx] + a.box_left, top + 12, me[startx] + a.box_left + 20, top + 27)) continue;
    draw(a, 1.2);
    if (pointer.pressed) Ask(a.action, me[list_selection]);
    return;
  }
  for (const Arrow& a : column.arrows) draw(a, 1);
}

// One column's rows. Rows below the bottom of the GUI layer are never seen
// nor pointed at: a roster of thousands stops there.
void DrawMemberColumn(Me me, const Column& column, const Pointer& pointer) {
  const Value list = me[column.list];
  if (!list.IsNumber() || !ds_exists(list, ds_type_list)) return;
  const double bottom = display_get_gui_height().Real();
  const int rows = ds_list_size(list).Int();
  const Value own = of(obj_player)[character];
  for (int i = 0; i < rows; ++i) {
    const Value top = me[starty] + kRowTop + kMemberRowHeight * i;
    if (top > bottom) break;
    const Value entry = ds_list_find_value(list, i);
    const bool hovered = entry != "" && pointer.In(me[startx] + column.box_left, top, me[startx] + column.box_right,
                                                   top + kMemberRowHeight);
    if (hovered) {
      if (pointer.pressed) {
        me[list_selection] = entry;
        me[list_rank] = column.rank;
      }
      draw_set_colour(me[shadow]);
      draw_set_alpha(1);
      draw_rectangle(me[startx] + column.highlight_left, top - 4, me[startx] + column.highlight_right,
                     top + kMemberRowHeight, false);
      if (same_name_ignoring_case(me[list_selection], entry)) DrawArrows(me, column, top, pointer);
    }
    // A member no one here plays, other than the player, is silver.
    const bool away = get_instance_from_character(entry) == "--" && !same_name_ignoring_case(entry, own);
    const double shift = column.shadow_centre - column.text_centre;
    ShadowedText(me[startx] + column.text_centre - string_width(entry) / 2, top + 3, entry, away ? c_silver : c_white,
                 shift, shift);
  }
}

// Bottom right: kick for a royal who selected an elite or a trainee, leave
// for a member who selected himself.
void DrawKickOrLeave(Me me, const Pointer& pointer) {
  const auto player = of(obj_player);
  const Value selected = me[list_selection];
  const bool self_selected = same_name_ignoring_case(selected, player[character]);
  const bool kick = selected != "" && player[circle_rank] > 2 && me[list_rank] < 3 && !self_selected;
  if (!kick && !self_selected) return;
  const int sprite = kick ? spr_iwheel_circle_kick : spr_iwheel_circle_leave;
  const Value sx = me[startx], sy = me[starty];
  if (!pointer.In(sx + 510, sy + 370, sx + 530, sy + 390)) {
    draw_sprite_ext(sprite, 0, sx + 520, sy + 380, 0.5, 0.5, 0, c_white, 1);
    return;
  }
  draw_sprite_ext(sprite, 0, sx + 520, sy + 380, 0.65, 0.65, 0, c_white, 1);
  draw_set_font(font_circlefunds);
  const Value caption = kick ? "Kick " + string(selected) : "Leave " + string(player[circle]);
  const Value width = string_width(caption);
  draw_set_alpha(0.3);
  draw_set_colour(c_black);
  draw_text(sx + 506 - width, sy + 369, caption);
  draw_set_alpha(1);
  draw_set_colour(c_white);
  draw_text(sx + 504 - width, sy + 367, caption);
  if (pointer.pressed) {
    if (kick) {
      Ask("kick", selected);
    } else {
      Ask("leave", player[circle]);
    }
  }
}

// Each shortcut hides this window, shows the other and asks the server for
// what the other shows.
void OpenFromCircle(Me me, int window, const Script& request) {
  me[visible] = 0;
  if (instance_number(window) > 0) of(window)[visible] = 1;
  request();
}

// Bottom left: the circle shop, with the funds beside it (the label drawn
// at the top of the next frame).
void DrawShopButton(Me me, const Pointer& pointer) {
  const Value sx = me[startx], sy = me[starty];
  const bool over = pointer.In(sx + 12, sy + 368, sx + 30, sy + 386);
  const double scale = over ? 1.2 : 1;
  draw_sprite_ext(spr_credit_icon_large, 0, sx + 21, sy + 377, scale, scale, 0, c_white, 1);
  if (!over) {
    me[bottom_left_text] = format_commas(of(obj_player)[circle_funds]);
    return;
  }
  me[bottom_left_text] = "Circle Shop";
  if (pointer.pressed) OpenFromCircle(me, obj_circleshop, request_circle_buff_times);
}

// Top right: the weekly competition.
void DrawCompetitionButton(Me me, const Pointer& pointer) {
  const Value sx = me[startx], sy = me[starty];
  const bool over = pointer.In(sx + 500, sy, sx + 540, sy + 40);
  const double scale = over ? 1.2 : 1;
  draw_sprite_ext(spr_iwheel_circle_compicon, 0, sx + 517, sy + 23, scale, scale, 0, c_white, 1);
  if (over && pointer.pressed) OpenFromCircle(me, obj_circlecomp, request_circle_comp_data);
}

}  // namespace

GAME_EVENT(obj_mycircle, Create, 0) {
  StartCircleWindow();
  me[allowed] = 0;
  me[royal] = ds_list_create();
  me[elite] = ds_list_create();
  me[trainee] = ds_list_create();
  me[list_selection] = "";
  me[list_rank] = 0;
  me[shadow] = make_colour_rgb(41, 111, 194);
  me[bottom_left_text] = "";
  me[startx] = me[x];
  me[starty] = me[y];
}

GAME_EVENT(obj_mycircle, Step, 0) {
  me[allowed] = InCircle() ? 1 : 0;
  if (!me[allowed]) me[visible] = 0;
  if (me[visible]) {
    DragCircleWindow(500, 543);
  } else {
    me[list_selection] = "";
  }
}

GAME_EVENT(obj_mycircle, Draw, 64) {
  if (!me[allowed] || !me[visible]) return;
  me[startx] = me[x];
  me[starty] = me[y];
  const Value sx = me[startx], sy = me[starty];
  draw_sprite(spr_iwheel_circle_ui, 0, sx, sy);
  draw_set_font(font_smallfont_18);
  ShadowedText(sx + 6, sy + 6, of(obj_player)[circle], c_black);
  draw_set_font(font_circlefunds);
  draw_text(sx + 40, sy + 366, me[bottom_left_text]);

  const Pointer pointer{window_mouse_get_x(), window_mouse_get_y(), mouse_check_button_pressed(mb_left).Bool()};
  draw_set_font(font_circle_roster);
  for (const Column& column : kColumns) DrawMemberColumn(me, column, pointer);
  DrawKickOrLeave(me, pointer);
  DrawShopButton(me, pointer);
  DrawCompetitionButton(me, pointer);
}

// The rank lists are the window's: they go with it.
GAME_EVENT(obj_mycircle, CleanUp, 0) {
  for (const Var* list : {&royal, &elite, &trainee}) {
    const Value id = me[*list];
    if (id.IsNumber() && ds_exists(id, ds_type_list)) ds_list_destroy(id);
  }
}

}  // namespace game
