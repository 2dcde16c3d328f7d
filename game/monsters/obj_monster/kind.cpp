// A monster's kind is its `sprite`, the name of its base sprite; its other
// sprites and its database row are found from that name.
#include <string>
#include <unordered_map>
#include <utility>

#include "monsters/monsters.h"
#include "monsters/obj_monster/monster.h"
#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(sprite);

}  // namespace game

namespace game::monster {

// Resources are fixed once the game has loaded, so a name's index is looked
// up once: the lookup by name walks every resource, and each monster asks
// for several names every step. Kind names come from the server, so the
// memo is emptied whenever it grows past any real game's kinds.
Value KindSprite(Me me, const Value& suffix) {
  constexpr size_t kMemoLimit = 4096;
  static std::unordered_map<std::string, Value> memo;
  const Value kind = me[sprite];
  std::string name = kind.IsString() ? kind.Text() : "";
  name += suffix.Text();
  if (const auto known = memo.find(name); known != memo.end()) return known->second;
  if (memo.size() >= kMemoLimit) memo.clear();
  const Value index = asset_get_index(name);
  memo.emplace(std::move(name), index);
  return index;
}

bool IsCastleGuard(const Value& kind) {
  return kind == "spr_scg" || kind == "spr_dcg" || kind == "spr_ncg" || kind == "spr_ecg" || kind == "spr_rcg";
}

bool IsCastleMonster(const Value& kind) { return get_word(get_monster_info(kind, "name"), 2, kSpace) == "Castle"; }

}  // namespace game::monster
