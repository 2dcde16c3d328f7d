// The local player's draw, in stages from back to front. First where the
// worn hat sits this frame, worked out before anything is drawn (the step
// event places the hat's particles at the point this leaves). Then a
// possessed player shows its body alone; any other player its trail echoes,
// its labels, and its body and hat: tinted by the ability type while an
// ability is being removed, otherwise with the weapon and weapon-skin layers
// around the body. Then the preview of a platform being placed, and last
// the weapon-skin effects drawn through surfaces and particles, with the
// bolted hit and the electric arcs. The draw end lays the blindfold over
// everything of the view.
#include <string_view>

#include "players/data/player_looks.h"
#include "players/hat_placement.h"
#include "players/player_body.h"
#include "players/player_hat.h"
#include "players/player_labels.h"
#include "systems/game_code.h"
#include "weapons/weapon_skin_effects.h"

namespace game {

GAME_VARS(possessed, ability, abilitytype, ability_start, emoting, attacking, mounted, sitting, hatalpha, wep_base,
          cweps, equipped_weaponskin, equipped_hat, dot_mnv, event_darkness, placing_platform, platform_type, mpx, mpy,
          cpx, cpy, pp_tint, c_str, c_agi, c_def, c_aspd, c_cd, c_jump);

namespace {

constexpr double kIdleAnimationSpeed = 0.5;
constexpr double kGhostAlpha = 0.2;

// ---------------------------------------------------------------------------
// The body's state and tint

// The idle and walking animations run at half speed; the stages that play
// an action's animation set their own. A fresh hit shows the body half
// transparent; the hat stays opaque.
void PrepareBody(Me me) {
  if (!me[ability_start] && !me[emoting] && !me[attacking] && !me[mounted] && !me[sitting])
    me[image_speed] = kIdleAnimationSpeed;
  SetHitAlpha(me);
  me[hatalpha] = 1;
}

// The player's own colours of the single ability types.
const Var* const kOwnColours[] = {&c_str, &c_agi, &c_def, &c_aspd, &c_cd, &c_jump};

Value TintColour(Me me, const AbilityTint& tint) {
  if (tint.colour_variable == nullptr) return tint.colour;
  for (const Var* own : kOwnColours) {
    if (std::string_view(own->Name()) == tint.colour_variable) return me[*own];
  }
  return tint.colour;
}

// While an ability is being removed the body takes the ability type's
// colour; a type without one keeps the blend it had.
void TintBody(Me me) {
  const Value type = me[abilitytype];
  if (!type.IsString()) return;
  for (const AbilityTint& tint : kAbilityTints) {
    if (tint.type != type.Text()) continue;
    me[image_blend] = TintColour(me, tint);
    return;
  }
}

void DrawTintedBodyAndHat(Me me) {
  TintBody(me);
  draw_set_blend_mode(bm_normal);
  DrawBody(me);
  DrawPlayerHat(me, kLocalTintedHat);
}

// The weapon and weapon-skin layers around the body, then the hat.
void DrawBodyWithWeaponLayersAndHat(Me me) {
  DrawNoarkOverlay(me, me[wep_base], true);
  if (string_count("stencilghost", me[equipped_weaponskin]) > 0) me[image_alpha] = kGhostAlpha;
  DrawGlitchCopies(me, me[cweps]);
  DrawBody(me);
  DrawPotionFlash(me);
  DrawPlayerHat(me, kLocalHat);
}

// ---------------------------------------------------------------------------
// The platform-placing preview

// Where a platform may not go: near these objects' instances (within the
// radius, in pixels, of the cursor), in the world's middle band, too near
// the character or too far from it.
struct PlatformKeepAway {
  int32_t object;
  int radius;
};
constexpr PlatformKeepAway kPlatformKeepAways[] = {
    {obj_player_dummy, 100}, {obj_platform, 200}, {obj_flag, 200}, {obj_pvpheal, 1000}};
constexpr double kBandLeft = 43000, kBandRight = 48000;
constexpr int kNearRing = 100, kFarRing = 300;
constexpr double kPreviewAlpha = 0.6;

// The platform's picture at the cursor, white where it may go and red where
// it may not, inside two rings round the character.
void DrawPlatformPreview(Me me) {
  STEP_CALLER();
  if (!global[placing_platform]) return;
  const Value picture = asset_get_index(join("", {global[platform_type], "_1"}));
  const bool known = sprite_exists(picture).Bool();
  me[mpx] = me[mouse_x] - (known ? sprite_get_width(picture) / 2 : Value(0));
  me[mpy] = me[mouse_y] - (known ? sprite_get_height(picture) / 2 : Value(0));
  me[cpx] = me[mouse_x];
  me[cpy] = me[mouse_y];
  draw_set_colour(c_green);
  draw_circle(me[x], me[y], kFarRing, 1);
  draw_circle(me[x], me[y], kNearRing, 1);
  me[pp_tint] = c_white;
  for (const PlatformKeepAway& away : kPlatformKeepAways) {
    GAME_WITH(away.object) {
      if (point_distance(of(other)[cpx], of(other)[cpy], me[x], me[y]) <= away.radius) of(other)[pp_tint] = c_red;
    }
  }
  if (me[x] > kBandLeft && me[x] < kBandRight) me[pp_tint] = c_red;
  const Value reach = point_distance(me[cpx], me[cpy], me[x], me[y]);
  if (reach <= kNearRing || reach > kFarRing) me[pp_tint] = c_red;
  draw_set_alpha(kPreviewAlpha);
  if (known) draw_sprite_ext(picture, 0, me[mpx], me[mpy], 1, 1, 0, me[pp_tint], kPreviewAlpha);
  draw_set_alpha(1);
}

}  // namespace

GAME_EVENT(obj_player, Draw, 0) {
  PlaceLocalHat(me);
  if (me[possessed]) {
    SetHitAlpha(me);
    DrawBody(me);
  } else {
    DrawTrailEchoes(me);
    DrawPlayerLabels(me, kLocalLabels);
    PrepareBody(me);
    if (me[ability] == "remove") {
      DrawTintedBodyAndHat(me);
    } else {
      DrawBodyWithWeaponLayersAndHat(me);
    }
    draw_set_blend_mode(bm_normal);
    me[image_blend] = -1;
    draw_set_alpha(1);
  }
  DrawPlatformPreview(me);
  draw_set_colour(c_black);
  draw_set_font(font_smallfont_12);
  DrawWeaponSkinEffects(me, Wearer::kLocalPlayer);
}

// The blindfold over the player: under the blinding status, with the
// blindfold hat on, and all through the darkness event (which the login's
// session brings; none before it).
GAME_EVENT(obj_player, Draw, 73) {
  const Value darkness = global[event_darkness];
  if (me[dot_mnv] == "y" || me[equipped_hat] == "spr_blindfold" || (darkness.IsNumber() && whole(darkness) > 0))
    draw_sprite(spr_blind_overlay, 0, me[x], me[y] - 34);
}

}  // namespace game
