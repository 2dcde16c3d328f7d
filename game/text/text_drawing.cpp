// Names, labels and tool tips are drawn with an outline: the text in the
// outline colour at the eight neighbouring offsets, then once in the current
// colour. Cooldowns are ring sectors cut out of a triangle fan on a scratch
// surface.
#include "text/text_drawing.h"

#include <cmath>

#include "systems/game_code.h"

namespace game {

GAME_VARS(c1, piesurface);

namespace {

// Draws `text` at (x, y) in the outline colour at every (±dx, ±dy)
// neighbour, in the order left to right, top to bottom.
void OutlinePass(const Value& x, const Value& y, const Value& text, int dx, int dy) {
  static constexpr int kOffsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  for (const auto& o : kOffsets) draw_text(x + o[0] * dx, y + o[1] * dy, text);
}

// The outline colour goes to the caller's `c1` (black unless given).
template <typename Passes>
Value DrawOutlined(Me me, const Args& args, Passes passes) {
  const Value text = string(args[2]);
  me[c1] = 0;
  const Value previous = draw_get_colour();
  if (args.count() >= 4) me[c1] = args[3];
  draw_set_colour(me[c1]);
  passes(text);
  draw_set_colour(previous);
  draw_text(args[0], args[1], text);
  return 0;
}

}  // namespace

Value shown_name(const Value& name) {
  const Value text = string(name);
  return string_length(text) > kMostNameCharacters ? string_copy(text, 1, kMostNameCharacters) : text;
}

GAME_SCRIPT(draw_text_outline) {
  return DrawOutlined(me, args, [&](const Value& text) { OutlinePass(args[0], args[1], text, 1, 1); });
}

GAME_SCRIPT(draw_text_outline_bold) {
  return DrawOutlined(me, args, [&](const Value& text) {
    static constexpr int kScales[4][2] = {{1, 1}, {2, 2}, {2, 1}, {1, 2}};
    for (const auto& s : kScales) OutlinePass(args[0], args[1], text, s[0], s[1]);
  });
}

GAME_SCRIPT(draw_donut) {
  const Value x = args[0], y = args[1], value = args[2], max = args[3], colour = args[4], radius = args[5],
              alpha = args[6], thickness = args[7], start = args[8];
  constexpr int kSegments = 64;
  if (value <= 0) return 0;
  const double step = 360.0 / kSegments;
  Value count = value / max * kSegments;
  if (count <= 1) return 0;
  // A ring of no maximum (a division by 0) has no share to draw. One far past
  // its maximum would never finish its fan: it stops at 64 turns, which looks
  // as full as any more would.
  constexpr int kMostSegments = 64 * kSegments;
  if (!std::isfinite(count.Real())) return 0;
  if (count > kMostSegments) count = kMostSegments;
  me[piesurface] = surface_create(radius * 2, radius * 2);
  draw_set_colour(colour);
  draw_set_alpha(alpha);
  surface_set_target(me[piesurface]);
  draw_clear_alpha(0, 0);
  draw_primitive_begin(pr_trianglefan);
  draw_vertex(radius, radius);
  for (int i = 0; i <= count; ++i) {
    const Value angle = i * step + start;
    draw_vertex(radius + lengthdir_x(radius, angle), radius + lengthdir_y(radius, angle));
  }
  draw_primitive_end();
  // A filled circle subtracted from the fan leaves the ring.
  draw_set_alpha(1);
  draw_set_blend_mode(bm_subtract);
  draw_set_colour(0);
  draw_circle(radius - 1, radius - 1, radius - thickness, false);
  draw_set_blend_mode(bm_normal);
  surface_reset_target();
  draw_surface(me[piesurface], x - radius, y - radius);
  surface_free(me[piesurface]);
  return 0;
}

}  // namespace game
