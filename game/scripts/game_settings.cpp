#include "scripts/game_settings.h"

#include "systems/game_code.h"

namespace game {

GAME_VARS(settings_agi_base, settings_agi, settings_jump, settings_leap, settings_gravity);

GAME_SCRIPT(game_setting) {
  const Value name = args[0];
  if (name == "agi_base") return global[settings_agi_base];
  if (name == "agi") return global[settings_agi];
  if (name == "jump") return global[settings_jump];
  if (name == "leap") return global[settings_leap];
  if (name == "gravity") return global[settings_gravity];
  return 0;
}

}  // namespace game
