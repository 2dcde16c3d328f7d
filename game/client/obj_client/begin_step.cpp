// The client's begin step: monsters and other players far from the local
// player are hidden, one pass every `__dit_time` steps, unless the player is
// staff (95 and above).
#include "systems/game_code.h"

namespace game {

GAME_VARS(status, sprite, longeye);
GAME_VAR_AS(dit, "__dit");
GAME_VAR_AS(dit_active, "__dit_active");
GAME_VAR_AS(dit_time, "__dit_time");
GAME_VAR_AS(dit_range, "__dit_range");

GAME_EVENT(obj_client, Step, 1) {
  if (me[status] >= 95) return;
  me[dit] -= 1;
  if (me[dit] > 0 || whole(me[dit_active]) <= 0) return;

  // Inside each loop `other` is the client.
  GAME_WITH(obj_monster) {
    if (me[sprite] == "spr_zerovudo") continue;  // never touched
    me[visible] = 0;
    if (of(obj_client)[longeye] > 0 && me[sprite] == "spr_ship") me[visible] = 1;
    if (distance_to_object(obj_player) <= of(other)[dit_range]) me[visible] = 1;
  }
  GAME_WITH(obj_player_dummy) {
    me[visible] = 0;
    if (distance_to_object(obj_player) <= of(other)[dit_range]) me[visible] = 1;
  }
  me[dit] = me[dit_time];
}

}  // namespace game
