// A balloon stand: a standing decoration that holds five basic balloons of
// random colours. Its name makes the balloon code treat it as a stand: the
// anchors sit at its origin and the strings run down to it.
#include "balloons/balloons.h"
#include "balloons/data/balloons.h"
#include "balloons/player_balloons.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(name, character, i);

GAME_EVENT(obj_balloon_stand, Create, 0) {
  me[name] = kBalloonStandName;
  me[character] = "";  // nobody's: its balloons are never reported
  MakeBalloonHolder(me, 1);
  const auto& names = kStandBalloonNames;
  for (me[i] = 0; me[i] < kStandBalloons; me[i] += 1) {
    use_balloon(choose(names[0], names[1], names[2], names[3], names[4], names[5], names[6], names[7]), me[id]);
  }
}

// Its balloons go with it (their anchors find no owner); so does its holder
// at a logout's restart, which runs no Destroy event but the Game End.
GAME_EVENT(obj_balloon_stand, Destroy, 0) { FreeBalloonHolder(me); }
GAME_EVENT(obj_balloon_stand, Other, 3) { FreeBalloonHolder(me); }

}  // namespace game
