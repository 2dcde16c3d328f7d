// The game's units live in this folder (docs/GAME_CODE.md): one file per
// object, script group or room, each including only core/game_api.h and
// world/unit_world.h. This file keeps the game's target buildable while the
// folder holds no unit yet.
#include "core/game_api.h"
