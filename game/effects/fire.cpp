#include "effects/fire.h"

#include "systems/game_code.h"

namespace game {

void CreateFireTypes(Me me, const Var& flame_type, const Var& cinder_type, const FireLook& look) {
  const Value flame = me[flame_type] = part_type_create();
  part_type_sprite(flame, spr_part_onfire, 0, 0, 1);
  part_type_size(flame, look.flame_size[0], look.flame_size[1], 0, 0);
  part_type_color2(flame, c_orange, c_red);
  part_type_alpha3(flame, look.flame_alpha[0], look.flame_alpha[1], 0);
  part_type_speed(flame, 1, 2, 0, 0);
  part_type_direction(flame, 85, 95, 0, 5);
  part_type_orientation(flame, 0, 359, 0, 0, 0);
  part_type_blend(flame, 1);
  part_type_life(flame, look.flame_life[0], look.flame_life[1]);

  const Value cinder = me[cinder_type] = part_type_create();
  part_type_shape(cinder, pt_shape_flare);
  part_type_size(cinder, look.cinder_size[0], look.cinder_size[1], 0, 0);
  part_type_color2(cinder, c_orange, c_red);
  part_type_alpha3(cinder, 1, 1, 0);
  part_type_speed(cinder, 1, 2, 0, 0);
  part_type_direction(cinder, 85, 95, 0, 0);
  part_type_blend(cinder, 1);
  part_type_life(cinder, look.cinder_life[0], look.cinder_life[1]);
}

}  // namespace game
