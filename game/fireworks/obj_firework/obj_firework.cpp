// A firework rocket: it climbs from where it was launched with a smoke
// trail and a glowing spark, and bursts at a height drawn at launch into
// the pattern and colours its type text names ("Firework: Type 3 Random":
// pattern "3", variant "Random"). A "Random" rocket ends as it bursts; a
// "Colorful" one keeps its own particle system alive for eight seconds more.
#include "fireworks/data/firework_shows.h"
#include "fireworks/firework_types.h"
#include "fireworks/obj_firework/bursts.h"
#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(boom, boomcolor, explode_alt, my_emitter, fw, partsys_fireworks, my_emitter_colorful,
          part_fireworks_smoke_trail);

namespace {
Value Word(Me me, int n) { return get_word(me[fw], n, kSpace); }

// The box both emitters keep around the rocket.
void FollowRocket(const Value& system, const Value& emitter, Me me) {
  part_emitter_region(system, emitter, me[x] - 1, me[x] + 1, me[y] - 1, me[y] + 1, ps_shape_ellipse, ps_distr_gaussian);
}
}  // namespace

GAME_EVENT(obj_firework, Create, 0) {
  me[direction] = random(10) + 90 - 5;
  me[speed] = random(2) + 4;
  me[boom] = 0;
  me[boomcolor] = 0;
  me[explode_alt] = me[y] - random(200) - 200;
  me[my_emitter] = part_emitter_create(global[partsys_fireworks]);
  FollowRocket(global[partsys_fireworks], me[my_emitter], me);
  me[fw] = "";
  me[partsys_fireworks] = part_system_create();
  me[my_emitter_colorful] = part_emitter_create(me[partsys_fireworks]);
  GiveRocketTypes(me);
  part_emitter_stream(me[partsys_fireworks], me[my_emitter_colorful], me[part_fireworks_smoke_trail], -2);
}

GAME_EVENT(obj_firework, Step, 0) {
  FollowRocket(global[partsys_fireworks], me[my_emitter], me);
  FollowRocket(me[partsys_fireworks], me[my_emitter_colorful], me);
  me[x] += lengthdir_x(me[speed], me[direction]);
  me[y] += lengthdir_y(me[speed], me[direction]);
  // A rocket whose type names no variant never bursts: it ends once it has
  // left the top of the room.
  if (me[y] < 0 && !(Word(me, 4) == "Random") && !(Word(me, 4) == "Colorful")) {
    instance_destroy();
    return;
  }
  if (Word(me, 4) == "Random") ChooseFireworkColours(me);
  if (me[y] < me[explode_alt]) {
    if (Word(me, 4) == "Random") {
      FireRandomBurst(me, Word(me, 3));
      instance_destroy();
      return;
    }
    if (Word(me, 4) == "Colorful" && !me[boom]) {
      FireColorfulBurst(me, Word(me, 3));
      if (me[boomcolor])
        part_emitter_stream(global[partsys_fireworks], me[my_emitter], global[part_fireworks_smoke_trail], 0);
      part_emitter_stream(me[partsys_fireworks], me[my_emitter_colorful], me[part_fireworks_smoke_trail], 0);
      me[alarm][0] = kColorfulAfterglowSteps;
      me[boom] = 1;
    }
    return;
  }
  if (!me[boomcolor]) {
    part_emitter_stream(global[partsys_fireworks], me[my_emitter], global[part_fireworks_smoke_trail], -2);
    me[boomcolor] = 1;
  }
}

// The spark: an orange glow added onto the sky, until the burst.
GAME_EVENT(obj_firework, Draw, 0) {
  if (me[boom]) return;
  draw_set_colour(c_white);
  draw_set_blend_mode(bm_add);
  draw_set_alpha(0.5);
  draw_circle_color(me[x], me[y], random(2) + 1, c_orange, c_black, false);
  draw_set_blend_mode(bm_normal);
  draw_set_alpha(1);
  draw_set_colour(c_black);
  draw_set_font(font_chat);
}

GAME_EVENT(obj_firework, Alarm, 0) { instance_destroy(); }

namespace {

// The shared system and its particles stay, and so do the rockets' types;
// the rocket's own system goes with every particle in it.
void GiveBack(Me me) {
  part_emitter_destroy(global[partsys_fireworks], me[my_emitter]);
  part_emitter_destroy(me[partsys_fireworks], me[my_emitter_colorful]);
  part_system_destroy(me[partsys_fireworks]);
}

}  // namespace

GAME_EVENT(obj_firework, Destroy, 0) { GiveBack(me); }

// A logout restarts the game, which runs no Destroy event but this one: a
// rocket still in the air gives back the same.
GAME_EVENT(obj_firework, Other, 3) { GiveBack(me); }

}  // namespace game
