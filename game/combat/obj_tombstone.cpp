// A tombstone where a player died: it pops up, falls onto the ground below
// and stays five minutes; pointing at it shows its epitaph. It is the
// client's alone: nothing is sent about it.
#include "players/stat_values.h"
#include "systems/game_code.h"
#include "text/text_drawing.h"
#include "world/movers.h"

namespace game {

GAME_VARS(vspd, inair, timer, who, display, topline);

namespace {
constexpr double kTombstoneLifeSteps = 9000;  // five minutes at 30 steps a second
constexpr double kBelowTheWorld = 11000;
constexpr double kDepth = 999995;  // behind nearly everything
constexpr double kHeadingAbove = 64, kNameAbove = 46;

// Whether the tombstone, moved `dy` pixels down, would meet `object`.
bool Meets(Me me, double dy, const Value& object) { return place_meeting(me[x], me[y] + dy, object).Bool(); }
bool GroundBelow(Me me) { return Meets(me, 1, obj_step_on) || Meets(me, 1, obj_jump_through); }

// A line of the epitaph, centred on the tombstone.
void EpitaphLine(Me me, const Value& text, double above) {
  draw_text_outline(me[x] - floor(string_width(text) / 2), me[y] - above, text, c_black);
}
}  // namespace

GAME_EVENT(obj_tombstone, Create, 0) {
  me[vspd] = -(round(random(4)) + 3);
  SetEach(me, {{inair, 1}, {timer, kTombstoneLifeSteps}, {who, ""}, {display, 0}});
  me[topline] = choose("R.I.P.", "Rest In Peace", "Here Lies");
  me[depth] = kDepth;
}

GAME_EVENT(obj_tombstone, Step, 0) {
  me[timer] -= 1;
  if (me[timer] <= 0) instance_destroy();
  if (me[y] > kBelowTheWorld) instance_destroy();
}

// Up through one-way ledges, stopped by solid ground above or below.
GAME_EVENT(obj_tombstone, Step, 2) {
  if (all_whole({me[inair]}) && me[vspd] < kFastestFall) me[vspd] += movement_setting(MovementSetting::gravity);
  for (int i = 0; i < abs(me[vspd]).Real() && i < kMostPixelPasses; ++i) {
    if (me[vspd] <= 0) {
      const Value up = sign(me[vspd]);
      if (Meets(me, up.Real(), obj_step_on)) {
        me[vspd] = 0;
      } else {
        me[y] += up;
      }
    } else if (GroundBelow(me)) {
      me[vspd] = 0;
    } else {
      me[y] += 1;
    }
  }
  me[inair] = GroundBelow(me) ? 0 : 1;
}

GAME_EVENT(obj_tombstone, Mouse, 10) { me[display] = 1; }
GAME_EVENT(obj_tombstone, Mouse, 11) { me[display] = 0; }

GAME_EVENT(obj_tombstone, Draw, 0) {
  draw_self();
  if (!me[display]) return;
  draw_set_font(font_tombstone);
  draw_set_colour(c_red);
  EpitaphLine(me, me[topline], kHeadingAbove);
  EpitaphLine(me, me[who], kNameAbove);
}

}  // namespace game
