// The movement settings, the attack speed and the level table.
#include "scripts/stat_values.h"

#include <cmath>

#include "scripts/items.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(settings_agi_base, settings_agi, settings_jump, settings_leap, settings_gravity, server_attack_speed);

GAME_SCRIPT(game_setting) {
  const Value name = args[0];
  if (name == "agi_base") return global[settings_agi_base];
  if (name == "agi") return global[settings_agi];
  if (name == "jump") return global[settings_jump];
  if (name == "leap") return global[settings_leap];
  if (name == "gravity") return global[settings_gravity];
  return 0;
}

GAME_SCRIPT(get_attackspeed) {
  const Value rate = real(of(obj_client)[server_attack_speed]) / 100;
  return rate * real(get_item_info(args[0], "attackspeed"));
}

GAME_SCRIPT(get_level_info) {
  const Value level = real(args[0]);
  const Value what = args[1];
  if (what == "xp") {
    // Levels below 99 need (70 + level / 5 whole) * 2.5 * level, rounded to
    // the nearest whole number, a half to the even one; from 99 on 180000.
    if (!(level < 99)) return 180000;
    const double l = level.Real();
    return std::nearbyint((70 + std::floor(l / 5)) * (l * 2.5));
  }
  if (what == "hp") return level * 2 + 103;
  if (what == "nrg") return level * 2 + 65;
  return 0;
}

}  // namespace game
