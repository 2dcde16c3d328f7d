// The pattern skins' fill: the pattern is laid on one surface, the swoosh
// in black on a clear second one, and the pattern drawn onto the swoosh
// with the source weighted by the destination's alpha, so that only the
// swoosh's shape keeps it.
#include "weapons/swoosh_patterns.h"

#include "game_assets.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(iticipf_surface, iticipf_surface2, iticipf_swoosh_sprite, equipped_weaponskin, sd);

namespace {

struct Pattern {
  const char* word;
  int32_t sprite;
};
// The first word the skin's name holds decides.
constexpr Pattern kPatterns[] = {
    {"rainbow", spr_wsfiti_rainbow_1}, {"gift", spr_wsfiti_xmasgift_1}, {"dirt", spr_wsfiti_dirt_1},
    {"donut", spr_wsfiti_donut_1},     {"redy", spr_wsfiti_redy_1},     {"justred", spr_wsfiti_justred_1},
};

constexpr int kSide = 320, kCentre = kSide / 2;

void MakeIfLost(const VarRef& surface) {
  if (!surface_exists(surface)) surface = surface_create(kSide, kSide);
}

}  // namespace

GAME_SCRIPT(wsfiti_draw) {
  MakeIfLost(me[iticipf_surface]);
  MakeIfLost(me[iticipf_surface2]);
  surface_set_target(me[iticipf_surface]);
  draw_clear(c_white);
  for (const Pattern& pattern : kPatterns) {
    if (string_count(pattern.word, me[equipped_weaponskin]) > 0) {
      draw_sprite(pattern.sprite, 0, 0, 0);
      break;
    }
  }
  surface_reset_target();
  surface_set_target(me[iticipf_surface2]);
  draw_clear_alpha(c_white, 0);
  const Value swoosh = me[iticipf_swoosh_sprite];
  if (swoosh.IsNumber() && sprite_exists(swoosh))
    draw_sprite_ext(swoosh, 0, kCentre, kCentre, me[sd], 1, 0, c_black, 1);
  draw_set_blend_mode_ext(bm_dest_alpha, bm_src_colour);
  draw_surface(me[iticipf_surface], 0, 0);
  surface_reset_target();
  draw_set_blend_mode(bm_normal);
  draw_surface(me[iticipf_surface2], me[x] - kCentre, me[y] - kCentre);
  return 0;
}

}  // namespace game
