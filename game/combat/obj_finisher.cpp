// A finisher: the kill animation that a dead player's finisher cosmetic
// plays where the player died. The server's death message makes it with the
// skin, the dead player's sprite, frame, facing and hat and the dead
// character's name; its first step sets the skin up, later steps play it and
// arm alarm 0, and its end leaves the dead player's tombstone 20 pixels
// above the spot.
//
// The skins, by their icon names: ratede throws the body apart at once;
// aatw flashes the body red, orange and yellow and throws it apart at 30
// steps; erased wipes a dark silhouette away line by line; fadeaway fades
// the body out; crispy chars it, burning, and throws it apart at 30 steps.
#include "combat/finishers.h"
#include "combat/tombstones.h"
#include "effects/data/player_effects.h"
#include "effects/effect_groups.h"
#include "systems/game_code.h"
#include "world/data/world_object_limits.h"
#include "world/object_bounds.h"

namespace game {

GAME_VARS(skin, init, si, ii, sd, _init_x, _init_y, _init_hat, _hat, life, _aatw_timer, _aatw_timer2, _aatw_phase,
          _aatw_alpha, _aatw_color1, _erased_w, _erased_h, _erased_first, erased_surface, _fa_alpha, crispy_sys,
          crispy_part, crispy_emit, crispy_alpha, crispy_phase, tombstone, tomb, _inst, particles, ratede_part,
          aatw_part, ratede_hat, aatw_hat, erased_hat, fa_hat, crispy_hat);

namespace {

constexpr double kRed = 255, kOrange = 4235519, kYellow = 65535, kDarkGrey = 4210752;

constexpr const char* kRatede = "spr_finisher_ratede_icon";
constexpr const char* kAatw = "spr_finisher_aatw_icon";
constexpr const char* kErased = "spr_finisher_erased_icon";
constexpr const char* kFadeaway = "spr_finisher_fadeaway_icon";
constexpr const char* kCrispy = "spr_finisher_crispy_icon";

// The fire of the players' Makes Fire emote, faster and shorter.
consteval ParticleLook CrispyFire() {
  ParticleLook look = PlayerLook("makesfire_part", "crispy_part");
  look.speed = Params(3, 4, 0, 1);
  look.life = Params(5, 10);
  return look;
}
constexpr ParticleLook kCrispyFire = CrispyFire();

// A body part: its name, and the range of heights above the spot it starts
// at (the horizontal offset is -10 to 10 for every part).
struct Part {
  const char* name;
  int high, low;
};
constexpr Part kRatedeBody[] = {{"leg1", -10, -4},  {"leg2", -10, -4},  {"arm1", -40, -20}, {"arm2", -40, -20},
                                {"head", -70, -40}, {"body", -50, -20}, {"hat", -70, -60}};
constexpr Part kAatwBody[] = {{"leg1", -15, -10}, {"leg2", -15, -10}, {"arm1", -60, -50}, {"arm2", -60, -5},
                              {"head", -70, -65}, {"body", -50, -40}, {"hat", -70, -60}};
constexpr Part kCrispyBody[] = {{"leg1", -15, -10}, {"leg2", -15, -10}, {"arm1", -60, -50},
                                {"arm2", -60, -50}, {"head", -70, -65}, {"body", -50, -40}};
constexpr Part kLoneHat = {"hat", -70, -65};

// Throws one part; `name_var` is the skin's variable for the part's name
// (none for the skins that throw only a hat), `hat_var` the skin's
// variable for the hat's sprite.
void Throw(Me me, const Part& part, const Var* name_var, const Var& hat_var) {
  if (!RoomForInstance(obj_finisher_part, kMostFinisherParts, "Finisher part not shown", "finisher parts fly")) return;
  const Value up = irandom_range(part.high, part.low);
  const Value across = irandom_range(-10, 10);
  me[_inst] = instance_create(me[x] + across, me[y] + up, obj_finisher_part);
  auto it = of(me[_inst]);
  it[skin] = me[skin];
  if (name_var != nullptr) it[*name_var] = part.name;
  if (Value(part.name) == "hat") {
    it[hat_var] = me[_hat];
    it[sd] = me[sd];
    if (FinisherIs(me, kCrispy)) it[life] = -30;  // the crispy hat flies 30 steps longer
  }
  it[init] = 1;
}

template <size_t N>
void ThrowBody(Me me, const Part (&body)[N], const Var& name_var, const Var& hat_var) {
  for (const Part& part : body) Throw(me, part, &name_var, hat_var);
}

void TakeTheBody(Me me) {
  me[sprite_index] = me[si];
  me[image_index] = me[ii];
}

void SetUp(Me me) {
  const Value hat = asset_get_index(me[_init_hat]);
  me[_hat] = sprite_exists(hat) ? hat : Value(spr_character_blank);
  if (FinisherIs(me, kRatede)) {
    ThrowBody(me, kRatedeBody, ratede_part, ratede_hat);
    me[alarm][0] = 70;
  } else if (FinisherIs(me, kAatw)) {
    TakeTheBody(me);
  } else if (FinisherIs(me, kErased)) {
    TakeTheBody(me);
    me[_erased_w] = sprite_get_width(me[sprite_index]);
    me[_erased_h] = sprite_get_height(me[sprite_index]);
    if (surface_exists(me[erased_surface])) {
      surface_resize(me[erased_surface], me[_erased_w], me[_erased_h]);
    } else {
      me[erased_surface] = surface_create(me[_erased_w], me[_erased_h]);
    }
    Throw(me, kLoneHat, nullptr, erased_hat);
  } else if (FinisherIs(me, kFadeaway)) {
    TakeTheBody(me);
    Throw(me, kLoneHat, nullptr, fa_hat);
  } else if (FinisherIs(me, kCrispy)) {
    TakeTheBody(me);
    Throw(me, kLoneHat, &crispy_part, crispy_hat);
  } else {
    // A skin this client does not know plays nothing, but still ends and
    // leaves the tombstone, as ratede does.
    me[alarm][0] = 70;
  }
  me[_init_x] = me[x];
  me[_init_y] = me[y];
  me[image_xscale] = me[sd];
  me[init] = 0;
}

// Red until the third step, then orange and yellow by turns, every second
// step; at 30 steps the body flies apart.
void Flash(Me me) {
  if (me[_aatw_alpha] <= 1) {
    me[_aatw_alpha] += 0.05;
    return;
  }
  me[_aatw_timer2] += 1;
  if (me[_aatw_timer2] >= 3) {
    me[_aatw_timer] += 1;
    const double turn = whole(me[_aatw_timer]);
    if (turn == 1) me[_aatw_color1] = merge_colour(kRed, kOrange, me[_aatw_timer2] / 3);
    if (turn == 2) me[_aatw_color1] = merge_colour(kOrange, kYellow, me[_aatw_timer2] / 3);
    if (me[_aatw_timer] >= 2) me[_aatw_timer] = 0;
    me[_aatw_timer2] = 1;
  }
  if (me[life] >= 30 && me[_aatw_phase] == 1) {
    me[_aatw_phase] = 2;
    ThrowBody(me, kAatwBody, aatw_part, aatw_hat);
    me[alarm][0] = 1;
  }
}

// Fire climbs the body 2 pixels a step while it chars; at 30 steps the
// charred body falls apart.
void Char(Me me) {
  if (me[life] >= 30 && me[crispy_phase] == 1) {
    me[crispy_phase] = 2;
    me[alarm][0] = 30;
    ThrowBody(me, kCrispyBody, crispy_part, crispy_hat);
  }
  me[crispy_alpha] -= 0.05;
  if (me[crispy_alpha] > 0 && whole(global[particles]) > 0) {
    const Value w = sprite_get_width(me[sprite_index]);
    const Value flame_y = me[y] - me[life] * 2;
    part_emitter_region(me[crispy_sys], me[crispy_emit], me[x] - w / 2, me[x] + w / 2, flame_y, flame_y,
                        ps_shape_rectangle, ps_distr_gaussian);
    // A body facing left burns thinly: a negative count is a chance of one.
    part_emitter_burst(me[crispy_sys], me[crispy_emit], me[crispy_part], me[sprite_width]);
  }
}

void DrawBody(Me me, const Value& colour, const Value& alpha) {
  draw_sprite_ext(me[sprite_index], me[image_index], me[x], me[y], me[image_xscale], 1, 0, colour, alpha);
}

// A dark grey silhouette painted once on the surface, from which every step
// subtracts one more random white line; laid subtractively over the spot.
void DrawErased(Me me) {
  if (!surface_exists(me[erased_surface])) me[erased_surface] = surface_create(me[_erased_w], me[_erased_h]);
  const Value look = me[sprite_index];
  surface_set_target(me[erased_surface]);
  if (me[_erased_first]) {
    draw_clear_alpha(0, 1);
    d3d_set_fog(1, kDarkGrey, 0, 0);
    draw_sprite_ext(look, me[image_index], sprite_get_xoffset(look), sprite_get_yoffset(look), me[image_xscale], 1, 0,
                    c_white, 1);
    d3d_set_fog(0, 0, 0, 0);
    me[_erased_first] = 0;
  }
  draw_set_blend_mode(bm_subtract);
  draw_set_colour(c_white);
  const Value tall = whole(me[_erased_h]);
  const Value from = irandom_range(1, tall), to = irandom_range(1, tall);
  const Value width = irandom_range(1, 2);
  draw_line_width(1, from, me[_erased_w], to, width);
  surface_reset_target();
  draw_set_blend_mode(bm_subtract);
  draw_surface(me[erased_surface], me[x] - sprite_get_xoffset(look), me[y] - sprite_get_yoffset(look));
  draw_set_blend_mode(bm_normal);
}

}  // namespace

GAME_EVENT(obj_finisher, Create, 0) {
  // clang-format off
  SetEach(me, {{skin, ""}, {init, 0}, {sprite_index, spr_character_blank}, {image_index, 0}, {image_speed, 0},
               {si, spr_character_blank}, {ii, 0}, {sd, 1}, {_init_x, 0}, {_init_y, 0},
               {_init_hat, spr_character_blank}, {life, 0}, {_aatw_timer, 0}, {_aatw_timer2, 1}, {_aatw_phase, 1},
               {_aatw_alpha, 1}, {_aatw_color1, kRed}, {_erased_w, 1}, {_erased_h, 1}, {_erased_first, 1}});
  // clang-format on
  me[erased_surface] = surface_create(1, 1);
  me[_fa_alpha] = 1.5;
  me[crispy_sys] = part_system_create();
  me[crispy_part] = part_type_create();
  ApplyParticleLook(me[crispy_part], kCrispyFire);
  me[crispy_emit] = part_emitter_create(me[crispy_sys]);
  me[crispy_alpha] = 1.5;
  me[crispy_phase] = 1;
}

GAME_EVENT(obj_finisher, Alarm, 0) { instance_destroy(); }

namespace {

// Everything the finisher made, its surface included.
void FreeCrispyFire(Me me) {
  part_type_destroy(me[crispy_part]);
  part_emitter_destroy(me[crispy_sys], me[crispy_emit]);
  part_system_destroy(me[crispy_sys]);
  if (surface_exists(me[erased_surface])) surface_free(me[erased_surface]);
}

}  // namespace

// The tombstone (unless the most already stand), then what it made.
GAME_EVENT(obj_finisher, Destroy, 0) {
  me[tomb] = PlaceTombstone(me[_init_x], me[_init_y] - 20, me[tombstone]);
  FreeCrispyFire(me);
}

// A logout restarts the game, which runs no Destroy event but this one: a
// finisher still playing gives back what it made, and leaves no tombstone
// in a world that is ending.
GAME_EVENT(obj_finisher, Other, 3) { FreeCrispyFire(me); }

GAME_EVENT(obj_finisher, Step, 0) {
  if (me[init]) {
    SetUp(me);
    return;
  }
  me[life] += 1;
  if (FinisherIs(me, kAatw)) {
    Flash(me);
  } else if (FinisherIs(me, kErased)) {
    if (me[life] >= 60) me[alarm][0] = 1;
  } else if (FinisherIs(me, kFadeaway)) {
    me[_fa_alpha] -= 0.05;
    if (me[_fa_alpha] <= 0) me[alarm][0] = 1;
  } else if (FinisherIs(me, kCrispy)) {
    Char(me);
  }
}

// Nothing shows before the set-up; ratede shows only its flying parts.
GAME_EVENT(obj_finisher, Draw, 0) {
  if (me[init] || !sprite_exists(me[sprite_index])) return;
  if (FinisherIs(me, kAatw)) {
    // With fog from 0 to 0 the whole body takes the flash colour.
    d3d_set_fog(1, me[_aatw_color1], 0, 0);
    DrawBody(me, me[_aatw_color1], 0.75);
    d3d_set_fog(0, 0, 0, 0);
  } else if (FinisherIs(me, kFadeaway)) {
    DrawBody(me, c_white, me[_fa_alpha]);
  } else if (FinisherIs(me, kErased)) {
    DrawErased(me);
  } else if (FinisherIs(me, kCrispy) && me[crispy_alpha] > 0) {
    DrawBody(me, c_white, 1);
    DrawBody(me, 0, 1.5 - me[crispy_alpha]);
  }
}

}  // namespace game
