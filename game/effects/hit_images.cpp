#include "effects/hit_images.h"

#include "systems/game_code.h"
#include "world/data/world_object_limits.h"
#include "world/object_bounds.h"

namespace game {

GAME_VARS(type, vspd, hspd, init, fs_life);

bool RoomForHitImage() {
  return RoomForInstance(obj_hitimage, kMostHitImages, "Hit image not shown", "hit images show");
}

GAME_SCRIPT(create_cc_crumb) {
  const Value at_x = args[0];
  const Value at_y = args[1];
  const Value away = args[2];
  const Value crumbs = irandom_range(5, 8);
  for (Value i = 1; i <= crumbs; i += 1) {
    const Value look = choose(spr_hitskin_cupcake_crumb_1, spr_hitskin_cupcake_crumb_2, spr_hitskin_cupcake_crumb_3);
    const Value crumb_y = at_y + random_range(-2, 2);
    const Value crumb_x = at_x + random_range(-5, 5);
    if (!RoomForHitImage()) return 0;
    const Value crumb = instance_create(crumb_x, crumb_y, obj_hitimage);
    Value across = irandom_range(-2, 2);
    Value up = irandom_range(-1, 0);
    if (away.IsString()) {
      if (away == "left") {
        across = min(0, across);
      } else if (away == "right") {
        across = max(0, across);
      } else if (away == "up") {
        up = min(0, up);
      } else if (away == "down") {
        up = max(0, up);
      }
    }
    auto it = of(crumb);
    SetEach(it, {{sprite_index, look}, {type, "cc_crumb"}, {vspd, up}, {hspd, across}});
    it[depth] = me[depth] - 1;
    it[init] = 1;
  }
  return 0;
}

GAME_SCRIPT(create_firestarter_2) {
  const Value at_x = args[0];
  const Value at_y = args[1];
  for (const double side : {-1.0, 1.0}) {
    if (!RoomForHitImage()) return 0;
    const Value spark = instance_create(at_x, at_y + random_range(-2, 2), obj_hitimage);
    const Value across = side < 0 ? random_range(-2.2, -1.8) : random_range(1.8, 2.2);
    const Value up = random_range(-3, -2.6);
    auto it = of(spark);
    SetEach(it, {{sprite_index, spr_hitskin_firestarter_sheet}, {type, "firestarter_2"}, {vspd, up}, {hspd, across}});
    it[depth] = me[depth] - 1;
    it[fs_life] = irandom_range(20, 30);
    it[init] = 1;
  }
  return 0;
}

}  // namespace game
