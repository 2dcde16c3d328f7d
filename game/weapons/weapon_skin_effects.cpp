#include "weapons/weapon_skin_effects.h"

#include <span>
#include <string>

#include "effects/work_surfaces.h"
#include "systems/game_code.h"
#include "text/words.h"
#include "weapons/data/stencil_skins.h"
#include "weapons/data/weapon_swooshes.h"
#include "weapons/electric_effects.h"
#include "weapons/swoosh_patterns.h"

namespace game {

GAME_VARS(equipped_weaponskin, equipped_weaponeffect, attacking, particles, __dit_hide, sd);
GAME_VARS(iticipf_swoosh_sprite, iticipf_surface, iticipf_surface2, iticipf_weapon_sys2, iticipf_weapon_emit_swoosh,
          iticipf_weapon_part_swoosh);
GAME_VARS(stencil_surface1, stencil_surface2, stencil_background, stencil_x, stencil_y, stencil_moves, stencil_alpha,
          stencil_animates, stencil_imageindex, stencil_move_amount_x, stencil_move_amount_y);
GAME_VARS(dummy_stencil_surface1, dummy_stencil_surface2, dummy_stencil_background, dummy_stencil_x, dummy_stencil_y,
          dummy_stencil_moves, dummy_stencil_alpha, dummy_stencil_animates, dummy_stencil_imageindex,
          dummy_stencil_move_amount_x, dummy_stencil_move_amount_y);

namespace {

// The test of the effects' "and" chains: the attack flag cut to a whole
// number, at least 1.
bool Attacking(Me me) { return all_whole({me[attacking]}); }

bool Holds(const Value& skin, const char* word) { return string_count(word, skin) > 0; }

// ---------------------------------------------------------------------------
// The swooshes

// The swoosh sprite of `weapon` at the whole frame `frame` by the rows, or
// 0 for none. A numbered swoosh the game has no sprite for is -1.
Value ChooseSwoosh(std::span<const SwooshFrames> rows, const Value& weapon, const Value& frame) {
  if (!weapon.IsString()) return 0;
  const std::string_view name = weapon.Text();
  const double f = frame.Real();
  for (const SwooshFrames& row : rows) {
    if (row.weapon != name || f < row.first - 1e-10 || f > row.last + 1e-10) continue;
    if (row.sprite >= 0) return row.sprite;
    return asset_get_index(join("", {std::string(row.prefix), string(frame)}));
  }
  return 0;
}

// The swoosh chosen for this frame, when there is one to draw: a frame
// whose numbered swoosh the game lacks shows nothing.
bool SwooshToDraw(Me me, std::span<const SwooshFrames> rows, Wearer wearer) {
  me[iticipf_swoosh_sprite] = ChooseSwoosh(rows, me[WeaponOf(wearer)], floor(me[image_index]));
  const Value swoosh = me[iticipf_swoosh_sprite];
  return !(swoosh == 0) && sprite_exists(swoosh);
}

constexpr int kSwooshSide = 320;

// The particle skins: a burst over the swoosh's square, seen only through
// the swoosh and added onto the scene centred on the player. The work
// surfaces live only for the frame.
void DrawParticleSwoosh(Me me, Wearer wearer) {
  if (!Holds(me[equipped_weaponskin], "weaponskin_iticip")) return;
  if (!all_whole({me[attacking], global[particles]})) return;
  if (wearer == Wearer::kRemotePlayer && me[__dit_hide]) return;
  if (!SwooshToDraw(me, kParticleSwooshes, wearer)) return;
  part_system_depth(me[iticipf_weapon_sys2], me[depth] - 2);
  DrawParticlesThroughShape(me,
                            {iticipf_weapon_sys2, iticipf_weapon_emit_swoosh, iticipf_weapon_part_swoosh, kSwooshSide,
                             100, 300, me[iticipf_swoosh_sprite], 0, me[sd], 0},
                            iticipf_surface, iticipf_surface2, me[x] - kSwooshSide / 2, me[y] - kSwooshSide / 2);
  surface_free(me[iticipf_surface]);
  surface_free(me[iticipf_surface2]);
}

// The pattern skins, with the particle setting on or off. The fill keeps
// its surfaces.
void DrawPatternSwoosh(Me me, Wearer wearer) {
  if (!Holds(me[equipped_weaponskin], "wsfiti") || !Attacking(me)) return;
  if (SwooshToDraw(me, kPatternSwooshes, wearer)) wsfiti_draw();
}

// ---------------------------------------------------------------------------
// The stencil skins

// Where a kind of player keeps its stencil state.
struct StencilState {
  const Var& surface1;  // the picture, tiled
  const Var& surface2;  // the silhouette, then the picture within it
  const Var& background;
  const Var& x_offset;
  const Var& y_offset;
  const Var& moves;
  const Var& alpha;
  const Var& animates;
  const Var& imageindex;
  const Var& move_x;
  const Var& move_y;
  std::span<const StencilSkin> skins;
  bool resizes;
};

// clang-format off
const StencilState kLocalStencil{stencil_surface1,     stencil_surface2,      stencil_background, stencil_x,
                                 stencil_y,            stencil_moves,         stencil_alpha,      stencil_animates,
                                 stencil_imageindex,   stencil_move_amount_x, stencil_move_amount_y,
                                 kLocalStencilSkins,   false};
const StencilState kRemoteStencil{dummy_stencil_surface1,      dummy_stencil_surface2, dummy_stencil_background,
                                  dummy_stencil_x,             dummy_stencil_y,        dummy_stencil_moves,
                                  dummy_stencil_alpha,         dummy_stencil_animates, dummy_stencil_imageindex,
                                  dummy_stencil_move_amount_x, dummy_stencil_move_amount_y,
                                  kRemoteStencilSkins,         true};
// clang-format on

// The layers are three times the picture's size each way.
constexpr int kStencilScale = 3;

void DrawStencilSkin(Me me, Wearer wearer) {
  const StencilState& state = wearer == Wearer::kLocalPlayer ? kLocalStencil : kRemoteStencil;
  const Value skin_name = me[equipped_weaponskin];
  if (!Attacking(me) || !Holds(skin_name, "stencil")) return;
  const Value silhouette = asset_get_index(join("", {"spr_stencil_", get_word(me[WeaponOf(wearer)], 2, kUnderscore)}));
  if (!sprite_exists(silhouette)) return;

  const StencilSkin* skin = nullptr;
  for (const StencilSkin& row : state.skins) {
    if (Holds(skin_name, row.word)) {
      skin = &row;
      break;
    }
  }
  const StencilLook look = skin != nullptr ? skin->look : StencilLook{};
  me[state.move_x] = look.move_x;
  me[state.move_y] = look.move_y;
  me[state.moves] = look.moves;
  me[state.alpha] = look.alpha;
  me[state.animates] = look.animates;
  if (skin != nullptr) me[state.background] = skin->background;

  const Value width = sprite_get_width(me[state.background]) * kStencilScale;
  const Value height = sprite_get_height(me[state.background]) * kStencilScale;
  KeepSurface(me, state.surface1, width, height);
  KeepSurface(me, state.surface2, width, height);
  if (state.resizes) {
    surface_resize(me[state.surface1], width, height);
    surface_resize(me[state.surface2], width, height);
  }
  // The picture over the whole layer, its tiles shifted up and left by the
  // offsets.
  surface_set_target(me[state.surface1]);
  draw_clear_alpha(c_white, 0);
  draw_sprite_tiled(me[state.background], me[state.imageindex], -me[state.x_offset], -me[state.y_offset]);
  surface_reset_target();
  // The silhouette at the layer's centre, then the picture onto it: each
  // channel becomes picture x silhouette alpha + silhouette x picture, so
  // the picture stays only where the silhouette is.
  const Value centre_x = floor(width / 2), centre_y = floor(height / 2);
  surface_set_target(me[state.surface2]);
  draw_clear_alpha(c_white, 0);
  draw_sprite_ext(silhouette, me[image_index], centre_x, centre_y, me[sd], 1, 0, c_white, me[state.alpha]);
  draw_set_blend_mode_ext(bm_dest_alpha, bm_src_colour);
  draw_surface(me[state.surface1], 0, 0);
  surface_reset_target();
  draw_set_blend_mode(bm_normal);
  draw_surface(me[state.surface2], me[x] - centre_x, me[y] - centre_y);

  if (me[state.moves]) {
    me[state.x_offset] += me[state.move_x];
    me[state.y_offset] += me[state.move_y];
  }
  if (me[state.animates]) me[state.imageindex] += 1;
  surface_free(me[state.surface1]);
  surface_free(me[state.surface2]);
}

// ---------------------------------------------------------------------------
// Lightning

void DrawBoltAndArcs(Me me, Wearer wearer) {
  DrawBoltedHit(me);
  if (!Attacking(me)) return;
  // The local player's arcs are placed at the first obj_player.
  const Value reference = wearer == Wearer::kLocalPlayer ? Value(obj_player) : Value(me[id]);
  const Value weapon = me[WeaponOf(wearer)];
  if (me[equipped_weaponeffect] == "spr_weaponeffect_electric_icon")
    generate_electric(reference, me[sd], weapon, me[image_index], 0);
  if (me[equipped_weaponskin] == "spr_weaponskin_stencilglitch_icon")
    generate_electric(reference, me[sd], weapon, me[image_index], 1);
}

}  // namespace

void DrawWeaponSkinEffects(Me me, Wearer wearer) {
  DrawParticleSwoosh(me, wearer);
  DrawPatternSwoosh(me, wearer);
  DrawStencilSkin(me, wearer);
  DrawBoltAndArcs(me, wearer);
}

}  // namespace game
