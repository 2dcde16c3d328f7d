// The fool: a prank creature the server places and aims at one player (or
// at everyone, "a"). It hops, falls onto the first floor or platform that
// holds creatures, and stays until the server removes it. The player it is
// aimed at sees it whole; everyone else a faint black silhouette.
#include "players/stat_values.h"
#include "systems/game_code.h"
#include "text/words.h"
#include "world/movers.h"

namespace game {

GAME_VARS(unique, sprite, target, vspd, mcjt, nomob, character);

namespace {

constexpr double kSilhouetteAlpha = 0.4;

void FallPass(Me me) {
  const Value dir = sign(me[vspd]);
  if (me[vspd] >= 0) {
    me[mcjt] = collision_rectangle(me[bbox_left], me[bbox_bottom], me[bbox_right], me[bbox_bottom], obj_jump_through,
                                   false, true);
    const bool on_platform = !(me[mcjt] == noone) && of(me[mcjt])[nomob] == 0;
    if (on_platform || place_meeting(me[x], me[y] + dir, obj_step_on)) {
      me[vspd] = 0;
    } else {
      me[y] += dir;
    }
  } else if (place_meeting(me[x], me[y] + dir, obj_step_on)) {
    me[vspd] = 0;  // a ceiling ends the hop; platforms never do
  } else {
    me[y] -= 1;
  }
}

}  // namespace

GAME_EVENT(obj_fool, Create, 0) {
  me[target] = "";
  me[unique] = "";
  me[vspd] = -(round(random(4)) + 3);
  me[sprite] = "";
}

GAME_EVENT(obj_fool, Step, 2) {
  if (me[vspd] < kFastestFall) me[vspd] += GravityLess(movement_setting(MovementSetting::gravity));
  // A fool with no picture has no shape either: it meets nothing and stays.
  if (HasCollisionShape(me)) {
    const int passes = PixelPasses(me[vspd]);
    for (int i = 0; i < passes; ++i) FallPass(me);
  }
  me[x] = round(me[x] * 10) / 10;
  me[y] = round(me[y] * 10) / 10;
}

GAME_EVENT(obj_fool, Draw, 0) {
  const Value picture = asset_get_index(me[sprite]);
  if (!sprite_exists(picture)) return;
  const bool aimed_here = same_name_ignoring_case(me[target], of(obj_player)[character]) || me[target] == "a";
  if (aimed_here) {
    draw_sprite_ext(picture, me[image_index], me[x], me[y], 1, 1, 0, c_white, 1);
  } else {
    draw_sprite_ext(picture, me[image_index], me[x], me[y], 1, 1, 0, c_black, kSilhouetteAlpha);
  }
}

}  // namespace game
