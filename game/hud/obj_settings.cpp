// The settings panel: a strip of status icons right of the HUD's option
// buttons (the sound state, how fresh the server's last word is, the ping,
// the server's rates and the frame rate). It only shows values; the HUD's
// settings button opens it and asks it to close, and it fades itself in and
// out.
#include "inventory/item_slots.h"
#include "systems/game_code.h"
#include "text/text_drawing.h"

namespace game {

GAME_VARS(fadein, fadeout, fadealpha, fps_int, fps_count, sping, sounds, auto_pingr, server_xp, server_drop_rate,
          server_respawns, server_cooldowns, server_attack_speed, timesincelast, timecolor, ping_text, ping_textw,
          xp_text, xp_textw, drop_text, drop_textw, respawn_text, respawn_textw, cooldown_text, cooldown_textw,
          aspeed_text, aspeed_textw, fps_text, fps_textw);

GAME_EVENT(obj_settings, Create, 0) {
  SetEach(me,
          {{visible, false}, {depth, -9999}, {fadein, 0}, {fadeout, 0}, {fadealpha, 0}, {fps_int, 0}, {fps_count, 0}});
}

// Every step, shown or not: the fades, then the frame rate, refreshed once
// every 31 steps.
GAME_EVENT(obj_settings, Step, 0) {
  if (whole(me[fadein]) >= 1 && me[fadealpha] < 1) me[fadealpha] += 0.03;
  if (whole(me[fadeout]) >= 1 && me[fadealpha] > 0) me[fadealpha] -= 0.08;
  if (whole(me[fadein]) >= 1 && me[fadealpha] >= 1) me[fadein] = 0;
  if (whole(me[fadeout]) >= 1 && me[fadealpha] <= 0) {
    me[fadeout] = 0;
    me[visible] = false;
  }
  me[fps_count] += 1;
  if (me[fps_count] > 30) {
    me[fps_int] = me[fps];
    me[fps_count] = 0;
  }
}

namespace {

// The ping icon by the last measured ping; a negative ping keeps the last.
void PickPingIcon(Me me) {
  static constexpr int32_t kIcons[] = {spr_settings_ping1, spr_settings_ping2, spr_settings_ping3,
                                       spr_settings_ping4, spr_settings_ping5, spr_settings_ping6};
  const Value ping_ = of(obj_client)[auto_pingr];
  if (!(ping_ >= 0)) return;
  int band = 5;
  for (int k = 0; k < 5; ++k) {
    if (ping_ < 71 + 50 * k) {
      band = k;
      break;
    }
  }
  me[sping] = kIcons[band];
}

// The freshness bar's colour from the steps since the server's last
// message; a negative count keeps the last colour.
void PickFreshness(Me me) {
  const Value since = of(obj_client)[timesincelast];
  if (!(since >= 0)) return;
  me[timecolor] = since < 150 ? 65280 : since < 300 ? 65535 : 255;
}

// A value's text, and half its width (floored) to centre it under its icon.
void Caption(Me me, const Var& text, const Var& halfWidth, const Value& value, const char* unit) {
  me[text] = string(value) + unit;
  me[halfWidth] = floor(string_width(me[text]) / 2);
}

// Black text with a white outline.
void Outlined(const Value& x0, const Value& y0, const Value& text) { draw_text_outline(x0, y0, text, 16777215); }

}  // namespace

GAME_EVENT(obj_settings, Draw, 64) {
  draw_set_alpha(me[fadealpha]);
  draw_set_colour(0);
  draw_set_font(font_smallfont_8);
  PickPingIcon(me);
  me[sounds] = is_true(global[sounds]) ? spr_settings_soundon : spr_settings_soundoff;
  const auto client = of(obj_client);
  Caption(me, ping_text, ping_textw, client[auto_pingr], "ms");
  Caption(me, xp_text, xp_textw, client[server_xp], "%");
  Caption(me, drop_text, drop_textw, client[server_drop_rate], "x");
  Caption(me, respawn_text, respawn_textw, client[server_respawns], "%");
  Caption(me, cooldown_text, cooldown_textw, client[server_cooldowns], "%");
  Caption(me, aspeed_text, aspeed_textw, client[server_attack_speed], "%");
  me[fps_text] = "FPS";
  me[fps_textw] = floor(string_width(me[fps_text]) / 2);
  PickFreshness(me);
  // Before the first colour is picked (the server silent since the panel
  // was made) there is no bar to draw.
  if (me[timecolor].get().IsNumber()) {
    draw_set_colour(me[timecolor]);
    draw_rectangle(672, 26, 688, 30, false);
    draw_set_colour(0);
  }

  draw_sprite(me[sounds], 0, 680, 10);
  DrawSpriteIfAny(me[sping], 0, 720, 8);
  Outlined(720 - me[ping_textw], 20, me[ping_text]);
  const struct {
    int32_t icon;
    double at;
    const Var& text;
    const Var& halfWidth;
  } kColumns[] = {{spr_settings_xp, 760, xp_text, xp_textw},
                  {spr_settings_drop, 800, drop_text, drop_textw},
                  {spr_settings_resp, 840, respawn_text, respawn_textw},
                  {spr_settings_atk, 880, aspeed_text, aspeed_textw},
                  {spr_settings_cd, 920, cooldown_text, cooldown_textw}};
  for (const auto& column : kColumns) {
    draw_sprite(column.icon, 0, column.at, 10);
    Outlined(column.at - me[column.halfWidth], 20, me[column.text]);
  }
  Outlined(960 - 2 * me[fps_textw] + 5, 5, me[fps_text]);
  Outlined(960 - me[fps_textw], 20, me[fps_int]);
  draw_set_alpha(1);
}

}  // namespace game
