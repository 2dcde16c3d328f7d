// The big balloon: a physics body on a rope from its anchor, rising in the
// world room's upward gravity and leaning towards its owner. It counts its
// life, reports itself once when the local player's has been out ten
// minutes, floats away or pops when released, and trails flames under the
// fireproof skin. Its draw shows the string, the balloon, the moving parts
// of two event balloons and the owner's skin stamp.
#include "balloons/balloons.h"
#include "balloons/data/balloons.h"
#include "effects/fire.h"
#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(type, color, tildeath, removeds, life, pop, sprite, stand, sent, anchor, jacko_count, jacko_frame,
          windmill_count, cb_angle, onfire_sys, onfire_part, onfire_part_cinder, onfire_emit, owner,
          equipped_balloonskin, particles, isa, bskin_sprite, bskin_index);
GAME_VAR_AS(float_, "float");  // a word C++ keeps for itself

namespace {
constexpr const char* kFireproofSkin = "spr_balloonskin_fireproof_icon";
constexpr int kJackoFrames = 4;
constexpr double kJackoCountWraps = 5;  // its count runs 1 to 4: a frame every fourth step
}  // namespace

GAME_EVENT(obj_balloon, Create, 0) {
  // clang-format off
  SetEach(me, {{type, ""}, {color, ""}, {float_, 0}, {tildeath, 0}, {image_speed, 0.7}, {removeds, 0}, {life, 0},
               {pop, 0}, {sprite, ""}, {sprite_index, spr_balloon_basic_red}, {stand, 0}, {sent, 0}, {anchor, 0},
               {jacko_count, 1}, {jacko_frame, 0}, {windmill_count, 1}, {cb_angle, 0}});
  // clang-format on

  me[onfire_sys] = part_system_create();
  CreateFireTypes(me, onfire_part, onfire_part_cinder,
                  {.flame_size = {0.2, 0.3},
                   .flame_alpha = {0.1, 0.2},
                   .flame_life = {10, 20},
                   .cinder_size = {0.2, 0.25},
                   .cinder_life = {25, 40}});
  me[onfire_emit] = part_emitter_create(me[onfire_sys]);
}

namespace {
void FreeFlames(Me me) {
  part_type_destroy(me[onfire_part]);
  part_type_destroy(me[onfire_part_cinder]);
  part_emitter_destroy(me[onfire_sys], me[onfire_emit]);
  part_system_destroy(me[onfire_sys]);
}
}  // namespace

GAME_EVENT(obj_balloon, Destroy, 0) { FreeFlames(me); }

// A logout restarts the game, which keeps particle systems and runs no
// destroy event: the flames go with the game.
GAME_EVENT(obj_balloon, Other, 3) { FreeFlames(me); }

GAME_EVENT(obj_balloon, Other, 4) { LetGoOnRoomChange(me); }

GAME_EVENT(obj_balloon, Alarm, 0) {
  LeaveOwner(me);
  instance_destroy();
}

namespace {

void Flames(Me me) {
  const Value skin = of(me[owner])[equipped_balloonskin];
  if (!(skin.IsString() && skin == kFireproofSkin) || !(whole(global[particles]) > 0)) return;
  part_system_depth(me[onfire_sys], me[depth] - 1);
  part_emitter_region(me[onfire_sys], me[onfire_emit], me[x] - 12, me[x] + 12, me[y] - 3, me[y] + 17, ps_shape_ellipse,
                      ps_distr_linear);
  part_emitter_burst(me[onfire_sys], me[onfire_emit], me[onfire_part], 8);
  part_emitter_burst(me[onfire_sys], me[onfire_emit], me[onfire_part_cinder], -7);
}

// The jack-o'-lantern stamp turns a frame every fourth step, skin or not.
void JackoTimer(Me me) {
  me[jacko_count] += 1;
  if (me[jacko_count] >= kJackoCountWraps) {
    me[jacko_count] = 1;
    me[jacko_frame] += 1;
    if (me[jacko_frame] >= kJackoFrames) me[jacko_frame] = 0;
  }
}

}  // namespace

