// The ship's ground is 18 one-way platforms (the ladder's rungs among them)
// and two walls, each a scaled 1 x 1 pixel marked "bb" so that the battle's
// end takes them away again.
#include "monsters/boss_battle.h"

#include "systems/game_code.h"

namespace game {

GAME_VARS(phase, solids, p3e_init, p3_shield, type);

namespace {

struct Solid {
  int object;
  double x, y, width, height;
};

constexpr Solid kShipGround[] = {
    // The ladder's rungs, 40 pixels apart.
    {obj_jump_through, 83185, 9844, 64, 1},
    {obj_jump_through, 83185, 9804, 64, 1},
    {obj_jump_through, 83185, 9764, 64, 1},
    {obj_jump_through, 83185, 9724, 64, 1},
    {obj_jump_through, 83185, 9684, 64, 1},
    {obj_jump_through, 83185, 9644, 64, 1},
    {obj_jump_through, 83185, 9604, 64, 1},
    {obj_jump_through, 83185, 9564, 64, 1},
    // The decks and the rigging.
    {obj_jump_through, 83106, 9532, 400, 1},
    {obj_jump_through, 83506, 9612, 452, 1},
    {obj_jump_through, 83956, 9442, 350, 1},
    {obj_jump_through, 83186, 9342, 260, 1},
    {obj_jump_through, 83236, 9152, 160, 1},
    {obj_jump_through, 83586, 9152, 330, 1},
    {obj_jump_through, 83666, 8962, 160, 1},
    {obj_jump_through, 83996, 9242, 260, 1},
    {obj_jump_through, 84046, 9052, 160, 1},
    {obj_jump_through, 83365, 9852, 130, 1},
    {obj_wall, 83506, 9532, 1, 80},
    {obj_wall, 83956, 9442, 1, 170},
};

void BuildShipGround() {
  for (const Solid& solid : kShipGround) {
    auto made = of(instance_create(solid.x, solid.y, solid.object));
    made[sprite_index] = spr_scale;
    made[image_xscale] = solid.width;
    made[image_yscale] = solid.height;
    made[type] = "bb";
  }
}

}  // namespace

GAME_SCRIPT(progress_bb) {
  const Value stage = args[0];
  // Without a controller nothing records the ground, and every stage would
  // build it again: with none there is no battle to apply a stage to.
  if (!instance_exists(obj_bb)) return 0;
  auto battle = of(obj_bb);
  if (stage < 10) battle[phase] = stage;
  if (stage == 2 || !battle[solids]) {
    BuildShipGround();
    battle[solids] = 1;
    return 0;
  }
  if (stage == 10) {
    battle[p3e_init] = 1;
  } else if (stage == 11) {
    battle[p3_shield] = 1;
  } else if (stage == 12) {
    battle[p3_shield] = 2;
  } else if (stage == 13) {
    battle[p3_shield] = 0;
  }
  return 0;
}

}  // namespace game
