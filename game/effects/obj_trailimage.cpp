// A trail image: a picture a player's trail skin leaves behind, standing
// still where it was made, shown for a while and then faded out. A "flower"
// is left on the ground while the player walks; a "pi" is a digit of the
// number shown above the player.
#include "systems/game_code.h"

namespace game {

GAME_VARS(skin, init, life, remove, fade, sd, owner);

namespace {

constexpr double kFadesAt = 30;  // the life at which the image starts to fade
constexpr double kFadePerStep = 0.05;

}  // namespace

GAME_EVENT(obj_trailimage, Create, 0) {
  me[skin] = 0;
  me[life] = 0;
  me[init] = 0;
  me[remove] = 0;
  me[fade] = 1;
  me[sd] = 1;
  me[owner] = 0;
}

// Set up in the first step: a flower of a random kind; a digit shown at
// 0.7, whose life starts at 20 so that it fades sooner. An image its
// creator left without a kind, or a digit whose player is gone, would stay
// unseen to the room's end; it goes at once instead.
GAME_EVENT(obj_trailimage, Step, 0) {
  const Value kind = me[skin];
  if (!me[init]) {
    if (kind == "flower") {
      me[sprite_index] = choose(spr_trailskin_flower_sprite_1, spr_trailskin_flower_sprite_2,
                                spr_trailskin_flower_sprite_3, spr_trailskin_flower_sprite_4);
      me[init] = 1;
    } else if (kind == "pi" && instance_exists(me[owner])) {
      me[init] = 1;
      me[fade] = 0.7;
      me[image_speed] = 0;
      me[life] = 20;
    } else {
      instance_destroy();
      return;
    }
  }
  if (whole(me[init]) > 0 && !me[remove]) {
    me[life] += 1;
    if (me[life] >= kFadesAt) me[remove] = 1;
  }
  if (whole(me[remove]) > 0 && me[fade] > 0) {
    me[fade] -= kFadePerStep;
  } else if (whole(me[remove]) > 0 && me[fade] <= 0) {
    instance_destroy();
  }
}

GAME_EVENT(obj_trailimage, Draw, 0) {
  if (!me[init] || !sprite_exists(me[sprite_index])) return;
  draw_sprite_ext(me[sprite_index], me[image_index], me[x], me[y], me[sd], 1, 0, c_white, me[fade]);
}

}  // namespace game
