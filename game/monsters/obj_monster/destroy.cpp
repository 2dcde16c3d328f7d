// A monster that goes, by its death or by a mass removal, gives back what its
// creation made: its effects' particle systems, types and emitters (with
// their particles still alive), the sound emitter, the balloon map and both
// fixture definitions, so monsters coming and going leave nothing behind.
// Balloons bound earlier keep their bindings: a binding copies the
// definition. A logout restarts the game, which runs no Destroy event but
// the Game End event: the monsters standing in the room give back the same
// then, or every login would leave theirs behind.
#include "balloons/player_balloons.h"
#include "monsters/obj_monster/effects.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(s_emit, pinata_fixture);

namespace {

void GiveBack(Me me) {
  monster::FreeEffects(me);
  audio_emitter_free(me[s_emit]);
  FreeBalloonHolder(me);
  // The piñata's set-up deletes its fixture already; fixture ids are never
  // given out again, so a second delete touches nothing.
  physics_fixture_delete(me[pinata_fixture]);
}

}  // namespace

GAME_EVENT(obj_monster, Destroy, 0) { GiveBack(me); }

GAME_EVENT(obj_monster, Other, 3) { GiveBack(me); }

}  // namespace game
