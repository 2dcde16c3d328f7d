// The prompt window lies 20 pixels from the bottom-right corner of the
// application surface, 220 pixels wide at least. "yesno" offers YES and NO,
// "input" a text box with a confirm button (OK, or CREATE for a new circle)
// and CANCEL, "cancelonly" CANCEL alone. A click stores the button's answer
// and performs the prompt's user event 0 at once. No key answers a prompt.
#include "hud/prompt.h"

#include "chat/chat_log.h"
#include "systems/game_code.h"
#include "windows/windows.h"

namespace game {

GAME_VARS(active, type, text, text_alt, auto_close, auto_timer, auto_action, answer, calling, input_text,
          extra_info_one, extra_info_two, typing, u_string, width, height, startx, starty, timer_bar_width,
          button_text_ok, color_background, color_button_background, color_button_hover, color_button_text,
          color_input_background, color_input_highlight, color_input_text);

GAME_SCRIPT(prompt) {
  const auto box = of(obj_prompt);
  if (box[active] > 0.5) {
    display_chat("", 0, "Already waiting for a response...");
    return 0;
  }
  close_gui();
  of(obj_client)[typing] = 0;
  of(obj_client)[u_string] = "";
  box[type] = args[0];
  box[text] = args[1];
  box[text_alt] = args[2];
  box[auto_close] = args[3];
  box[auto_timer] = real(args[4]) * 30;
  box[auto_action] = args[5];
  box[answer] = "";
  box[calling] = args[6];
  box[input_text] = "";
  box[extra_info_one] = args[7];
  box[extra_info_two] = args[8];
  me[keyboard_string] = "";
  box[active] = 1;
  return 0;
}

namespace {

// The window mouse over a rectangle: left and top edges in, right and bottom
// edges out, compared as script values.
bool PointerOver(const Value& left, const Value& top, const Value& right, const Value& bottom) {
  const Value mx = window_mouse_get_x(), my = window_mouse_get_y();
  return mx >= left && mx < right && my >= top && my < bottom;
}

// A line of the window: one colour on all four corners, no wrapping.
void Line(Me me, const Value& x, const Value& y, const Value& value, const Value& alpha) {
  const Value c = me[color_button_text];
  draw_text_ext_colour(x, y, string(value), 0, string_width(value), c, c, c, c, alpha);
}

// A line drawn with a faint shadow one pixel down and right.
void ShadowedLine(Me me, const Value& x, const Value& y, const Value& value) {
  Line(me, x + 1, y + 1, value, 0.25);
  Line(me, x, y, value, 1);
}

// One button: drawn, and answered when the left mouse button goes down over it.
void Button(Me me, const Value& left, const Value& right, const Value& centre, const Value& label, const Value& value) {
  const Value h = me[height];
  const Value top = me[starty] + h - 50, bottom = me[starty] + h - 10;
  const bool over = PointerOver(left, top, right, bottom);
  draw_set_colour(over ? me[color_button_hover] : me[color_button_background]);
  draw_roundrect_ext(left, top, right, bottom, 3, 3, false);
  draw_set_colour(me[color_button_text]);
  draw_roundrect_ext(left, top, right, bottom, 3, 3, true);
  draw_set_font(font_chat_large);
  const Value c = me[color_button_text];
  draw_text_ext_colour(centre - floor(string_width(label) / 2), me[starty] + h - 30 - floor(string_height(label) / 2),
                       label, 0, string_width(label), c, c, c, c, over ? 1 : 0.8);
  if (over && mouse_check_button_pressed(mb_left)) {
    me[answer] = value;
    event_user(0);
  }
}

// The text box of an "input" prompt, with the pointer's shape over it.
void TextBox(Me me, const Value& cx) {
  const Value y0 = me[starty] + string_height(me[text]) + 18;
  draw_set_colour(me[color_input_background]);
  draw_roundrect_ext(cx - 90, y0, cx + 90, y0 + 21, 2, 2, false);
  draw_set_colour(me[color_input_highlight]);
  draw_roundrect_ext(cx - 90, y0, cx + 90, y0 + 21, 2, 2, true);
  draw_set_colour(me[color_input_background]);
  draw_roundrect_ext(cx - 89, y0 + 1, cx + 90, y0 + 21, 2, 2, true);
  draw_set_colour(me[color_input_text]);
  draw_set_font(font_prompt_circlename);
  const Value y1 = me[starty] + string_height(me[text]) + 18;
  draw_text(cx - floor(string_width(me[input_text]) / 2), y1 - 2, string(me[input_text]));
  window_set_cursor(PointerOver(cx - 90, y1, cx + 90, y1 + 21) ? cr_beam : cr_arrow);
}

}  // namespace

GAME_SCRIPT(prompt_drawgui) {
  if (!(me[active] > 0.5)) return 0;
  draw_set_font(font_chat);
  me[width] = max(220, max(string_width(me[text]), string_width(me[text_alt])) + 40);
  // The kind is read once: a click clears the record, and the frame is
  // finished in the kind it began with.
  const Value kind = me[type];
  me[height] = kind == "input" ? 150 : 130;
  me[startx] = surface_get_width(me[application_surface]) - me[width] - 20;
  me[starty] = surface_get_height(me[application_surface]) - me[height] - 20;
  const Value sx = me[startx], sy = me[starty];
  draw_set_colour(me[color_background]);
  draw_roundrect_ext(sx, sy, sx + me[width], sy + me[height], 5, 5, false);
  draw_set_colour(me[color_button_text]);
  draw_roundrect_ext(sx, sy, sx + me[width], sy + me[height], 5, 5, true);

  const Value cx = sx + floor(me[width] / 2);
  if (kind == "yesno" || kind == "cancelonly") {
    ShadowedLine(me, cx - floor(string_width(me[text]) / 2), sy + 10, me[text]);
    draw_set_font(font_chat_medium);
    ShadowedLine(me, cx - floor(string_width(me[text_alt]) / 2), sy + floor(string_height(me[text_alt])) + 12,
                 me[text_alt]);
    if (kind == "yesno") {
      Button(me, cx - 100, cx - 10, cx - 55, "YES", 1);
      Button(me, cx + 10, cx + 100, cx + 55, "NO", 0);
    } else {
      Button(me, cx - 50, cx + 50, cx, "CANCEL", 0);
    }
  } else if (kind == "input") {
    draw_set_font(font_chat_medium);
    ShadowedLine(me, cx - floor(string_width(me[text]) / 2), sy + 10, me[text]);
    draw_set_font(font_chat);
    Line(me, cx - floor(string_width(me[text_alt]) / 2), sy + floor(string_height(me[text_alt])) + 45, me[text_alt],
         0.25);
    TextBox(me, cx);
    me[button_text_ok] = me[calling] == "circlecreate" ? "CREATE" : "OK";
    Button(me, cx - 100, cx - 10, cx - 55, me[button_text_ok], me[input_text]);
    Button(me, cx + 10, cx + 100, cx + 55, "CANCEL", 0);
  }
  if (me[auto_close] > 0.5) {
    draw_set_colour(c_red);
    draw_roundrect_ext(sx, sy + me[height] - 3, sx + me[timer_bar_width], sy + me[height], 5, 5, false);
  }
  return 0;
}

}  // namespace game
