// Action blocks and doorbells: what the player's events ask of them, and
// the server's updates to them.
#include "world/world_markers.h"

#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(action_blocks, trigger, text, name, home, doorbell_update, totala, cnt, i);
GAME_VAR_AS(new_, "new");

// There are four action blocks; an update names them by position.
constexpr int kActionBlocks = 4;

GAME_SCRIPT(is_action) { return place_meeting(of(obj_player)[x], of(obj_player)[y], obj_action_block) ? 1 : 0; }

GAME_SCRIPT(required_action) {
  const Value nearest = instance_nearest(of(obj_player)[x], of(obj_player)[y], obj_action_block);
  return of(nearest)[trigger];
}

// Record k of the text (records end with ";", the trigger is a record's
// second ":" field) goes to block count + 1 - k: the first record to the
// highest block. Records past the fourth would name blocks that do not
// exist and are left out.
GAME_SCRIPT(update_action_blocks) {
  me[new_] = args[0];
  me[totala] = string_count(";", me[new_]);
  if (me[totala] > kActionBlocks) {
    show_debug_message("The action-block list has " + string(me[totala]) + " records; only the first " +
                       string(kActionBlocks) + " are used");
    me[totala] = kActionBlocks;
  }
  me[cnt] = 1;
  me[i] = me[totala];
  const Value blocks = of(obj_client)[action_blocks];
  while (me[i] > 0) {
    const Value record = get_word(me[new_], me[cnt], kSemicolon);
    const Value b = real(get_word(record, 2, kColon));
    const Value block = blocks.IsArray() ? blocks[me[i].Int()] : Value(noone);
    of(block)[trigger] = b;
    const int whole = b.Int();
    of(block)[text] = whole >= 1 && whole <= 8 ? "Not this time..." : "";
    me[cnt] += 1;
    me[i] -= 1;
  }
  return 0;
}

GAME_SCRIPT(update_doorbell) {
  const Value door = string(get_word(global[doorbell_update], 1, kColon));
  const Value state = real(get_word(global[doorbell_update], 2, kColon));
  GAME_WITH(obj_doorbell) {
    if (me[name].get() == door) me[home] = state;
  }
  return 0;
}

}  // namespace game
