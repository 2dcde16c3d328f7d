// The local player's attack hitbox. It follows the player, shows itself
// while an attack plays, fires a projectile weapon's missile once a swing
// at the weapon's firing frame, and at its animation's end ends the attack
// and puts the player back into the walk of the held keys. Nothing in the
// game creates one (the player's own step fires the missiles it uses); its
// remote counterpart obj_attack_dummy does nothing at all.
#include <string_view>

#include "combat/missiles.h"
#include "items/items.h"
#include "players/obj_player/player.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(attacking, shot, players, monsters, hitsofar, use, wex, oad, ax, ay, ohs, oia, a, weapon, vspd, knock,
          possessed, equipped_weapon, sd, type, hspd, numcanhit, realgrav, init);

namespace {

struct HitboxMissile {
  const char* letter;
  const char* type;
  int frame;           // the swing's frame that fires
  double dx, dy;       // from the player: ahead by dx, down by dy
  double speed, rise;  // ahead, and vspd
  int sprite;
};

// Tried in this order; the first letter present exactly once is the kind.
constexpr HitboxMissile kMissiles[] = {
    {"a", "arrow", 5, 14, -52, 12, -10, spr_arrow1},  {"c", "cannon", 10, 46, -43, 30, -10, spr_cannonball1},
    {"s", "stone", 3, 5, -5, 3, -10, spr_hstone1},    {"f", "firework", 4, 31, -47, 33, -5, spr_candle1},
    {"h", "spiritforce", 4, 10, 0, 5, 0, spr_force1},
};

void Fire(Me me, const HitboxMissile& kind) {
  const auto player = of(obj_player);
  const std::string_view type_name = kind.type;
  me[oad] = player[sd];
  const int side = me[oad] == 1 ? 1 : -1;
  me[ax] = player[x] + kind.dx * side;
  me[ohs] = kind.speed * side;
  if (type_name == "arrow") me[oia] = side == 1 ? 40 : 140;
  me[ay] = player[y] + kind.dy;
  me[a] = instance_create(me[ax], me[ay], obj_projectile);
  auto missile = of(me[a]);
  missile[type] = kind.type;
  missile[direction] = player[direction];
  missile[sprite_index] = kind.sprite;
  if (type_name == "spiritforce") missile[numcanhit] = real(get_item_info(me[weapon], "targets"));
  missile[hspd] = me[ohs];
  missile[vspd] = kind.rise;
  if (type_name == "arrow") missile[image_angle] = me[oia];
  me[shot] = 1;
  if (type_name == "firework" || type_name == "spiritforce") {
    missile[realgrav] = type_name == "firework" ? 0.05 : 0;
    missile[init] = 1;
    missile[sd] = me[oad];
  }
}

}  // namespace

GAME_EVENT(obj_attack, Create, 0) {
  me[depth] = of(obj_player)[depth] + 1;
  me[attacking] = 0;
  me[players] = ds_list_create();
  me[monsters] = ds_list_create();
  me[hitsofar] = 0;
  me[use] = 0;
  me[shot] = 0;
}

// Falling, rising or being knocked back cuts the swing short.
GAME_EVENT(obj_attack, Step, 1) {
  const auto player = of(obj_player);
  if (!(player[vspd] == 0)) me[attacking] = 0;
  if (player[knock]) me[attacking] = 0;
}

GAME_EVENT(obj_attack, Step, 0) {
  const auto player = of(obj_player);
  me[x] = player[x];
  me[y] = player[y];
  me[direction] = player[direction];
  me[depth] = player[depth] + 1;
  if (!all_whole({me[attacking]}) || me[shot] || player[possessed]) return;
  me[wex] = get_item_info(player[equipped_weapon], "extras");
  const HitboxMissile* kind = PickedMissile(me[wex], kMissiles);
  if (kind != nullptr && floor(me[image_index]) == kind->frame && RoomToFire(me)) Fire(me, *kind);
}

// The monsters a swing touches are the server's to judge.
GAME_EVENT(obj_attack, Collision, 85) {}

GAME_EVENT(obj_attack, Other, 7) {
  if (!me[attacking]) return;
  me[attacking] = 0;
  me[image_index] = 0;
  me[image_speed] = 0;
  GAME_WITH(obj_player) { ResumeAfterAttack(me); }
  ds_list_clear(me[players]);
  ds_list_clear(me[monsters]);
  me[hitsofar] = 0;
  me[shot] = 0;
  of(obj_player)[attacking] = 0;
}

GAME_EVENT(obj_attack, Draw, 0) {
  if (me[attacking] && sprite_exists(me[sprite_index])) draw_self();
}

}  // namespace game
