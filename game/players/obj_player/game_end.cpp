#include "balloons/player_balloons.h"
#include "players/obj_player/player.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(uh_cd_sys, uh_cd_part_1, uh_cd_part_2, uh_cd_part_3, uh_cd_part_4, uh_cd_part_5, uh_cd_part_6, uh_cd_part_7,
          uh_cd_part_8, uh_cd_part_9, uh_cd_part_10, uh_cd_part_ending);

// A logout restarts the game, which keeps particle systems, maps and
// fixtures: the countdown's and the effects' go with the player, and what
// holds its balloons, or every login would leave one behind.
GAME_EVENT(obj_player, Other, 3) {
  for (const Var* type : {&uh_cd_part_1, &uh_cd_part_2, &uh_cd_part_3, &uh_cd_part_4, &uh_cd_part_5, &uh_cd_part_6,
                          &uh_cd_part_7, &uh_cd_part_8, &uh_cd_part_9, &uh_cd_part_10, &uh_cd_part_ending})
    part_type_destroy(me[*type]);
  part_system_destroy(me[uh_cd_sys]);
  FreeLocalEffectGroups(me);
  FreeBalloonHolder(me);
}

}  // namespace game
