// The hybrid boost window: the fifteen hybrid ability buttons (its own
// instances of obj_hybrid_button), and for the hybrid selected among them
// each side's stat, gauge and percentage with a boost button under it. A
// boost spends a boost item: the window asks the server (BOOST_HYBRID) and
// waits, its boost buttons gone, until the answer sets the new levels. The
// boost items held are shown beside the second row of buttons.
#include "abilities/abilities.h"
#include "events/event_requests.h"
#include "systems/game_code.h"
#include "text/text_drawing.h"
#include "windows/dragged_window.h"

namespace game {

GAME_VARS(moving, number, ready);
GAME_VAR_AS(hybrid_selected, "_selected");
GAME_VAR_AS(left_type, "_left_type");
GAME_VAR_AS(right_type, "_right_type");
GAME_VAR_AS(left_value, "_left_value");
GAME_VAR_AS(right_value, "_right_value");
GAME_VAR_AS(left_inum, "_left_inum");
GAME_VAR_AS(right_inum, "_right_inum");
GAME_VAR_AS(left_boost_hover, "_left_boost_hover");
GAME_VAR_AS(right_boost_hover, "_right_boost_hover");
GAME_VAR_AS(wait_, "_wait");
GAME_VAR_AS(wait_steps, "_wait_steps");
GAME_VAR_AS(left_color_text, "_left_color_text");
GAME_VAR_AS(right_color_text, "_right_color_text");
GAME_VAR_AS(left_color_outline, "_left_color_outline");
GAME_VAR_AS(right_color_outline, "_right_color_outline");
GAME_VAR_AS(left_ptext, "_left_ptext");
GAME_VAR_AS(right_ptext, "_right_ptext");

namespace {

// A side of the selected hybrid: its variables, the centre of its column
// (x + this), the left end of its boost button's pointer box and its width,
// and the side number the server knows.
struct Side {
  const Var& type;
  const Var& value;
  const Var& inum;
  const Var& hover;
  const Var& textColour;
  const Var& outlineColour;
  const Var& percentText;
  double centre;
  double boostLeft, boostWidth;
  int number;
};
const Side kLeft{
    left_type, left_value, left_inum, left_boost_hover, left_color_text, left_color_outline, left_ptext, 118,
    79,        79,         0};
const Side kRight{
    right_type, right_value, right_inum, right_boost_hover, right_color_text, right_color_outline, right_ptext, 351,
    312,        78,          1};

constexpr double kTopLevel = 120;
// Steps to wait for the server's answer to a boost before the boost
// buttons come back anyway.
constexpr double kMostBoostWait = 300;

bool Selected(Me me) { return !(me[hybrid_selected].get().IsNumber() && me[hybrid_selected] == 0); }
bool Waiting(Me me) { return bool(me[wait_]); }

bool BoostAvailable(Me me, const Side& side) {
  return me[side.value] < kTopLevel && !Waiting(me) && booshy_count() > 0;
}

// The boost button: highlighted under the pointer while a boost may be
// asked for; the release of the left button over it asks.
void BoostButton(Me me, const Side& side) {
  const Value mx = window_mouse_get_x();
  const Value my = window_mouse_get_y();
  const bool over = mx > me[x] + side.boostLeft && mx < me[x] + side.boostLeft + side.boostWidth && my > me[y] + 294 &&
                    my < me[y] + 314 && !Waiting(me) && booshy_count() > 0;
  if (!over) {
    me[side.hover] = 0;
    return;
  }
  me[side.hover] = 1;
  if (mouse_check_button_released(mb_left) && me[side.value] < kTopLevel) {
    boost_hybrid(me[hybrid_selected], side.number);
    me[wait_] = 1;
    me[wait_steps] = 0;
  }
}

// A lost answer does not keep the window waiting for good.
void CountBoostWait(Me me) {
  if (!Waiting(me)) return;
  me[wait_steps] += 1;
  if (me[wait_steps] >= kMostBoostWait) {
    show_debug_message("Hybrid boost: no answer after " + string(kMostBoostWait) + " steps");
    me[wait_] = 0;
  }
}

}  // namespace

GAME_EVENT(obj_hybrid, Create, 0) {
  me[moving] = 0;
  me[visible] = false;
  for (int i = 1; i <= 15; ++i) {
    const Value button = instance_create(0, 0, obj_hybrid_button);
    of(button)[number] = i;
    of(button)[ready] = 1;
  }
  me[hybrid_selected] = 0;
  me[left_type] = "";
  me[right_type] = "";
  for (const Var* v : {&left_value, &right_value, &left_inum, &right_inum, &left_boost_hover, &right_boost_hover,
                       &wait_, &wait_steps}) {
    me[*v] = 0;
  }
}

GAME_EVENT(obj_hybrid, Step, 0) {
  CountBoostWait(me);
  if (!me[visible]) return;
  const Value mx = window_mouse_get_x();
  const Value my = window_mouse_get_y();
  if (InBox(mx, my, me[x], me[y], 469, 35) && mouse_check_button_pressed(mb_left) && !me[moving]) me[moving] = 1;
  if (mouse_check_button_released(mb_left) && me[moving]) me[moving] = 0;
  // The pointer holds the window by the middle of its title strip.
  if (me[moving]) DragToPointer(me, 234, 472, 18, 323);
  if (!Selected(me)) return;
  me[left_inum] = me[left_value] / 5 - 10;
  me[right_inum] = me[right_value] / 5 - 10;
  BoostButton(me, kLeft);
  BoostButton(me, kRight);
}

// ---------------------------------------------------------------------------
// GUI draw

namespace {

// A side's percentage outline by its band; every band's text is white. A
// level above the top (only the server can make one) takes the top band.
void PickColours(Me me, const Side& side) {
  const Value v = me[side.value];
  if (!v.IsNumber()) return;
  int red = 116, green = 29, blue = 178;
  if (v < 80) {
    red = 248, green = 165, blue = 5;
  } else if (v < 100) {
    red = 255, green = 36, blue = 0;
  } else if (v < kTopLevel) {
    red = 236, green = 61, blue = 189;
  }
  me[side.textColour] = make_colour_rgb(255, 255, 255);
  me[side.outlineColour] = make_colour_rgb(red, green, blue);
}

void DrawPercent(Me me, const Side& side) {
  PickColours(me, side);
  draw_set_font(font_screen_message_small);
  draw_set_colour(me[side.textColour]);
  me[side.percentText] = string(me[side.value]) + "%";
  // The left percentage ends left of its gauge, the right one starts right
  // of its gauge; both rise 5 pixels a gauge step.
  const Value at = side.number == 0 ? me[x] + 83 - string_width(me[side.percentText]) : me[x] + 386;
  draw_text_outline_bold(at, me[y] + 205 - me[side.inum] * 5, me[side.percentText], me[side.outlineColour]);
}

}  // namespace

GAME_EVENT(obj_hybrid, Draw, 64) {
  draw_sprite(spr_hybridmenu, 0, me[x], me[y]);
  draw_sprite_ext(spr_booshy_1_small, 0, me[x] + 420, me[y] + 100, 1, 1, 0, 16777215, 1);
  draw_set_font(font_chat);
  draw_set_colour(0);
  draw_text(me[x] + 433, me[y] + 91, "x" + string(booshy_count()));
  if (!Selected(me)) return;
  for (const Side* side : {&kLeft, &kRight}) {
    draw_sprite_ext(spr_hybrid_progress, whole(me[side->inum]), me[x] + side->centre, me[y] + 190, 1, 1, 0, 16777215,
                    1);
  }
  DrawPercent(me, kLeft);
  DrawPercent(me, kRight);
  for (const Side* side : {&kLeft, &kRight}) {
    if (BoostAvailable(me, *side)) {
      draw_sprite_ext(spr_hybrid_boost, whole(me[side->hover]), me[x] + side->centre, me[y] + 304, 1, 1, 0, 16777215,
                      1);
    }
  }
  draw_set_font(font_screen_message_small);
  draw_set_colour(16777215);
  for (const Side* side : {&kLeft, &kRight}) {
    const Value label = string(me[side->type]);
    draw_text_outline_bold(me[x] + side->centre - floor(string_width(label) / 2), me[y] + 246, label,
                           make_colour_rgb(128, 0, 0));
  }
}

}  // namespace game
