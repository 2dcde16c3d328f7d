#include "hud/fight_countdown.h"

#include "systems/game_code.h"

namespace game {

GAME_VARS(uh_cd_sys, uh_cd_emit, uh_cd_part_ending, uh_cd_starting_point, uh_cd_start);
GAME_VARS(uh_cd_part_1, uh_cd_part_2, uh_cd_part_3, uh_cd_part_4, uh_cd_part_5, uh_cd_part_6, uh_cd_part_7,
          uh_cd_part_8, uh_cd_part_9, uh_cd_part_10);

namespace {

// The number n's type and picture, n = 1 ... 10.
const Var* const kNumberTypes[] = {&uh_cd_part_1, &uh_cd_part_2, &uh_cd_part_3, &uh_cd_part_4, &uh_cd_part_5,
                                   &uh_cd_part_6, &uh_cd_part_7, &uh_cd_part_8, &uh_cd_part_9, &uh_cd_part_10};
const int32_t kNumberSprites[] = {spr_countdown_1_1, spr_countdown_1_2, spr_countdown_1_3, spr_countdown_1_4,
                                  spr_countdown_1_5, spr_countdown_1_6, spr_countdown_1_7, spr_countdown_1_8,
                                  spr_countdown_1_9, spr_countdown_1_10};

}  // namespace

// One particle is the whole countdown: each number lives 30 steps, shrinking
// and fading, and dies into the next lower one; 1 dies into the closing word,
// whose picture the fight chooses when it starts the countdown.
GAME_SCRIPT(uh_cd_init) {
  me[uh_cd_sys] = part_system_create();
  for (int n = 10; n >= 1; --n) {
    const Var& type = *kNumberTypes[n - 1];
    me[type] = part_type_create();
    part_type_sprite(me[type], kNumberSprites[n - 1], 0, 0, 0);
    part_type_life(me[type], 30, 30);
    part_type_alpha3(me[type], 1, 1, 0);
    part_type_size(me[type], 3, 3, -0.04, 0);
  }
  me[uh_cd_part_ending] = part_type_create();
  part_type_life(me[uh_cd_part_ending], 30, 30);
  part_type_alpha3(me[uh_cd_part_ending], 1, 1, 0);
  part_type_size(me[uh_cd_part_ending], 3.4, 3.4, -0.01, 0);
  for (int n = 10; n >= 2; --n) part_type_death(me[*kNumberTypes[n - 1]], 1, me[*kNumberTypes[n - 2]]);
  part_type_death(me[uh_cd_part_1], 1, me[uh_cd_part_ending]);
  me[uh_cd_emit] = part_emitter_create(me[uh_cd_sys]);
  me[uh_cd_starting_point] = 3;
  me[uh_cd_start] = 0;
  return 0;
}

}  // namespace game
