// The vocabulary the game's units are written in (docs/GAME_CODE.md): the
// unit macros and values of the runner's face, every builtin, builtin
// variable and named constant the game uses, the indexes of the game's
// resources, and the helpers no single part of the game owns. A unit file
// includes this header and writes its units inside namespace game.
#pragma once

#include "core/game_api.h"
#include "game_assets.h"
#include "systems/builtin_variables.h"
#include "systems/builtins.h"
#include "systems/constants.h"
#include "systems/script_values.h"
#include "systems/set_each.h"
#include "systems/vars.h"
#include "world/unit_world.h"

// Inside a helper of a unit: the running unit's self and other, which a
// `with` (GAME_WITH) steps through the instances.
#define STEP_CALLER()                                      \
  CInstance*& self = ::game::UnitFrame::Current()->self;   \
  CInstance*& other = ::game::UnitFrame::Current()->other; \
  (void)other
