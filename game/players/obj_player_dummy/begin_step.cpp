// Before the frame's logic: tidy what the server's messages left on the
// remote player (the broom's lighter fall, the actions a knock-back or a
// status effect cancels, the facing, the emote) and hold two emotes on the
// frame their effects play on.
#include "systems/game_code.h"

namespace game {

GAME_VARS(mounted, hat, mount, realgrav, knock, inair, attacking, sitting, waving, emoting, emote, sd, dot_mnv, hspd);

GAME_EVENT(obj_player_dummy, Step, 1) {
  if (all_whole({me[mounted]}) && me[hat] == "spr_witchhat" &&
      (me[mount] == "spr_mount_witchsbroom_icon" || me[mount] == "spr_mount_brokenwitchsbroom_icon"))
    me[realgrav] = 50;

  if (me[knock]) {
    SetEach(me, {{attacking, 0}, {emoting, 0}, {sitting, 0}, {waving, 0}});
  }
  if (me[inair]) me[attacking] = 0;
  me[image_xscale] = me[sd];

  if (me[emoting]) {
    me[sitting] = 0;
  } else {
    me[emote] = "";
  }

  if (me[dot_mnv] == "i") me[attacking] = 0;
  if (me[dot_mnv] == "t") {
    me[hspd] = 0;
    me[attacking] = 0;
  }

  // The animation has already moved on this frame: put it back.
  if (all_whole({me[emoting]})) {
    if (me[emote] == "spr_emote_makesfire1" && floor(me[image_index]) == 4) me[image_index] = 4;
    if (me[emote] == "spr_emote_rainagain1" && floor(me[image_index]) == 12) me[image_index] = 12;
  }
}

}  // namespace game
