// A projectile's start and end. Its creator sets its kind, speeds, sprite
// and owner right after the create event (and `init` last for the kinds
// that need it); it ends itself on impact, at its lifetime or below the
// room, and with a change of room, which it would otherwise outlive.
#include "combat/obj_projectile/projectile.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(alive, f, inair, realgrav, hspd, vspd, px, py, ax, sd, fd, owner, _sb_init, _na_init, _we_count, shot, init,
          rot, rota, fadeaway, spirit_alpha, spirit_ease, fifth, skin, _gg_init);

GAME_EVENT(obj_projectile, Create, 0) {
  SetEach(me, {{alive, 0}, {f, 0.5}, {depth, -999999}, {inair, 1}, {realgrav, 0}, {hspd, 0}, {vspd, 0}});
  me[px] = me[x];
  me[py] = me[y];
  SetEach(
      me,
      {{ax, 10}, {sd, 1}, {fd, 1}, {owner, ""}, {_sb_init, 0}, {_na_init, 0}, {_we_count, 0}, {shot, 0}, {init, 0}});
  me[rot] = choose(0, 1);
  SetEach(me, {{rota, 90},
               {fadeaway, 0},
               {spirit_alpha, 0.65},
               {spirit_ease, 2.5},
               {fifth, 1},
               {skin, ""},
               {image_speed, 0.25}});
  MakeParticleSets(me);
  me[_gg_init] = 0;
}

GAME_EVENT(obj_projectile, Destroy, 0) { FreeParticleSets(me); }

// The end of the room: a projectile is the room's, though it is kept
// across rooms like its particles.
GAME_EVENT(obj_projectile, Other, 5) { instance_destroy(); }

}  // namespace game
