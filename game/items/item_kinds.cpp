// Item kinds told from the key: a fused weapon's key has a second "_" (the
// candy canes too, but they are not fused); the potions are six fixed keys
// in the order of the potion dial.
#include "items/item_kinds.h"

#include <array>
#include <string_view>

#include "systems/game_code.h"

namespace game {

namespace {

constexpr std::array<std::string_view, 6> kDialPotions = {"spr_vial_strength_1",  "spr_potion_health_1",
                                                          "spr_vial_speed_1",     "spr_vial_launch_1",
                                                          "spr_potion_stamina_1", "spr_vial_impatience_1"};

int DialIndex(const Value& key) {
  if (!key.IsString()) return -1;
  const std::string_view text = key.Text();
  for (size_t index = 0; index < kDialPotions.size(); ++index) {
    if (text == kDialPotions[index]) return int(index);
  }
  return -1;
}

}  // namespace

GAME_SCRIPT(weapon_fused) {
  const Value key = args[0];
  if (!key.IsString() || !(string_count("_", key) > 1)) return 0;
  return string_count("candy", key) == 0 ? 1 : 0;
}

GAME_SCRIPT(is_potion) { return DialIndex(args[0]) >= 0 ? 1 : 0; }

GAME_SCRIPT(get_potion_slot) { return DialIndex(args[0]); }

}  // namespace game
