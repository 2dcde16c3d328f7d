// A platform's looks follow its owner's platform skin: the step finds the
// owner, picks the sprite and animation speed of the skin and feeds the
// skin's particles; the draw adds the fishy backdrop and the lit-up glow of
// the festive October grass platform.
#include <string_view>

#include "chat/name_lists.h"
#include "effects/hit_images.h"
#include "effects/lit_up_glow.h"
#include "systems/game_code.h"
#include "world/data/platform_skins.h"

namespace game {

GAME_VARS(type, owner, ownerinst, equipped_platformskin, particles, stardrop_count, fishy_bg, fe_surface1, fe_surface2,
          onfire_sys, onfire_part, onfire_part_cinder, onfire_emit, partys_sys, partys_part, partys_part_glitter1,
          partys_part_glitter2, partys_part_glitter3, partys_part_glitter4, partys_part_glitter5, partys_part_glitter6,
          partys_part_glitter7, partys_emit, ab_trail_sys, ab_trail_part, ab_trail_emit, fo_fog_sys, fo_fog_part,
          fo_fog_part2, fo_fog_emit, fo_crow_sys, fo_crow_part_left, fo_crow_part_right, fo_crow_emit, fd_lightsnow_sys,
          fd_lightsnow_part, fd_lightsnow_emit, fd_chimney_sys, fd_chimney_part, fd_chimney_emit, fd_quicksnow_sys,
          fd_quicksnow_part_1, fd_quicksnow_part_3, fd_quicksnow_part_4, fd_quicksnow_emit, fd_quicksnow2_emit,
          fd_quicksnow3_emit, vspd, hspd, init);

namespace {

enum Kind { kPersonal = 0, kGrass = 1, kStone = 2, kOther = 3 };

Kind KindOf(const Value& type) {
  for (int k = 0; k < 3; ++k)
    if (type == kPlatformKinds[k]) return Kind(k);
  return kOther;
}

bool Wears(const PlatformSkin* row, const char* skin) { return row != nullptr && std::string_view(row->icon) == skin; }

// The first row of the skin table the owner's skin matches; the hotspot
// row only while particles are on.
const PlatformSkin* SkinRow(const Value& skin) {
  for (const PlatformSkin& row : kPlatformSkins) {
    if (Wears(&row, kHotspotSkin) && !global[particles]) continue;
    if (skin == row.icon) return &row;
  }
  return nullptr;
}


// A text ("" before the placement, "--" from a failed look-up) names no one.
bool OwnerPresent(const Value& owner) { return owner.IsNumber() && instance_exists(owner).Bool(); }

constexpr int kStardropEvery = 10;
constexpr int32_t kStars[] = {spr_hitskin_starbounce_star1, spr_hitskin_starbounce_star2, spr_hitskin_starbounce_star3,
                              spr_hitskin_starbounce_star4, spr_hitskin_starbounce_star5};

void Onfire(Me me) {
  part_system_depth(me[onfire_sys], me[depth] - 1);
  const Value foot = me[y] + me[sprite_height];
  part_emitter_region(me[onfire_sys], me[onfire_emit], me[x], me[x] + me[sprite_width], foot, foot, ps_shape_ellipse,
                      ps_distr_linear);
  part_emitter_burst(me[onfire_sys], me[onfire_emit], me[onfire_part], 30);
  part_emitter_burst(me[onfire_sys], me[onfire_emit], me[onfire_part_cinder], -7);
}

void Stardrop(Me me) {
  me[stardrop_count] += 1;
  if (!(me[stardrop_count] == kStardropEvery)) return;
  me[stardrop_count] = 0;
  if (!RoomForHitImage()) return;
  const Value star =
      instance_create(me[x] + irandom_range(0, me[sprite_width]), me[y] + me[sprite_height] + 4, obj_hitimage);
  of(star)[sprite_index] = choose(kStars[0], kStars[1], kStars[2], kStars[3], kStars[4]);
  of(star)[vspd] = 0;
  of(star)[hspd] = 0;
  of(star)[type] = "stardrop";
  of(star)[depth] = me[depth] - 1;
  of(star)[init] = 1;
}

void Partystreamers(Me me) {
  part_system_depth(me[partys_sys], me[depth] - 1);
  part_emitter_region(me[partys_sys], me[partys_emit], me[x], me[x] + me[sprite_width], me[y], me[y] + 32,
                      ps_shape_ellipse, ps_distr_linear);
  part_emitter_burst(me[partys_sys], me[partys_emit], me[partys_part], -25);
  const Value glitter = choose(me[partys_part_glitter1], me[partys_part_glitter2], me[partys_part_glitter3],
                               me[partys_part_glitter4], me[partys_part_glitter5], me[partys_part_glitter6],
                               me[partys_part_glitter7]);
  part_emitter_burst(me[partys_sys], me[partys_emit], glitter, -15);
}

void FallingLeaves(Me me) {
  part_emitter_region(me[ab_trail_sys], me[ab_trail_emit], me[x] - 5, me[x] + 101, me[y] + 30, me[y] + 30,
                      ps_shape_line, ps_distr_linear);
  part_emitter_burst(me[ab_trail_sys], me[ab_trail_emit], me[ab_trail_part], -5);
}

void FogAndCrows(Me me) {
  part_emitter_region(me[fo_fog_sys], me[fo_fog_emit], me[x], me[x] + 120, me[y] - 40, me[y] + 20, ps_shape_rectangle,
                      ps_distr_linear);
  part_emitter_burst(me[fo_fog_sys], me[fo_fog_emit], me[fo_fog_part], -10);
  part_emitter_region(me[fo_fog_sys], me[fo_fog_emit], me[x] + 20, me[x] + 120, me[y] - 40, me[y] + 20,
                      ps_shape_rectangle, ps_distr_linear);
  part_emitter_burst(me[fo_fog_sys], me[fo_fog_emit], me[fo_fog_part2], -30);
  part_emitter_region(me[fo_crow_sys], me[fo_crow_emit], me[x], me[x] + 96, me[y] - 20, me[y], ps_shape_rectangle,
                      ps_distr_gaussian);
  part_emitter_burst(me[fo_crow_sys], me[fo_crow_emit], me[fo_crow_part_left], -400);
  part_emitter_burst(me[fo_crow_sys], me[fo_crow_emit], me[fo_crow_part_right], -400);
}

void SnowAndChimney(Me me) {
  part_emitter_region(me[fd_lightsnow_sys], me[fd_lightsnow_emit], me[x] - 20, me[x] + 84, me[y] - 64, me[y],
                      ps_shape_rectangle, ps_distr_linear);
  part_emitter_burst(me[fd_lightsnow_sys], me[fd_lightsnow_emit], me[fd_lightsnow_part], 2);
  part_emitter_region(me[fd_chimney_sys], me[fd_chimney_emit], me[x] + 17, me[x] + 21, me[y] - 40, me[y] - 42,
                      ps_shape_ellipse, ps_distr_gaussian);
  part_emitter_burst(me[fd_chimney_sys], me[fd_chimney_emit], me[fd_chimney_part], -1);
}

void DrivingSnow(Me me) {
  const Value sys = me[fd_quicksnow_sys];
  part_emitter_region(sys, me[fd_quicksnow_emit], me[x] - 30, me[x] + 60, me[y], me[y] - 5, ps_shape_rectangle,
                      ps_distr_linear);
  part_emitter_burst(sys, me[fd_quicksnow_emit], me[fd_quicksnow_part_1], -5);
  part_emitter_region(sys, me[fd_quicksnow2_emit], me[x] - 30, me[x] + 84, me[y], me[y] - 72, ps_shape_rectangle,
                      ps_distr_linear);
  part_emitter_burst(sys, me[fd_quicksnow2_emit], me[fd_quicksnow_part_3], 2);
  part_emitter_region(sys, me[fd_quicksnow3_emit], me[x] - 30, me[x] + 84, me[y], me[y] - 72, ps_shape_rectangle,
                      ps_distr_linear);
  part_emitter_burst(sys, me[fd_quicksnow3_emit], me[fd_quicksnow_part_4], 4);
}

// The glow behind the lit-up windows: particles drawn into a surface through
// a sprite-shaped hole in a black cover, then added onto the room.
void LitUpGlow(Me me) {
  DrawLitUpGlow(me, fe_surface1, fe_surface2, 1, 0, me[x] - 2, me[y] - 33);
  draw_sprite(spr_platform_grass_festiveoctober_overlay, 0, me[x], me[y]);
}

}  // namespace

GAME_EVENT(obj_platform, Step, 0) {
  const Kind kind = KindOf(me[type]);
  // An owner who is not here: the plain sprite, and a new look for the owner.
  // The local player's own platforms are given its id when they are placed.
  if (!OwnerPresent(me[ownerinst])) {
    if (kind != kOther) me[sprite_index] = kPlainPlatformSprites[kind];
    me[ownerinst] = get_instance_from_character(me[owner]);
    return;
  }
  const PlatformSkin* row = SkinRow(of(me[ownerinst])[equipped_platformskin]);
  if (row == nullptr) {
    if (kind != kOther) me[sprite_index] = kPlainPlatformSprites[kind];
    return;
  }
  // A kind outside the three takes a row's "other kinds" speed, which is
  // the stone column's.
  const int column = kind == kOther ? kStone : kind;
  if (row->speed[column] != kKeepSpeed) me[image_speed] = row->speed[column];
  if (kind != kOther && row->sprite[kind] != kKeepSprite) me[sprite_index] = row->sprite[kind];

  const bool particlesOn = Value(global[particles]).Bool();
  if (Wears(row, kHotspotSkin)) Onfire(me);
  if (Wears(row, kStardropSkin)) Stardrop(me);
  if (Wears(row, kPartystreamersSkin)) Partystreamers(me);
  if (Wears(row, kFestiveOctoberSkin) && particlesOn) {
    if (kind == kGrass) FallingLeaves(me);
    if (kind == kStone) FogAndCrows(me);
  }
  if (Wears(row, kFestiveDecemberSkin) && particlesOn) {
    if (kind == kGrass) SnowAndChimney(me);
    if (kind == kStone) DrivingSnow(me);
  }
}

// A kind the game has no sprite for (an unknown type from the server) is
// not drawn.
GAME_EVENT(obj_platform, Draw, 0) {
  if (!sprite_exists(me[sprite_index])) return;
  const bool present = OwnerPresent(me[ownerinst]);
  const Value skin = present ? of(me[ownerinst])[equipped_platformskin] : Value();
  if (skin == kFishySkin) {
    draw_set_colour(me[fishy_bg]);
    draw_set_alpha(kFishyBackdropAlpha);
    draw_rectangle(me[x] + 2, me[y] + 2, me[x] + 93, me[y] + 26, false);
    draw_rectangle(me[x] + 3, me[y] + 27, me[x] + 92, me[y] + 31, false);
    draw_set_alpha(1);
    draw_self();
    return;
  }
  draw_self();
  if (present && skin == kFestiveOctoberSkin && me[type] == kPlatformKinds[kGrass]) LitUpGlow(me);
}

}  // namespace game
