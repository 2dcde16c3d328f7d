// One emote slot of the emote window: the emote's still frame in a box of
// its tier's colour. Pointed at, it plays the emote's animation and shows
// its name above the box; a click plays the emote on the player (DO_EMOTE),
// at most once every 90 steps for all slots together. An empty slot (no
// name) draws nothing and ignores the pointer.
#include "cosmetics/emotes.h"
#include "systems/game_code.h"
#include "text/text_drawing.h"

namespace game {

GAME_VARS(name, sprite, fav, tier, tier_color, playing, header, hx, emote_timer, inair, attacking, possessed);

namespace {

// Box colours of the four tiers; another tier keeps the colour it had.
void PickTierColour(Me me) {
  static const struct {
    double tier;
    int red, green, blue;
  } kTiers[] = {{1, 166, 95, 74}, {2, 213, 219, 234}, {3, 235, 169, 46}, {4, 151, 34, 116}};
  for (const auto& t : kTiers) {
    if (me[tier] == t.tier) me[tier_color] = make_colour_rgb(t.red, t.green, t.blue);
  }
}

// Edges included: a pointer on the box's right or bottom edge is over it.
bool PointerOver(Me me) {
  const Value mx = window_mouse_get_x();
  const Value my = window_mouse_get_y();
  return mx >= me[x] && mx <= me[x] + 70 && my >= me[y] && my <= me[y] + 100;
}

void Point(Me me) {
  me[header] = get_emote_info(me[sprite], "name");
  if (!me[playing]) {
    me[image_speed] = real(get_emote_info(me[sprite], "speed"));
    me[image_index] = 0;
    me[sprite_index] = asset_get_index(me[sprite]);
    me[playing] = 1;
  }
  const auto player = of(obj_player);
  const Value cooldown = of(obj_emotes)[emote_timer];
  if (mouse_check_button_pressed(1) && !player[inair] && !player[attacking] && !player[possessed] &&
      cooldown.IsNumber() && cooldown == 0) {
    do_emote(me[sprite]);
    of(obj_emotes)[emote_timer] = 90;
  }
}

void Leave(Me me) {
  me[header] = "";
  if (!me[playing]) return;
  me[image_speed] = 0;
  me[image_index] = 0;
  me[sprite_index] = asset_get_index(string(me[sprite]) + "_frame");
  me[playing] = 0;
}

}  // namespace

GAME_EVENT(obj_eslot, Create, 0) {
  // clang-format off
  SetEach(me, {{visible, 0}, {name, ""}, {sprite, ""}, {fav, 0}, {tier, 1}, {tier_color, 0}, {playing, 0}, {header, ""},
               {sprite_index, ""}});
  // clang-format on
}

GAME_EVENT(obj_eslot, Step, 0) {
  me[visible] = of(obj_emotes)[visible];
  if (!me[visible] || me[name] == "") return;
  PickTierColour(me);
  if (PointerOver(me)) {
    Point(me);
  } else {
    Leave(me);
  }
}

GAME_EVENT(obj_eslot, Draw, 64) {
  if (me[name] == "") return;
  draw_set_font(font_emote_header);
  draw_set_colour(0xFFFFFF);
  me[hx] = me[x] + 35 - string_width(me[header]) / 2;
  draw_text_outline(me[hx], me[y] - string_height(me[header]) - 3, me[header], 0);
  draw_set_colour(me[tier_color]);
  if (me[playing]) {
    draw_set_alpha(0.8);
    draw_rectangle(me[x], me[y], me[x] + 70, me[y] + 100, false);
  } else {
    draw_set_alpha(0.5);
    draw_rectangle(me[x], me[y], me[x] + 70, me[y] + 100, true);
  }
  draw_set_alpha(1);
  // Every emote picture stands on its bottom edge; an emote whose picture
  // the game lacks leaves its box empty.
  if (me[sprite_index] >= 0) {
    draw_sprite_ext(me[sprite_index], me[image_index], me[x] + 35, me[y] + 90, 1, 1, 0, 0xFFFFFF, 1);
  }
}

}  // namespace game
