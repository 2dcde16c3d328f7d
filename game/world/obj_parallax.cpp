// The world's parallax backdrop: twenty panels far back (obj_mountain),
// twelve of grassland then eight of forest, edge to edge. Every step each
// panel sits at 0.3 of the view's x past its base place, so the strip
// crosses the screen at 0.7 of the playfield's speed. Built only while the
// player's `parallax` setting is on.
#include "systems/game_code.h"

namespace game {

GAME_VARS(parallax, i);

namespace {
constexpr double kPanelWidth = 1050;
constexpr double kPanelDepth = 1000998;
constexpr double kFollow = 0.3;  // of the view's x
}  // namespace

GAME_EVENT(obj_parallax, Create, 0) {
  if (!(global[parallax] > 0.5)) return;
  // Grassland: spr_mp1 to spr_mp4, three times over.
  int n = 1;
  for (int k = 0; k < 12; ++k) {
    const Value panel = instance_create(k * kPanelWidth, 9300, obj_mountain);
    of(panel)[sprite_index] = asset_get_index(Value("spr_mp") + string(n));
    of(panel)[i] = k + 1;
    of(panel)[depth] = kPanelDepth;
    if (++n == 5) n = 1;
  }
  // Forest: spr_fo1 to spr_fo8, once each.
  n = 1;
  for (int k = 0; k < 8; ++k) {
    const Value panel = instance_create((k + 12) * kPanelWidth, 8820, obj_mountain);
    of(panel)[sprite_index] = asset_get_index(Value("spr_fo") + string(n));
    of(panel)[i] = k + 13;
    of(panel)[depth] = kPanelDepth;
    ++n;
  }
}

GAME_EVENT(obj_parallax, Step, 0) {
  GAME_WITH(obj_mountain) { me[x] = kFollow * me[view_xview][0] + (me[i] - 1) * kPanelWidth; }
}

}  // namespace game
