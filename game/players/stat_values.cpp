// The movement settings, the attack speed and the level table.
#include "players/stat_values.h"

#include <cmath>
#include <iterator>

#include "events/data/event_hat.h"
#include "items/items.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(settings_agi_base, settings_agi, settings_jump, settings_leap, settings_gravity, server_attack_speed,
          server_cooldowns, event_im, equipped_hat, cdr);

namespace {

// The movement settings in the order of MovementSetting.
struct NamedMovementSetting {
  const char* name;
  const Var& var;
};
constexpr NamedMovementSetting kMovementSettings[] = {{"agi_base", settings_agi_base},
                                                      {"agi", settings_agi},
                                                      {"jump", settings_jump},
                                                      {"leap", settings_leap},
                                                      {"gravity", settings_gravity}};
static_assert(std::size(kMovementSettings) == kMovementSettingCount);

}  // namespace

Value movement_setting(MovementSetting which) { return global[kMovementSettings[size_t(which)].var]; }

GAME_SCRIPT(game_setting) {
  const Value name = args[0];
  for (const NamedMovementSetting& setting : kMovementSettings) {
    if (name == setting.name) return global[setting.var];
  }
  return 0;
}

GAME_SCRIPT(get_attackspeed) {
  const Value rate = real(of(obj_client)[server_attack_speed]) / 100;
  return rate * real(get_item_info(args[0], "attackspeed"));
}

GAME_SCRIPT(get_cooldown_time) {
  const Value rate = real(of(obj_client)[server_cooldowns]) / 100;
  const Value base = real(get_item_info(args[0], "atk" + string(args[1]) + "cooldown"));
  const auto player = of(obj_player);
  Value hat = real(get_item_info(player[equipped_hat], "cooldown"));
  if (whole(of(obj_client)[event_im]) > 0 && player[equipped_hat] == "") {
    hat = real(get_item_info(kEventHat, "cooldown"));
  }
  // The hat lengthens or shortens the cooldown by its percentage.
  Value cd = base;
  if (!(hat == 0)) {
    const Value part = base * abs(hat) / 100;
    cd = hat < 0 ? base - part : base + part;
  }
  const Value frames = rate * cd * 30 * (Value(1) - real(player[cdr]));
  return max(1, ceil(frames));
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
