// Three hit skins whose trigger does more than one burst: icebound raises a
// row of ice shards from a shuffled list (shown whatever the particle
// switch), twinkle scatters four sparkles of random kinds, and pi throws a
// ring of thirteen particles, each in a colour of its own.
#include "monsters/obj_monster/effects.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(icebound_hit, icebound_sys, icebound_emit, icebound_part1, icebound_part2, icebound_part3, icebound_part4,
          icebound_part5, icebound_part6, ib_ds, ib_part, twinkle_hit, twinkle_sys, twinkle_emit, twinkle_part_red_1,
          twinkle_part_red_2, twinkle_part_green_1, twinkle_part_green_2, pi_hit, pi_sys, pi_emit, pi_part_white, _pa,
          pi_color_1);

}  // namespace game

namespace game::monster {

// Every shard type twice, shuffled: at most 8 of the 12 are used, so no type
// shows more than twice in one hit.
void Icebound(Me me) {
  if (!Pending(me, icebound_hit)) return;
  part_system_depth(me[icebound_sys], me[depth] - 1);
  const Value shards = irandom_range(5, 8);
  me[ib_ds] = ds_list_create();
  for (int round = 0; round < 2; ++round) {
    ds_list_add(me[ib_ds], me[icebound_part1], me[icebound_part2], me[icebound_part3], me[icebound_part4],
                me[icebound_part5], me[icebound_part6]);
  }
  ds_list_shuffle(me[ib_ds]);
  const Value reach = me[sprite_width] / 2 + 25;
  for (Value i = 0; i < shards; i += 1) {
    me[ib_part] = ds_list_find_value(me[ib_ds], i);
    part_emitter_region(me[icebound_sys], me[icebound_emit], me[x] - reach, me[x] + reach, me[y], me[y], ps_shape_line,
                        ps_distr_linear);
    part_emitter_burst(me[icebound_sys], me[icebound_emit], me[ib_part], 1);
  }
  ds_list_destroy(me[ib_ds]);
  me[icebound_hit] = 0;
}

// Four sparkles from the band between half and a quarter of the sprite's
// height, each of a kind picked on its own.
void Twinkle(Me me) {
  Trigger(me, twinkle_hit, [&] {
    part_system_depth(me[twinkle_sys], me[depth] - 1);
    const Value w = me[sprite_width], h = me[sprite_height];
    part_emitter_region(me[twinkle_sys], me[twinkle_emit], me[x] - w / 2, me[x] + w / 2, me[y] - h / 2, me[y] - h / 4,
                        ps_shape_rectangle, ps_distr_linear);
    for (int i = 0; i <= 3; ++i) {
      const Value kind =
          choose(me[twinkle_part_red_1], me[twinkle_part_red_2], me[twinkle_part_green_1], me[twinkle_part_green_2]);
      part_emitter_burst(me[twinkle_sys], me[twinkle_emit], kind, 1);
    }
  });
}

// One type makes all thirteen: a particle takes its type's colour and
// direction at its birth and keeps them. 0 and 360 both point right.
void Pi(Me me) {
  Trigger(me, pi_hit, [&] {
    part_system_depth(me[pi_sys], me[depth] - 1);
    const Value middle = me[y] - me[sprite_height] / 2;
    part_emitter_region(me[pi_sys], me[pi_emit], me[x], me[x], middle, middle, ps_shape_rectangle, ps_distr_linear);
    for (me[_pa] = 0; me[_pa] <= 360; me[_pa] += 30) {
      me[pi_color_1] = choose(c_red, c_white, c_blue, c_teal, c_aqua, c_purple, c_fuchsia, c_yellow, c_lime);
      part_type_color1(me[pi_part_white], me[pi_color_1]);
      part_type_direction(me[pi_part_white], me[_pa], me[_pa], 0, 0);
      part_emitter_burst(me[pi_sys], me[pi_emit], me[pi_part_white], 1);
    }
  });
}

}  // namespace game::monster
