// A floating damage number: it rises a pixel a step for 15 steps, fading
// over the last ten, in the colours of its kind letter.
#include "systems/game_code.h"
#include "text/text_drawing.h"

namespace game {

GAME_VARS(timer, type, dmg, outline, sub, damage_numbers);

namespace {

constexpr double kDamageLifeSteps = 15;
constexpr double kFadeSteps = 10;  // drawn at timer / 10, opaque above

struct DamageLook {
  const char* kind;
  double text, outline;
};
constexpr DamageLook kLooks[] = {
    {"x", c_white, c_black},   // plain damage
    {"u", c_red, c_orange},    // the server's damage kind 1
    {"o", c_lime, c_green},    // 2
    {"d", c_red, c_maroon},    // 3
    {"f", c_yellow, c_black},  // 4
};

// The colours of the kind; another kind keeps the current draw colour and
// the last outline.
void ChooseColours(Me me) {
  for (const DamageLook& look : kLooks) {
    if (!(me[type] == look.kind)) continue;
    draw_set_colour(look.text);
    me[outline] = look.outline;
    return;
  }
}

}  // namespace

GAME_EVENT(obj_damage, Create, 0) {
  SetEach(me, {{timer, kDamageLifeSteps}, {type, "x"}, {dmg, 0}, {outline, 0}, {depth, -9999999}});
}

GAME_EVENT(obj_damage, Step, 0) {
  me[timer] -= 1;
  if (me[timer] == 0) instance_destroy();
  me[y] -= 1;
}

GAME_EVENT(obj_damage, Draw, 0) {
  if (!(me[dmg] > 0 && of(obj_player)[sub] > 0 && whole(global[damage_numbers]) > 0)) return;
  draw_set_font(font_chat);
  ChooseColours(me);
  draw_set_alpha(me[timer] / kFadeSteps);
  draw_text_outline(me[x] - string_width(me[dmg]) / 2, me[y] - 5, string(me[dmg]), me[outline]);
  draw_set_alpha(1);
}

}  // namespace game
