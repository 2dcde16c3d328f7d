// The electric arcs and the bolted hit's lightning. Both are the same
// jagged line: joints that advance along the straight span by random steps
// and stray sideways by a random amount, each segment drawn twice (a wide
// faint band under a narrow bright one). The arcs take their ends from the
// weapon's point (weapons/data/electric_arcs.h); the bolt takes fixed ones of its
// own.
#include "weapons/electric_effects.h"

#include <cmath>

#include "systems/game_code.h"
#include "weapons/data/electric_arcs.h"

namespace game {

GAME_VARS(_x, _y, _len, _angle, _oa, _op, _x1, _y1, _x2, _y2, a8, wee_sys, wee_emit, wee_part1, bolted_hit, _d, _g,
          _wee_draw);

namespace {

// ---------------------------------------------------------------------------
// Arc ends

Value PlaceArc(Me me, const Args& args) {
  Value ends = array_create(4);
  me[_x] = args[0];
  me[_y] = args[1];
  me[_len] = args[2];
  me[_angle] = irandom_range(0, 359);
  // The second end's angle mirrors the first about the vertical (it is
  // 180 - angle, or 540 - angle in the lower half), not opposite to it.
  const Value angle = me[_angle];
  if (angle >= 0 && angle < 180) {
    me[_oa] = 90 - angle;
    me[_op] = me[_oa] >= 0 ? me[_oa] + 90 : 90 - abs(me[_oa]);
  } else if (angle >= 180 && angle < 360) {
    me[_oa] = 270 - angle;
    me[_op] = me[_oa] >= 0 ? me[_oa] + 270 : 270 - abs(me[_oa]);
  }
  // The angles go to cos and sin as they are, as radians.
  const Value half = me[_len] / 2;
  me[_x1] = floor(half * cos(me[_angle]));
  me[_y1] = floor(half * sin(me[_angle]));
  me[_x2] = floor(half * cos(me[_op]));
  me[_y2] = floor(half * sin(me[_op]));
  ends.set(0, 0, me[_x] + me[_x1]);
  ends.set(0, 1, me[_y] + me[_y1]);
  ends.set(0, 2, me[_x] + me[_x2]);
  ends.set(0, 3, me[_y] + me[_y2]);
  return ends;
}

// ---------------------------------------------------------------------------
// The jagged line

enum class Look {
  kElectric,  // white, a spark at the start and at a reached end
  kGlitch,    // teal or red a segment, no sparks
  kBolt,      // white, no sparks
};

struct JaggedLine {
  Value x1, y1, x2, y2;
  Value step_min, step_max, jitter_min, jitter_max;
  Value segments;
};

void Spark(Me me, const Value& at_x, const Value& at_y) {
  part_emitter_region(me[wee_sys], me[wee_emit], at_x, at_x, at_y, at_y, ps_shape_line, ps_distr_linear);
  part_emitter_burst(me[wee_sys], me[wee_emit], me[wee_part1], 1);
}

constexpr double kWideBand = 3.7, kNarrowBand = 1.3;
constexpr double kWideAlpha = 0.3, kNarrowAlpha = 0.7;

void DrawJaggedLine(Me me, const JaggedLine& line, Look look) {
  const Value span = point_distance(line.x1, line.y1, line.x2, line.y2);
  if (span == 0) return;
  Value heading = point_direction(line.x1, line.y1, line.x2, line.y2);
  const Value along_x = lengthdir_x(1, heading), along_y = lengthdir_y(1, heading);
  heading = heading + 90;
  const Value across_x = lengthdir_x(1, heading), across_y = lengthdir_y(1, heading);
  Value from_x = line.x1, from_y = line.y1;
  if (look == Look::kElectric) Spark(me, from_x, from_y);
  Value travelled = random_range(line.step_min, line.step_max);
  const Value alpha = draw_get_alpha();
  if (look == Look::kBolt) draw_set_colour(c_white);
  const double segments = whole(line.segments);
  for (double segment = 0; segment < segments; ++segment) {
    if (look == Look::kElectric) draw_set_colour(c_white);
    if (look == Look::kGlitch) draw_set_colour(choose(c_teal, c_red));
    // The joints stray least in the middle of the span.
    const Value lean = lengthdir_y(random(1), travelled / span * 180);
    const Value jitter = line.jitter_min + (line.jitter_max - line.jitter_min) * lean;
    const Value offset = choose(-1, 1) * jitter;
    const bool reached = !(travelled < span);
    Value to_x = line.x2, to_y = line.y2;
    if (!reached) {
      to_x = line.x1 + along_x * travelled + across_x * offset;
      to_y = line.y1 + along_y * travelled + across_y * offset;
    } else if (look == Look::kElectric) {
      Spark(me, to_x, to_y);
    }
    draw_set_alpha(alpha * kWideAlpha);
    draw_line_width(from_x, from_y, to_x, to_y, kWideBand);
    draw_set_alpha(alpha * kNarrowAlpha);
    draw_line_width(from_x, from_y, to_x, to_y, kNarrowBand);
    if (reached) break;
    from_x = to_x;
    from_y = to_y;
    travelled = travelled + random_range(line.step_min, line.step_max);
  }
  draw_set_alpha(alpha);
}

Value DrawArc(Me me, const Args& args, Look look) {
  me[a8] = args[8];
  DrawJaggedLine(me, {args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7], me[a8]}, look);
  return 0;
}

// ---------------------------------------------------------------------------
// The weapons' arc points

// The weapon's point at `frame`, or none.
const ArcPoint* PointAt(const WeaponArcs& weapon, const Value& frame) {
  if (weapon.frames == ArcFrames::kExactlyStrike) {
    const bool striking = frame.IsNumber() && std::abs(frame.Real() - weapon.limit) <= 1e-10;
    return striking ? &weapon.points[0] : nullptr;
  }
  const double number = frame.Real();
  // A frame beyond 32 bits names none.
  if (!(number > -2147483649.0 && number < 2147483648.0)) return nullptr;
  const double whole_frame = std::trunc(number);
  if (whole_frame < 0 || whole_frame >= double(weapon.points.size())) return nullptr;
  if (weapon.frames == ArcFrames::kBelowLimit && !(number - weapon.limit < -1e-10)) return nullptr;
  return &weapon.points[size_t(whole_frame)];
}

}  // namespace

