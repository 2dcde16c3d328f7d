#include "players/player_body.h"

#include <cmath>

#include "players/data/player_looks.h"
#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(equipped_trailskin, equipped_weaponskin, hspd, sd, echo_trail_y, gothit, attacking, glitch_color1,
          glitch_color2, potion_used, potion_used_type, potion_used_timer);

namespace {

// The echo's copies: how far behind and how many steps back, and alpha.
struct EchoCopy {
  int behind;
  int steps_back;
  double alpha;
};
struct EchoSkin {
  const char* skin;
  EchoCopy copies[2];
};
constexpr EchoSkin kEchoSkins[] = {
    {"spr_trailskin_echo_icon", {{10, 2, 0.4}, {20, 4, 0.2}}},
    {"spr_trailskin_lag_icon", {{10, 9, 0.4}, {20, 19, 0.2}}},
};

constexpr const char* kGlitchSkin = "spr_weaponskin_stencilglitch_icon";
constexpr double kGlitchAlpha = 0.7;
constexpr double kHitAlpha = 0.5;

bool Attacking(Me me) { return whole(me[attacking]) > 0; }

}  // namespace

void DrawTrailEchoes(Me me) {
  const Value moving = me[hspd];
  if (moving.IsNumber() && std::abs(moving.Real()) <= 1e-10) return;
  if (!sprite_exists(me[sprite_index])) return;
  const Value skin = me[equipped_trailskin];
  for (const EchoSkin& echo : kEchoSkins) {
    if (!(skin == echo.skin)) continue;
    for (const EchoCopy& copy : echo.copies) {
      draw_sprite_ext(me[sprite_index], me[image_index], me[x] - copy.behind * me[sd],
                      me[echo_trail_y][copy.steps_back], me[sd], 1, 0, c_white, copy.alpha);
    }
    return;
  }
}

void SetHitAlpha(Me me) { me[image_alpha] = me[gothit] ? kHitAlpha : 1.0; }

void DrawBody(Me me) {
  if (sprite_exists(me[sprite_index])) draw_self();
}

void DrawNoarkOverlay(Me me, const Value& weapon, bool weapon_skins) {
  if (!Attacking(me) || !(weapon == "spr_noark")) return;
  const Value frame = floor(me[image_index]);
  const Value surface = surface_create(kNoarkSurfaceSize, kNoarkSurfaceSize);
  const double f = frame.Real();
  if (f >= 0 && f < double(std::size(kNoarkFrames))) {
    const NoarkFrame& row = kNoarkFrames[size_t(f)];
    Value dx = row.dx, angle = row.angle;
    if (me[sd] == -1) {
      dx = -dx;
      if (angle > 0) {
        angle = 360 - angle;
      } else if (angle < 0) {
        angle = -angle;
      }
    }
    // The picture: the weapon skin's own where the game has one.
    Value picture = spr_noark_10x, subimage = 0;
    const Value skin = me[equipped_weaponskin];
    if (weapon_skins && !(skin == "no_skin")) {
      const Value skinned = asset_get_index(join("", {"spr_noark_10x_", string(get_word(skin, 3, kUnderscore))}));
      if (sprite_exists(skinned)) {
        picture = skinned;
        subimage = me[image_index];
      }
    }
    surface_set_target(surface);
    draw_clear_alpha(c_black, 0);
    draw_sprite_ext(picture, subimage, kNoarkSurfaceSize / 2, kNoarkSurfaceSize / 2, 1, 1, 0, c_white, 1);
    surface_reset_target();
    draw_surface_ext(surface, me[x] + dx, me[y] + row.dy, kNoarkShrink * me[sd], kNoarkShrink, angle, c_white, 1);
  }
  surface_free(surface);
}

void DrawGlitchCopies(Me me, const Value& weapon) {
  if (!Attacking(me) || !(me[equipped_weaponskin] == kGlitchSkin)) return;
  const Value silhouette = asset_get_index(join("", {"spr_stencil_", get_word(weapon, 2, kUnderscore)}));
  if (!sprite_exists(silhouette)) return;
  // Each copy draws its y offset before its x offset.
  const Value up = irandom_range(2, 5), left = irandom_range(2, 5);
  draw_sprite_ext(silhouette, me[image_index], me[x] - left, me[y] - up, me[sd], 1, 0, Value(me[glitch_color1]).Int(),
                  kGlitchAlpha);
  const Value down = irandom_range(2, 5), right = irandom_range(2, 5);
  draw_sprite_ext(silhouette, me[image_index], me[x] + right, me[y] + down, me[sd], 1, 0,
                  Value(me[glitch_color2]).Int(), kGlitchAlpha);
}

void DrawPotionFlash(Me me) {
  if (!me[potion_used]) return;
  const Value kind = me[potion_used_type];
  double colour = 0;
  if (kind == "hp") {
    colour = c_red;
  } else if (kind == "stamina") {
    colour = c_lime;
  } else {
    return;
  }
  me[image_blend] = colour;
  const Value before = me[image_alpha];
  me[image_alpha] = me[potion_used_timer] * 8 / 100;
  // Fog from 0 to 0 gives whatever is drawn the fog's colour.
  d3d_set_fog(1, colour, 0, 0);
  DrawBody(me);
  d3d_set_fog(0, colour, 0, 0);
  me[image_blend] = -1;
  me[image_alpha] = before;
}

}  // namespace game
