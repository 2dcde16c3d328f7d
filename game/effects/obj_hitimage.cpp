// A hit image: one short-lived picture that a hit skin throws out where a
// hit landed, a star that bounces away, a coin, a heart, a cupcake that
// breaks into crumbs, a fire ball that lands and throws sparks, a mark over
// the hit creature's head, a red flash. Its creator sets its kind (`type`),
// sprite and speeds right after making it and `init` last; from then on the
// image counts its life, moves, bounces and ends by itself. Every image
// carries a small fire particle system of its own, which only the two fire
// kinds use.
#include <algorithm>
#include <initializer_list>

#include "effects/data/player_effects.h"
#include "effects/effect_groups.h"
#include "effects/hit_images.h"
#include "systems/game_code.h"
#include "world/ground.h"
#include "world/movers.h"

namespace game {

GAME_VARS(type, init, alive, time, fky, fk_origy, scale, init_destroy, fs_life, firestarter_sys, firestarter_part,
          firestarter_part_cinder, firestarter_emit, hspd, vspd, owner, genericred_origx, genericred_origy, u);

namespace {

constexpr double kFireDepth = -999990;  // in front of everything else
constexpr double kBelowTheWorld = 10000;
// The fire of the players' Makes Fire emote, with larger flames.
consteval ParticleLook Flame() {
  ParticleLook look = PlayerLook("makesfire_part", "firestarter_part");
  look.size = Params(0.12, 0.2, 0, 0);
  return look;
}
constexpr ParticleLook kFlame = Flame();
constexpr ParticleLook kCinder = PlayerLook("makesfire_part_cinder", "firestarter_part_cinder");

bool Is(Me me, const char* kind) { return me[type] == kind; }

bool IsOneOf(const Value& kind, std::initializer_list<const char*> kinds) {
  for (const char* one : kinds)
    if (kind == one) return true;
  return false;
}

// The kinds of image, and those of them that fly (the rest stay put).
bool IsKnownKind(const Value& kind) {
  return IsOneOf(kind, {"starbounce", "stardrop", "vb", "dya", "ho", "acorn", "fk", "coins", "cupcake", "cc_crumb",
                        "firestarter", "firestarter_2", "genericred"});
}
bool Moves(const Value& kind) {
  return IsOneOf(kind, {"starbounce", "vb", "stardrop", "dya", "acorn", "ho", "coins", "cupcake", "cc_crumb",
                        "firestarter", "firestarter_2"});
}

// A step of the image's life; the kinds that spin as they fly turn 2
// degrees a step for each pixel a step sideways, against the way they go.
void CountAlive(Me me) { me[alive] += 1; }
void Tumble(Me me) {
  CountAlive(me);
  me[image_angle] -= 2 * me[hspd];
}
void EndIf(bool over) {
  if (over) instance_destroy();
}

// Six flames and now and then a cinder in a small ellipse round the image.
void Burn(Me me) {
  part_emitter_region(me[firestarter_sys], me[firestarter_emit], me[x] - 5, me[x] + 5, me[y] - 5, me[y] + 5,
                      ps_shape_ellipse, ps_distr_gaussian);
  part_emitter_burst(me[firestarter_sys], me[firestarter_emit], me[firestarter_part], 6);
  part_emitter_burst(me[firestarter_sys], me[firestarter_emit], me[firestarter_part_cinder], -8);
}

// The mark stays over its owner's head, opaque for 30 steps, then fades out.
void FollowOwner(Me me) {
  if (!instance_exists(me[owner])) {
    instance_destroy();
    return;
  }
  CountAlive(me);
  auto owner_ = of(me[owner]);
  me[x] = owner_[x];
  me[y] = owner_[y] - me[fk_origy] - me[fky] - 10;
  if (me[alive] > 30) me[image_alpha] -= 0.05;
  EndIf(me[image_alpha] <= 0);
}

// --- bouncing (the end step) --------------------------------------------------

// How much of a speed a bounce keeps: off a side (obj_step_on either way,
// obj_wall on the right), off obj_wall on the left, off the floor.
struct Bounce {
  double side, left_wall, floor;
};
Bounce BounceOf(const Value& kind) {
  if (kind == "cc_crumb") return {0.1, 0.1, 0.1};
  if (kind == "firestarter_2") return {0.25, 0.8, 0.25};
  if (kind == "firestarter") return {0.8, 0.8, 0.25};
  if (kind == "dya" || kind == "acorn" || kind == "ho" || kind == "coins") return {0.8, 0.8, 0.6};
  return {0.8, 0.8, 0.8};
}

void Rebound(Me me, const Var& speed, double keeps) { me[speed] = me[speed] * keeps * -1; }

// A cupcake breaks into crumbs flying `away` from what it ran into; most
// contacts end it (the rest of the frame's passes still run on it).
void Break(Me me, const char* away, bool ends) {
  if (!Is(me, "cupcake")) return;
  create_cc_crumb(me[x], me[y], away);
  if (ends) instance_destroy();
}

// The whole remaining distance at each repetition, one less each time: an
// image with nothing in the way travels |hspd| + (|hspd| - 1) + ... pixels.
void Sideways(Me me, const Bounce& bounce) {
  me[u] = abs(me[hspd]);
  for (int pass = 0; me[u] > 0 && pass < kMostPixelPasses; ++pass) {
    if (me[hspd] > 0) {
      const Value probe = me[x] + ceil(me[u]);
      if (place_meeting(probe, me[y], obj_step_on) || place_meeting(probe, me[y], obj_wall)) {
        Rebound(me, hspd, bounce.side);
        Break(me, "left", true);
      } else {
        me[x] += me[u];
      }
    } else if (me[hspd] < 0) {
      const Value probe = me[x] - ceil(me[u]) - 1;
      if (place_meeting(probe, me[y], obj_step_on)) {
        Rebound(me, hspd, bounce.side);
        Break(me, "right", true);
      } else if (place_meeting(probe, me[y], obj_wall)) {
        Rebound(me, hspd, bounce.left_wall);
        Break(me, "right", false);
      } else {
        me[x] -= me[u];
      }
    }
    me[u] -= 1;
  }
}

// A fire ball's first landing throws its two sparks and gives it 15 steps.
void Landed(Me me, const Bounce& bounce) {
  Rebound(me, vspd, bounce.floor);
  me[hspd] = me[hspd] * 0.8;
  Break(me, "up", true);
  if (Is(me, "firestarter") && !(me[init_destroy] > 0.5)) {
    create_firestarter_2(me[x], me[y]);
    me[alarm][0] = 15;
    me[init_destroy] = 1;
  }
}

// One pixel at a time, as many as the speed at the start of the pass.
void Vertical(Me me, const Bounce& bounce) {
  const int steps = PixelPasses(me[vspd]);
  for (int step = 0; step < steps; ++step) {
    const Value dy = sign(me[vspd]);
    if (me[vspd] >= 0) {
      if (place_meeting(me[x], me[y] + dy, obj_step_on) || check_through(me[x], me[y] + 1)) {
        Landed(me, bounce);
      } else {
        me[y] += dy;
      }
    } else if (place_meeting(me[x], me[y] + dy, obj_step_on)) {
      me[vspd] = 0;
      Break(me, "down", true);
    } else {
      me[y] += dy;
    }
  }
}

}  // namespace

GAME_EVENT(obj_hitimage, Create, 0) {
  SetEach(me, {{type, ""}, {init, 0}, {alive, 0}, {time, 1}});
  me[fky] = irandom_range(10, 20);
  SetEach(me, {{fk_origy, 0}, {scale, 1}, {init_destroy, 0}, {fs_life, 0}});
  me[firestarter_sys] = part_system_create();
  me[firestarter_part] = part_type_create();
  ApplyParticleLook(me[firestarter_part], kFlame);
  me[firestarter_part_cinder] = part_type_create();
  ApplyParticleLook(me[firestarter_part_cinder], kCinder);
  me[firestarter_emit] = part_emitter_create(me[firestarter_sys]);
  part_system_depth(me[firestarter_sys], kFireDepth);
}

namespace {

// The fire particles still alive go with the system.
void FreeFire(Me me) {
  part_type_destroy(me[firestarter_part]);
  part_type_destroy(me[firestarter_part_cinder]);
  part_emitter_destroy(me[firestarter_sys], me[firestarter_emit]);
  part_system_destroy(me[firestarter_sys]);
}

}  // namespace

GAME_EVENT(obj_hitimage, Destroy, 0) { FreeFire(me); }

// A logout restarts the game, which runs no Destroy event but this one: an
// image still flying gives back the same.
GAME_EVENT(obj_hitimage, Other, 3) { FreeFire(me); }

// Armed by a fire ball's first landing.
GAME_EVENT(obj_hitimage, Alarm, 0) { instance_destroy(); }

GAME_EVENT(obj_hitimage, Other, 7) {
  if (Is(me, "genericred")) instance_destroy();
}

// The image's clock: its life, its spin, its fade, its fire and its end.
// An image whose kind its creator never set (or set to nothing it knows)
// would live unseen to the room's end; it goes at once instead.
GAME_EVENT(obj_hitimage, Step, 0) {
  if (!IsKnownKind(me[type])) {
    instance_destroy();
    return;
  }
  if (!(whole(me[init]) > 0)) return;
  if (Is(me, "starbounce") || Is(me, "stardrop")) {
    CountAlive(me);
    EndIf(me[alive] >= 60);
  } else if (Is(me, "vb")) {
    CountAlive(me);
    if (me[alive] >= 30) me[time] = 1;
    EndIf(me[alive] >= 90);
  } else if (Is(me, "dya") || Is(me, "ho") || Is(me, "acorn")) {
    Tumble(me);
    EndIf(me[alive] >= 60);
  } else if (Is(me, "fk")) {
    FollowOwner(me);
  } else if (Is(me, "coins")) {
    CountAlive(me);
    EndIf(me[alive] >= 70);
  } else if (Is(me, "cupcake")) {
    Tumble(me);
    EndIf(me[y] > kBelowTheWorld);
  } else if (Is(me, "cc_crumb")) {
    Tumble(me);
    EndIf(me[alive] > 45);
  } else if (Is(me, "firestarter")) {
    Burn(me);
    // A fire ball that never lands would fall for ever; below the world it
    // goes, as a cupcake does.
    EndIf(me[y] > kBelowTheWorld);
  } else if (Is(me, "firestarter_2")) {
    CountAlive(me);
    me[fs_life] -= 1;
    Burn(me);
    EndIf(me[fs_life] <= 0);
  }
}

// The thrown kinds fly, fall 1 pixel a step faster each step and bounce off
// the terrain, losing a fifth of their sideways speed at every floor
// contact. `init` is not looked at: `time` holds a heart piece still.
GAME_EVENT(obj_hitimage, Step, 2) {
  if (!(me[time] > 0.5) || !Moves(me[type])) return;
  const Bounce bounce = BounceOf(me[type]);
  Sideways(me, bounce);
  Vertical(me, bounce);
  me[vspd] += 1;
}

GAME_EVENT(obj_hitimage, Draw, 0) {
  if (!(me[init] > 0.5) || !sprite_exists(me[sprite_index])) return;
  const Value look = me[sprite_index], frame = me[image_index];
  if (Is(me, "starbounce") || Is(me, "stardrop") || Is(me, "ho") || Is(me, "coins")) {
    draw_self();
  } else if (Is(me, "vb")) {
    if (whole(me[time]) > 0) draw_self();
  } else if (Is(me, "dya") || Is(me, "acorn")) {
    draw_sprite_ext(look, frame, me[x], me[y], 1, 1, me[image_angle], c_white, 1);
  } else if (Is(me, "fk")) {
    draw_sprite_ext(look, frame, me[x], me[y], 1, 1, 0, c_white, me[image_alpha]);
  } else if (Is(me, "cupcake")) {
    draw_sprite_ext(look, frame, me[x], me[y], me[scale], me[scale], me[image_angle], c_white, me[image_alpha]);
  } else if (Is(me, "cc_crumb")) {
    draw_sprite_ext(look, frame, me[x], me[y], 1, 1, me[image_angle], c_white, me[image_alpha]);
  } else if (Is(me, "genericred")) {
    draw_sprite_ext(look, frame, me[genericred_origx], me[genericred_origy], 1, 1, 0, c_red, 1);
  }
}

}  // namespace game
