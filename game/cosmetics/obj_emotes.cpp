// The emote window: 48 emote slots in three rows of 16 at the bottom of the
// window, filled from the player's emote list. It draws nothing itself; it
// keeps the list and the cooldown shared by every slot. The client shows it
// while the emote key or Space is held; it hides itself while the player
// sticks to a wall or bears a movement effect outside the castle grounds.
#include "cosmetics/emotes.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(emote_timer, emotes, data_eleven, emote_max, emote_rows, sx, sy, px, py, r, c, cnt, eslot, earray, in_cu,
          dot_mnv);

GAME_EVENT(obj_emotes, Create, 0) {
  me[visible] = 0;
  me[emote_timer] = 30;
  me[emotes] = global[data_eleven];
  me[emote_max] = 48;
  me[emote_rows] = ceil(me[emote_max] / 16);
  me[px] = 40;
  me[py] = 320;
  me[sx] = me[px];
  me[sy] = me[py];
  me[cnt] = 1;
  me[earray][0] = "";
  for (me[r] = 0; me[r] < me[emote_rows]; me[r] += 1) {
    for (me[c] = 0; me[c] < 16; me[c] += 1) {
      if (!(me[cnt] <= me[emote_max])) continue;
      me[px] = me[sx] + me[c] * 75;
      me[py] = me[sy] + me[r] * 130;
      me[eslot] = instance_create(me[px], me[py], obj_eslot);
      me[earray][me[cnt].Int()] = me[eslot];
      me[cnt] += 1;
    }
  }
  save_emotes();
  populate_my_emotes();
}

GAME_EVENT(obj_emotes, Step, 0) {
  if (me[emote_timer] > 0) me[emote_timer] -= 1;
  const auto player = of(obj_player);
  if (player[sprite_index] == spr_ability_stick) me[visible] = 0;
  // A movement effect's mark that is no number counts as one; a player who
  // never stood in the castle grounds has no `in_cu` yet.
  const Value effect = player[dot_mnv];
  if (!is_true(player[in_cu]) && !(effect.IsNumber() && effect == 0)) me[visible] = 0;
}

}  // namespace game
