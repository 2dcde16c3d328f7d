// The small balloon: a smaller body on a rope from its anchor. It counts its
// life, leans towards its owner, reports itself once when the local
// player's has been out ten minutes, floats away (and leaves its owner's
// map at once) or pops when released. Its draw is the string and itself.
#include "balloons/balloons.h"
#include "balloons/data/balloons.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(type, color, xo, cd, xint, tildeath, removeds, life, pop, bspr, sprite, sent, anchor);
GAME_VAR_AS(float_, "float");  // a word C++ keeps for itself

GAME_EVENT(obj_balloon_small, Create, 0) {
  // clang-format off
  SetEach(me, {{type, ""}, {color, ""}, {xo, 3}, {cd, 1}, {xint, 10}, {float_, 0}, {tildeath, 0}, {image_speed, 0.3},
               {removeds, 0}, {life, 0}, {pop, 0}, {bspr, ""}, {sprite, ""}, {sprite_index, spr_balloon_basic_red}});
  // clang-format on
  // Reported once, as a big balloon is (the server lets go of a reported
  // balloon only).
  me[sent] = 0;
}

GAME_EVENT(obj_balloon_small, Other, 4) { LetGoOnRoomChange(me); }

GAME_EVENT(obj_balloon_small, Alarm, 0) {
  LeaveOwner(me);
  instance_destroy();
}

GAME_EVENT(obj_balloon_small, Step, 0) {
  if (GoneWithOwner(me)) return;
  me[life] += 1;
  LeanTowardsOwner(me);
  if (me[float_]) {
    me[tildeath] += 1;
    // The rest of the step still runs: the balloon goes at the pass's end.
    if (me[tildeath] == kBalloonFloatSteps) {
      CutAnchor(me);
      instance_destroy();
    }
  }
  if (me[pop]) {
    me[sprite_index] = choose(spr_balloon_pop1, spr_balloon_pop2, spr_balloon_pop3);
    CutAnchor(me);
    me[alarm][0] = 1;
  }
  if (whole(me[removeds]) > 0 && whole(me[float_]) > 0) {
    me[removeds] = 0;
    LeaveOwner(me);
  }
  ReportTimeOut(me);
}

// Small balloons bump into big ones through the big balloon's pair; the
// login screen's control object has no body and never meets them.
GAME_EVENT(obj_balloon_small, Collision, 0) {}

GAME_EVENT(obj_balloon_small, Draw, 0) {
  // A name no sprite rule knows leaves the balloon without a look.
  if (me[sprite_index] < 0) return;
  if (me[tildeath] == 0 && is_instance(me[anchor])) {
    draw_set_alpha(0.3);
    draw_set_colour(c_black);
    // The string starts at the knot, which sits higher on the smaller looks.
    double knot = 13;
    if (me[sprite_index] == spr_balloon_special_blob) {
      knot = 7;
    } else if (me[sprite_index] == spr_balloon_small_red) {
      knot = 4;
    }
    draw_line(me[x], me[y] + knot, of(me[anchor])[x], of(me[anchor])[y]);
    draw_set_alpha(1);
  }
  draw_self();
}

}  // namespace game
