// Balloons tied to players and let go, as the server tells them; the
// balloons then live by their own objects' logic.
#include "balloons/balloons.h"
#include "chat/name_lists.h"
#include "client/server_messages.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(character, bau, bat, bai, balchrf, bsprf, rbu, balchrp, bsprp);

// Another player tied a balloon to themselves (the local player's own
// balloon is already tied).
SERVER_MESSAGE(on_balloon_used) {
  me[bau] = in.str();
  me[bat] = in.str();
  if (me[bau] == of(obj_player)[character]) return;
  me[bai] = get_instance_from_character(me[bau]);
  if (!is_instance(me[bai])) return;
  TieServerBalloon(me[bat], me[bai]);
}

namespace {

// The player a release names: the local player (exactly by name), or the
// remote player of that name, "--" when there is none; `found` keeps the
// remote lookup where the message has a variable for it.
Value release_owner(Me me, const Value& name, const Var* found) {
  if (name == of(obj_player)[character]) return of(obj_player)[id];
  const Value remote = get_instance_from_character(name);
  if (found != nullptr) me[*found] = remote;
  return remote;
}

}  // namespace

// A player's balloon floats away ("f"), the local player's too.
SERVER_MESSAGE(on_balloon_released_f) {
  me[balchrf] = in.str();
  me[bsprf] = in.str();
  const Value owner = release_owner(me, me[balchrf], &rbu);
  if (!is_instance(owner)) return;
  release_balloons(owner, 1, "f", me[bsprf]);
}

// A player's balloon pops ("p"), the local player's too.
SERVER_MESSAGE(on_balloon_released_p) {
  me[balchrp] = in.str();
  me[bsprp] = in.str();
  const Value owner = release_owner(me, me[balchrp], nullptr);
  if (!is_instance(owner)) return;
  release_balloons(owner, 1, "p", me[bsprp]);
}

}  // namespace game
