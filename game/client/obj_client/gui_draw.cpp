// What the client draws over the world on the GUI layer: the message rate
// and frame rate readouts, the chat (chat_box.cpp), the staff tools'
// previews at the mouse, the control-key hint, the platform banner, the
// centred screen message and the combo banner; before the connection is up,
// only a connection-test readout while F12 is held, and the chat once the
// client has said the session ends or has not started. The GUI end event draws
// the long-eye overlay and hands the camera back when it ends.
#include "client.h"
#include "items/item_table.h"
#include "monsters/monster_table.h"
#include "systems/game_code.h"
#include "text/text_drawing.h"
#include "windows/windows.h"

namespace game {

GAME_VARS(connected, status, showrealfps, _packet_numsec, typing, showchat, gui_display, chat, mod_spawn,
          mod_spawn_fool, mod_move, mod_moveplayer, imgx, mpn, mpx, mpy, ctrltext, ctrlwidth, placing_platform,
          screen_message, screen_message_color, screen_message_line1, screen_message_line2, combos_display,
          combos_skill, combos_combo, combo_display_color, combo_alpha, showthisevent, info_190, info_191, info_192,
          info_193, info_194, info_195, info_196, info_197, info_end, longeye, timesincelast, world_wait);
GAME_VAR_AS(pps, "__pps");

namespace {

constexpr double kGhostAlpha = 0.35;

// A line centred on the window over a black copy `drop` pixels right and
// below.
void ShadowedLine(const Value& text, double y, const Value& colour, int drop) {
  const Value left = window_get_width() / 2 - string_width(text) / 2;
  draw_set_colour(c_black);
  draw_text(left + drop, y + drop, text);
  draw_set_colour(colour);
  draw_text(left, y, text);
}

// The two lines of a banner: a large one and, when not empty, a small one.
void Banner(const Value& line1, const Value& line2, const Value& colour) {
  draw_set_font(font_screen_message);
  ShadowedLine(line1, 177, colour, 3);
  if (line2 == "") return;
  draw_set_font(font_screen_message_small);
  ShadowedLine(line2, 258, colour, 2);
}

// The sprite a table's row names by its key, faint at the mouse; nothing
// for a row outside the table (undefined key).
void Ghost(Me me, const Value& key) {
  draw_set_font(font_chat);
  draw_set_colour(c_black);
  if (key.IsUndefined()) return;
  const Value sprite = asset_get_index(string(key));
  if (!sprite_exists(sprite)) return;
  draw_sprite_ext(sprite, me[imgx], window_mouse_get_x(), window_mouse_get_y() + sprite_get_height(sprite) / 2, 1, 1, 0,
                  c_white, kGhostAlpha);
}

void MonsterGhost(Me me) {
  const Value key = MonsterTable::KeyOf(me[mod_spawn]);
  const bool egg = !key.IsUndefined() && string(key) == "spr_egg";
  me[imgx] = egg ? irandom_range(0, 3) : Value(-1);
  Ghost(me, key);
}

// The picked player's name over a standing figure at the mouse.
void PlayerLabel(Me me, double outline) {
  draw_set_font(font_hover);
  draw_set_colour(c_black);
  me[mpn] = string(ds_list_find_value(me[mod_move], me[mod_moveplayer]));
  me[mpx] = window_mouse_get_x() - string_width(me[mpn]) / 2;
  me[mpy] = window_mouse_get_y() - 20;
  draw_text_outline(me[mpx], me[mpy], me[mpn], outline);
  draw_sprite(spr_character_idle, 0, window_mouse_get_x(), window_mouse_get_y() + 70);
}

// The staff tools' previews: the first held key that applies draws.
void ToolPreviews(Me me) {
  const bool staff = me[status] > 90;
  if (keyboard_check(vk_f1) && staff) {
    MonsterGhost(me);
  } else if (keyboard_check(vk_f2) && staff) {
    PlayerLabel(me, c_lime);
  } else if (keyboard_check(vk_f3) && staff) {
    PlayerLabel(me, c_aqua);
  } else if (keyboard_check(vk_f8)) {
    if (me[status] >= 99) {
      me[imgx] = -1;
      Ghost(me, ItemTable::KeyOf(me[mod_spawn_fool]));
    }
  } else if (keyboard_check(vk_f9) && staff) {
    PlayerLabel(me, c_maroon);
  } else if (keyboard_check(vk_f10) && staff) {
    PlayerLabel(me, c_red);
  } else if (keyboard_check(vk_f12)) {
    if (me[status] >= 96) {
      me[imgx] = -1;
      MonsterGhost(me);
    }
  }
}

// The combo banner's colour by the combo's skill level, 0 to 7.
constexpr int kComboColours[] = {14337983, 16755079, 8191817, 5701119, 35583, 6399, 9059562, 12127899};

void ComboBanner(Me me) {
  const auto player = of(obj_player);
  if (!(player[combos_display] > 0)) return;
  const double skill = whole(player[combos_skill]);
  if (skill >= 0 && skill < 8) me[combo_display_color] = kComboColours[int(skill)];
  draw_set_alpha(real(me[combo_alpha]));
  // The combo's name is the server's: drawn cut, as every name it gives.
  Banner("COMBO!", shown_name(player[combos_combo]), me[combo_display_color]);
  draw_set_alpha(1);
}

// Before the connection is up: the last message and the loading steps'
// answers, while F12 is held.
void ConnectionReadout(Me me) {
  if (!keyboard_check(vk_f12)) return;
  draw_set_colour(c_black);
  draw_set_font(font_smallfont_18);
  draw_text(10, 1, string(me[showthisevent]));
  const Var* steps[] = {&info_190, &info_191, &info_192, &info_193, &info_194, &info_195, &info_196, &info_197};
  for (int i = 0; i < 8; ++i) draw_text(10, 30 * (i + 1), string(190 + i) + "... " + string(me[*steps[i]]));
  draw_text(10, 270, "end... " + string(me[info_end]));
}

// Whether the client has said that the game ends (the watchdog fired, or
// the connection was lost) or that the world has not started.
bool ClientHasSaid(Me me) {
  const bool ending = me[timesincelast] < 0;
  const bool worldLate = me[world_wait] == kWorldLateSaid;
  return (ending || worldLate) && array_height_2d(me[chat]) > 1;
}

}  // namespace

GAME_EVENT(obj_client, Draw, 64) {
  if (!global[connected]) {
    ConnectionReadout(me);
    // The client's own word on a session that ends or never starts is
    // read in the chat all the same.
    if (ClientHasSaid(me)) DrawChatLog(me);
    return;
  }
  draw_set_colour(c_black);
  draw_set_font(font_welcome);
  if (me[pps]) {
    const Value rate = string(me[_packet_numsec]);
    draw_text_outline(1260 - string_width(rate), 700, rate, c_white);
  }
  if (me[showrealfps]) {
    draw_set_colour(c_white);
    draw_set_font(font_chat);
    draw_text(5, 405, string(me[fps]) + " / " + string(me[fps_real]));
  }
  if (me[typing]) DrawChatEntry(me);
  if (whole(me[showchat]) > 0 && whole(global[gui_display]) > 0 && array_height_2d(me[chat]) > 1) DrawChatLog(me);
  ToolPreviews(me);
  if (global[ctrltext] != "") {
    draw_set_font(font_chat);
    draw_set_colour(c_white);
    me[ctrlwidth] = string_width(global[ctrltext]);
    draw_text_outline(me[view_wview][0] - me[ctrlwidth] - 10, 5, global[ctrltext], c_black);
  }
  if (global[placing_platform]) {
    // Nothing else stays open while a platform is placed.
    close_gui();
    draw_set_font(font_screen_message);
    ShadowedLine("Placing Platform", 177, c_orange, 3);
    draw_set_font(font_screen_message_small);
    ShadowedLine("Press Left Mouse Button to place.", 258, c_orange, 2);
    ShadowedLine("Press ESC to cancel.", 278, c_orange, 2);
  }
  if (me[screen_message])
    Banner(string(me[screen_message_line1]), string(me[screen_message_line2]), me[screen_message_color]);
  ComboBanner(me);
}

GAME_EVENT(obj_client, Draw, 75) {
  if (!me[longeye]) return;
  me[longeye] -= 1;
  draw_sprite(spr_longeye_overlay, 0, window_get_width() / 2, window_get_height() / 2);
  if (me[longeye] <= 0) me[view_object][0] = obj_player;
}

}  // namespace game