GAME_EVENT(obj_balloon, Step, 0) {
  if (GoneWithOwner(me)) return;
  me[life] += 1;
  LeanTowardsOwner(me);
  if (me[float_]) {
    me[tildeath] += 1;
    if (me[tildeath] >= kBalloonFloatSteps) me[alarm][0] = 1;
  }
  if (me[pop]) {
    me[sprite_index] = choose(spr_balloon_pop1, spr_balloon_pop2, spr_balloon_pop3);
    me[alarm][0] = 1;
  }
  ReportTimeOut(me);
  Flames(me);
  JackoTimer(me);
}

// Balloons bump into balloons, big and small; the third pair (the login
// screen's control object, which has no body) never meets.
GAME_EVENT(obj_balloon, Collision, 98) {}
GAME_EVENT(obj_balloon, Collision, 97) {}
GAME_EVENT(obj_balloon, Collision, 0) {}

// ---------------------------------------------------------------------------
// Drawing

namespace {

// Where the string ends: a third of a monster's height below its anchor
// (at most 30 pixels), at a stand itself, else at the anchor.
void String(Me me) {
  const auto tie = of(me[anchor]);
  const auto holder = of(tie[owner]);
  const bool endsAtAnchor = me[sprite_index] == spr_balloon_special_blob || me[sprite_index] == spr_balloon_small_red;
  Value endY = tie[y];
  if (holder[isa] == "monster") {
    endY = tie[y] + min(sprite_get_height(asset_get_index(holder[sprite])) / 3, 30);
  } else if (!endsAtAnchor && me[stand]) {
    endY = tie[y] + kStandStringBelow;
  }
  draw_set_alpha(0.3);
  draw_set_colour(c_black);
  draw_line(me[x], me[y], tie[x], endY);
  draw_set_alpha(1);
}

void EventBalloonParts(Me me) {
  if (me[sprite_index] == spr_balloon_ruzer_windmill_clear_sheet) {
    me[image_speed] = 0.5;
    me[windmill_count] += 1;
    if (me[windmill_count] > 360) me[windmill_count] = 1;
    draw_sprite_ext(spr_balloon_ruzer_windmill_fans, 0, me[x], me[y], 1, 1, me[windmill_count], c_white, 0.5);
  } else if (me[sprite_index] == spr_balloon_ruzer_ship_clear_sheet) {
    me[image_speed] = 0.5;
  }
}

// The stamp turns so that its bottom points at the owner.
double FacingOwner(Me me, double fromY) {
  const auto holder = of(me[owner]);
  return double(float(point_direction(me[x], fromY, holder[x], holder[y]).Real()) + 90.0f);
}

void SkinOverlay(Me me) {
  if (!(me[type] == "Basic" || me[type] == "Square" || me[type] == "Star")) return;
  if (!is_instance(me[owner])) return;
  // A skin not yet known (not a text) shows nothing.
  const Value skin = of(me[owner])[equipped_balloonskin];
  if (!skin.IsString()) return;
  if (get_word(skin, 3, kUnderscore) == "starstamp") {
    me[bskin_sprite] = "spr_starstamped_" + string(get_word(skin, 4, kUnderscore));
    me[bskin_index] = asset_get_index(me[bskin_sprite]);
    // A colourway without its sprite shows no stamp.
    if (me[bskin_index] < 0) return;
    draw_sprite_ext(me[bskin_index], 0, me[x], me[y], 1, 1, FacingOwner(me, me[y].Real()), c_white, 1);
  } else if (get_word(skin, 3, kUnderscore) == "jackostamp") {
    const double below = me[type] == "Star" ? 3 : 0;
    draw_sprite_ext(spr_jackostamp_sheet, whole(me[jacko_frame]), me[x], me[y] + below, 1, 1,
                    FacingOwner(me, me[y].Real() + below), c_white, 1);
  } else if (get_word(skin, 3, kUnderscore) == "cherryblossom") {
    me[cb_angle] += 2;
    if (me[cb_angle] >= 360) me[cb_angle] = 0;
    draw_sprite_ext(spr_balloonskin_cherryblossom_sheet, 0, me[x], me[y], 1, 1, me[cb_angle], c_white, 1);
  }
}

}  // namespace

GAME_EVENT(obj_balloon, Draw, 0) {
  // A name no sprite rule knows leaves the balloon without a look.
  if (me[sprite_index] < 0) return;
  if (me[tildeath] == 0 && is_instance(me[anchor])) String(me);
  draw_self();
  EventBalloonParts(me);
  SkinOverlay(me);
}

}  // namespace game
