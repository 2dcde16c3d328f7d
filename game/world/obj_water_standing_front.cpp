// The front bands along the water's surfaces: they hide the lower part of
// whatever stands in the water, in front of nearly everything. One
// instance draws every band at its world position, wherever it stands.
#include "systems/game_code.h"
#include "world/data/water_bands.h"

namespace game {

GAME_EVENT(obj_water_standing_front, Create, 0) { me[depth] = -1000000; }

GAME_EVENT(obj_water_standing_front, Draw, 0) {
  for (const map_data::WaterBand& band : map_data::kWaterBands) {
    draw_sprite_ext(spr_water_anim_front, 0, band.x, band.y, band.width, 1, 0, c_white, 1);
  }
}

}  // namespace game
