// A monster's kind is its `sprite`, the name of its base sprite; its other
// sprites and its database row are found from that name.
#include "objects/obj_monster/monster.h"
#include "scripts/monsters.h"
#include "scripts/words.h"
#include "systems/game_code.h"

namespace game::monster {

GAME_VARS(sprite);

Value KindSprite(Me me, const Value& suffix) {
  const Value kind = me[sprite];
  return asset_get_index(kind.IsString() ? kind + suffix : suffix);
}

bool IsCastleGuard(const Value& kind) {
  return kind == "spr_scg" || kind == "spr_dcg" || kind == "spr_ncg" || kind == "spr_ecg" || kind == "spr_rcg";
}

bool IsCastleMonster(const Value& kind) { return get_word(get_monster_info(kind, "name"), 2, 32) == "Castle"; }

}  // namespace game::monster
