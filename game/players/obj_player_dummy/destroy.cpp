// A remote player goes: everything its create event made goes with it, so
// players coming and going, and sessions, leave no particles, surfaces,
// maps, fixtures or sound emitters behind.
#include "balloons/player_balloons.h"
#include "cosmetics/cosmetics.h"
#include "effects/effect_groups.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(s_emit, abeffect, litup_surface, litup_surface2, iticipf_surface, iticipf_surface2, dummy_stencil_surface1,
          dummy_stencil_surface2);

namespace {

void GiveBack(Me me) {
  FreeEffectGroups(me);
  FreeBalloonHolder(me);
  audio_emitter_free(me[s_emit]);
  // The draw event frees and re-creates these at will: free only what exists.
  for (const Var* surface : {&litup_surface, &litup_surface2, &iticipf_surface, &iticipf_surface2,
                             &dummy_stencil_surface1, &dummy_stencil_surface2})
    if (surface_exists(me[*surface])) surface_free(me[*surface]);
  // A player leaving with the headphones on takes their notes along.
  hat_particles(me[id], "spr_headphones", 0);
}

}  // namespace

GAME_EVENT(obj_player_dummy, Destroy, 0) {
  const int32_t visual = me[abeffect].get().Int();
  GAME_WITH(visual) { instance_destroy(); }
  GiveBack(me);
}

// A logout restarts the game, which runs no Destroy event but this one (and
// takes every instance, the ability's visual too).
GAME_EVENT(obj_player_dummy, Other, 3) { GiveBack(me); }

}  // namespace game
