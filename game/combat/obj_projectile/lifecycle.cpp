// A projectile's start and end. Its creator sets its kind, speeds, sprite
// and owner right after the create event (and `init` last for the kinds
// that need it); it ends itself on impact, at its lifetime or below the
// room, and with a change of room, which it would otherwise outlive.
#include "combat/obj_projectile/projectile.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(alive, f, inair, realgrav, hspd, vspd, px, py, ax, sd, fd, owner, _sb_init, _na_init, _we_count, shot,
          init, rot, rota, fadeaway, spirit_alpha, spirit_ease, fifth, skin, _gg_init);

GAME_EVENT(obj_projectile, Create, 0) {
  me[alive] = 0;
  me[f] = 0.5;
  me[depth] = -999999;
  me[inair] = 1;
  me[realgrav] = 0;
  me[hspd] = 0;
  me[vspd] = 0;
  me[px] = me[x];
  me[py] = me[y];
  me[ax] = 10;
  me[sd] = 1;
  me[fd] = 1;
  me[owner] = "";
  me[_sb_init] = 0;
  me[_na_init] = 0;
  me[_we_count] = 0;
  me[shot] = 0;
  me[init] = 0;
  me[rot] = choose(0, 1);
  me[rota] = 90;
  me[fadeaway] = 0;
  me[spirit_alpha] = 0.65;
  me[spirit_ease] = 2.5;
  me[fifth] = 1;
  me[skin] = "";
  me[image_speed] = 0.25;
  MakeParticleSets(me);
  me[_gg_init] = 0;
}

GAME_EVENT(obj_projectile, Destroy, 0) { FreeParticleSets(me); }

// The end of the room: a projectile is the room's, though it is kept
// across rooms like its particles.
GAME_EVENT(obj_projectile, Other, 5) { instance_destroy(); }

}  // namespace game