GAME_SCRIPT(wee_place) { return PlaceArc(me, args); }
GAME_SCRIPT(wee_place_glitch) { return PlaceArc(me, args); }

GAME_SCRIPT(wee_draw) { return DrawArc(me, args, Look::kElectric); }
GAME_SCRIPT(wee_draw_glitch) { return DrawArc(me, args, Look::kGlitch); }

GAME_SCRIPT(generate_electric) {
  const Value weapon = args[2];
  const Value reference = args[0];
  const Value from_x = of(reference)[x];
  const Value from_y = of(reference)[y];
  const Value frame = args[3];
  me[_d] = args[1];
  me[_g] = args[4];
  const WeaponArcs* arcs = row_named(kWeaponArcs, &WeaponArcs::weapon, weapon);
  if (arcs == nullptr || from_x.IsUndefined() || from_y.IsUndefined()) return 0;
  const ArcPoint* point = PointAt(*arcs, frame);
  if (point == nullptr) return 0;
  const Value centre_x = from_x + point->dx * Value(me[_d]).Real();
  const Value centre_y = from_y + point->dy;
  const ArcShape& shape = arcs->shape;
  for (int arc = 0; arc < shape.arcs; ++arc) {
    me[_wee_draw] = wee_place(centre_x, centre_y, shape.span);
    const bool glitch = arcs->glitches && Value(me[_g]).Real() > 0.5;
    const Value ends = me[_wee_draw];
    (glitch ? wee_draw_glitch : wee_draw)(ends[0], ends[1], ends[2], ends[3], shape.step_min, shape.step_max,
                                          shape.jitter_min, shape.jitter_max, shape.segments);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// The bolt

constexpr int kBoltHeight = 1500;

GAME_SCRIPT(bolted_hit_draw) {
  const Value from_x = me[x] + irandom_range(-10, 10);
  const Value to_x = me[x] + irandom_range(-100, 100);
  DrawJaggedLine(me, {from_x, me[y], to_x, me[y] - kBoltHeight, 50, 150, 30, 60, 8}, Look::kBolt);
  me[bolted_hit] = 0;
  return 0;
}

void DrawBoltedHit(Me me) {
  if (!me[bolted_hit]) return;
  // The bolt draws from its own points and sizes; these are not read, but
  // their random numbers are drawn first, as the draw events always did.
  const Value from_x = me[x] + irandom_range(-10, 10);
  const Value to_x = me[x] + irandom_range(-30, 30);
  bolted_hit_draw(from_x, me[y], to_x, me[y] - 800, 50, 150, 10, 40);
}

}  // namespace game
