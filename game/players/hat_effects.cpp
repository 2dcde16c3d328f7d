// What a player gives off at its head and its mount: the rare sparkles, the
// broken broom's smoke and sparks, the anniversary hat's sparkle, the hat
// skins' flames, frost, smoke and fumes at the point where the last draw
// put the hat (`hatx`, `haty`), and the headphones' notes.
#include <string_view>

#include "effects/cosmetic_effects.h"
#include "effects/effect_regions.h"
#include "inventory/equip_requests.h"
#include "players/head_positions.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(particles, mounted, mount, airtime, data_eight, possessed, possessed_rare, equipped_hat, hat, hatx, haty, sd,
          equipped_hatskin, rainbowshift_count, dsmoke_count, sitting, crouching, equipped_sit, sit);
GAME_VAR_AS(head_x, "_fhx");
GAME_VAR_AS(head_y, "_fhy");
GAME_VARS(israre_sys, israre_emit, israre_part, bwbm_sys, bwbm_emitter, bwbm_smoke, bwbm_spark, anhat_sys, anhat_emit,
          anhat_part);
GAME_VARS(onfire_sys, onfire_emit, onfire_part, onfire_part_cinder, pinkburn_sys, pinkburn_emit, pinkburn_part,
          pinkburn_part_cinder, purpleburn_sys, purpleburn_emit, purpleburn_part, purpleburn_part_cinder, greenburn_sys,
          greenburn_emit, greenburn_part, greenburn_part_cinder, yellowburn_sys, yellowburn_emit, yellowburn_part,
          yellowburn_part_cinder, frosted_sys, frosted_emit, frosted_part, frosted_part_cinder, rainbowshift_sys,
          rainbowshift_emit, rainbowshift_part, rainbowshift_part_cinder, dsmoke_sys, dsmoke_emit, dsmoke_part2,
          darkness_sys, darkness_emit, darkness_part, darkness_part_cinder, fuming_sys_front, fuming_emit_front,
          fuming_part_front, fuming_sys_rear, fuming_emit_rear, fuming_part_rear);
GAME_VARS(headphones, hat_emit, notes, headphone_count, pd, xoff, yoff);

namespace {

// The worn hat's sprite name.
const Var& HatOf(Wearer wearer) { return wearer == Wearer::kLocalPlayer ? equipped_hat : hat; }
const Var& SeatOf(Wearer wearer) { return wearer == Wearer::kLocalPlayer ? equipped_sit : sit; }

// Particles on, and the player shown.
bool Showing(Me me, Wearer wearer) { return all_whole({global[particles]}) && ShownToPlayer(me, wearer); }

// ---------------------------------------------------------------------------
// Mounts, possessions and the anniversary hat

// A long flight on the bligrider is a hidden goal; the report goes every
// frame of it until the server records the goal in `data_eight`.
void BligriderGoal(Me me) {
  if (all_whole({me[mounted]}) && me[mount] == "spr_mount_bligrider_icon" && me[airtime] >= 300 &&
      string_char_at(global[data_eight], 2) == "0")
    fose(2);
}

void RareSparkle(Me me) {
  part_system_depth(me[israre_sys], me[depth] - 1);
  PlaceRegion(me, me[israre_sys], me[israre_emit],
              {OfSize(-1.0 / 3), OfSize(1.0 / 3), At(-3), At(3), ps_shape_rectangle, ps_distr_linear});
  part_emitter_burst(me[israre_sys], me[israre_emit], me[israre_part], 2);
}

bool Riding(Me me, const Value& mount_icon) { return all_whole({me[mounted]}) && me[mount] == mount_icon; }

void MountsAndPossession(Me me, Wearer wearer) {
  // The local player's rare possession sparkles whatever the setting.
  const bool possession_shows = wearer == Wearer::kLocalPlayer || Showing(me, wearer);
  if (all_whole({me[possessed], me[possessed_rare]}) && possession_shows) RareSparkle(me);
  if (Riding(me, "spr_mount_rarebligrider_icon") && Showing(me, wearer)) RareSparkle(me);
  if (Riding(me, "spr_mount_brokenwitchsbroom_icon") && Showing(me, wearer)) {
    // From the broom's tail, behind the rider.
    part_system_depth(me[bwbm_sys], me[depth] - 1);
    PlaceRegion(me, me[bwbm_sys], me[bwbm_emitter],
                {Along(-42), Along(-38), At(-27), At(-32), ps_shape_ellipse, ps_distr_gaussian});
    part_emitter_burst(me[bwbm_sys], me[bwbm_emitter], me[bwbm_smoke], choose(0, 0, 0, 1));
    part_emitter_burst(me[bwbm_sys], me[bwbm_emitter], me[bwbm_spark], choose(0, 0, 0, 0, 0, 1));
  }
  if (me[HatOf(wearer)] == "spr_anniversaryhat" && Showing(me, wearer)) {
    part_system_depth(me[anhat_sys], me[depth] - 1);
    const Value at_x = me[hatx] - me[sd] * 6, at_y = me[haty] - 12;
    part_emitter_region(me[anhat_sys], me[anhat_emit], at_x, at_x, at_y, at_y, ps_shape_ellipse, ps_distr_linear);
    part_emitter_burst(me[anhat_sys], me[anhat_emit], me[anhat_part], 1);
  }
}

// ---------------------------------------------------------------------------
// Hat skins

enum class HatEffect : uint8_t { kBurn, kRainbowBurn, kDarkSmoke, kFumes };

struct HatSkin {
  std::string_view icon;
  HatEffect effect;
  const Var *system, *emitter, *main, *cinder;
  double half_width;
  int main_count, cinder_count;
};

const HatSkin kHatSkins[] = {
    {"spr_hatskin_onfire_icon", HatEffect::kBurn, &onfire_sys, &onfire_emit, &onfire_part, &onfire_part_cinder, 7, 8,
     -7},
    {"spr_hatskin_pinkburn_icon", HatEffect::kBurn, &pinkburn_sys, &pinkburn_emit, &pinkburn_part,
     &pinkburn_part_cinder, 7, 8, -7},
    {"spr_hatskin_purpleburn_icon", HatEffect::kBurn, &purpleburn_sys, &purpleburn_emit, &purpleburn_part,
     &purpleburn_part_cinder, 7, 8, -7},
    {"spr_hatskin_greenburn_icon", HatEffect::kBurn, &greenburn_sys, &greenburn_emit, &greenburn_part,
     &greenburn_part_cinder, 7, 8, -7},
    {"spr_hatskin_yellowburn_icon", HatEffect::kBurn, &yellowburn_sys, &yellowburn_emit, &yellowburn_part,
     &yellowburn_part_cinder, 7, 8, -7},
    {"spr_hatskin_frosted_icon", HatEffect::kBurn, &frosted_sys, &frosted_emit, &frosted_part, &frosted_part_cinder, 7,
     5, -5},
    {"spr_hatskin_rainbowshift_icon", HatEffect::kRainbowBurn, &rainbowshift_sys, &rainbowshift_emit,
     &rainbowshift_part, &rainbowshift_part_cinder, 7, 8, -7},
    {"spr_hatskin_darksmoke_icon", HatEffect::kDarkSmoke, &dsmoke_sys, &dsmoke_emit, &dsmoke_part2, nullptr, 0, 1, 0},
    {"spr_hatskin_darkness_icon", HatEffect::kBurn, &darkness_sys, &darkness_emit, &darkness_part,
     &darkness_part_cinder, 10, 8, -7},
    {"spr_hatskin_fuming_icon", HatEffect::kFumes, nullptr, nullptr, nullptr, nullptr, 0, 5, 0},
};

void Burn(Me me, const HatSkin& skin) {
  const Value system = me[*skin.system], emitter = me[*skin.emitter];
  part_emitter_region(system, emitter, me[hatx] - skin.half_width, me[hatx] + skin.half_width, me[haty] - 3,
                      me[haty] + 3, ps_shape_ellipse, ps_distr_linear);
  part_emitter_burst(system, emitter, me[*skin.main], skin.main_count);
  part_emitter_burst(system, emitter, me[*skin.cinder], skin.cinder_count);
}

// The smoke changes its swirl every fifth frame.
void DarkSmoke(Me me, const HatSkin& skin) {
  part_emitter_region(me[dsmoke_sys], me[dsmoke_emit], me[hatx], me[hatx], me[haty] - 3, me[haty] + 3, ps_shape_ellipse,
                      ps_distr_linear);
  me[dsmoke_count] += 1;
  if (me[dsmoke_count] == 5) {
    part_type_direction(me[dsmoke_part2], 0, 359, irandom_range(-4, 4), 2);
    me[dsmoke_count] = 0;
  }
  part_emitter_burst(me[dsmoke_sys], me[dsmoke_emit], me[dsmoke_part2], skin.main_count);
}

// Steam from both sides of the head, one puff in front of the body and one
// behind it; the sides swap with the facing, and a facing that is neither
// keeps the last ones.
void Fumes(Me me, Wearer wearer, const HatSkin& skin) {
  const char* whose = wearer == Wearer::kLocalPlayer ? "self" : "other";
  me[head_x] = get_headpos("x", whose);
  me[head_y] = get_headpos("y", whose) + 6;
  const Value hx = me[head_x], hy = me[head_y];
  const Value front_sys = me[fuming_sys_front], rear_sys = me[fuming_sys_rear];
  if (me[sd] == 1) {
    part_type_direction(me[fuming_part_front], 185, 205, 0, 0);
    part_type_direction(me[fuming_part_rear], 5, 25, 0, 0);
    part_emitter_region(front_sys, me[fuming_emit_front], hx - 4, hx - 3, hy + 1, hy + 2, ps_shape_ellipse,
                        ps_distr_gaussian);
    part_emitter_region(rear_sys, me[fuming_emit_rear], hx, hx + 1, hy - 1, hy - 2, ps_shape_ellipse,
                        ps_distr_gaussian);
    part_system_depth(front_sys, me[depth] - 1);
    part_system_depth(rear_sys, me[depth] + 1);
  } else if (me[sd] == -1) {
    part_type_direction(me[fuming_part_rear], 155, 175, 0, 0);
    part_type_direction(me[fuming_part_front], 335, 355, 0, 0);
    part_emitter_region(rear_sys, me[fuming_emit_rear], hx - 4, hx - 3, hy - 1, hy - 2, ps_shape_ellipse,
                        ps_distr_gaussian);
    part_emitter_region(front_sys, me[fuming_emit_front], hx, hx + 1, hy + 1, hy + 2, ps_shape_ellipse,
                        ps_distr_gaussian);
    part_system_depth(front_sys, me[depth] - 1);
    part_system_depth(rear_sys, me[depth] + 1);
  }
  part_emitter_burst(front_sys, me[fuming_emit_front], me[fuming_part_front], skin.main_count);
  part_emitter_burst(rear_sys, me[fuming_emit_rear], me[fuming_part_rear], skin.main_count);
}

void HatSkinEffect(Me me, Wearer wearer) {
  const HatSkin* skin = row_named(kHatSkins, &HatSkin::icon, me[equipped_hatskin]);
  if (skin == nullptr) return;
  // The fumes come from the head and need no hat; a value that is not a
  // text counts as a hat.
  if (skin->effect != HatEffect::kFumes && me[HatOf(wearer)] == "") return;
  if (!Showing(me, wearer)) return;
  switch (skin->effect) {
    case HatEffect::kRainbowBurn: {
      StepRainbowCounter(me, rainbowshift_count);
      const Value colour = RainbowColour(me[rainbowshift_count], 0);
      part_type_color2(me[rainbowshift_part], colour, colour);
      part_type_color2(me[rainbowshift_part_cinder], colour, colour);
      Burn(me, *skin);
      break;
    }
    case HatEffect::kBurn: Burn(me, *skin); break;
    case HatEffect::kDarkSmoke: DarkSmoke(me, *skin); break;
    case HatEffect::kFumes: Fumes(me, wearer, *skin); break;
  }
}

// ---------------------------------------------------------------------------
// Headphones

// Where the head is, by pose: seated, by the seat; crouching; standing.
struct SeatedHead {
  std::string_view seat;
  int x, y;
  bool local_only;
};
const SeatedHead kSeatedHeads[] = {
    {"spr_sit_bucket_1_icon", 2, -8, false},
    {"spr_sit_stool_1_icon", 2, -8, false},
    {"spr_sit_haybale_1_icon", 2, -8, true},
    {"spr_sit_iwal_1_icon", 0, 0, true},
};
constexpr int kSeatedX = 7, kSeatedY = -24, kCrouchingX = -7, kCrouchingY = -21;

void HeadOffsets(Me me, Wearer wearer) {
  me[xoff] = 0;
  me[yoff] = 0;
  if (me[sitting]) {
    const SeatedHead* head = row_named(kSeatedHeads, &SeatedHead::seat, me[SeatOf(wearer)]);
    if (head != nullptr && head->local_only && wearer != Wearer::kLocalPlayer) head = nullptr;
    me[xoff] = head != nullptr ? head->x : kSeatedX;
    me[yoff] = head != nullptr ? head->y : kSeatedY;
  } else if (me[crouching]) {
    me[xoff] = kCrouchingX;
    me[yoff] = kCrouchingY;
  }
}

}  // namespace

void MountAndHatEffects(Me me, Wearer wearer) {
  if (wearer == Wearer::kLocalPlayer) BligriderGoal(me);
  MountsAndPossession(me, wearer);
  HatSkinEffect(me, wearer);
}

void HeadphoneNotes(Me me, Wearer wearer) {
  if (!part_emitter_exists(me[headphones], me[hat_emit]).Bool() || !(me[HatOf(wearer)] == "spr_headphones") ||
      !all_whole({global[particles]}))
    return;
  // A possessed local player has no head of its own to wear them on.
  if (wearer == Wearer::kLocalPlayer && me[possessed]) return;
  // Behind the head: to the left facing right.
  me[pd] = me[sd] == 1 ? -1 : 1;
  HeadOffsets(me, wearer);
  const Value height = me[y] - 70 - me[yoff];
  // The region's shape argument is the notes' type itself, as it always was.
  part_emitter_region(me[headphones], me[hat_emit], me[x] + (me[xoff] + 5) * me[pd], me[x] + (me[xoff] + 10) * me[pd],
                      height, height, me[notes], 0);
  if (me[headphone_count] > 0) {
    me[headphone_count] -= 1;
    return;
  }
  part_type_shape(me[notes], pt_shape_flare);
  part_type_size(me[notes], 0.7, 0.7, 0, 0);
  part_type_speed(me[notes], 0.01, 0.02, 0, 0);
  // The direction's two random terms, drawn in this order.
  const Value increase = irandom_range(-2, 2);
  const Value wiggle = irandom_range(-1, 1);
  part_type_direction(me[notes], 265, 275, increase, wiggle);
  part_type_gravity(me[notes], 0.15, 90);
  part_type_color1(me[notes], 0);
  part_type_life(me[notes], 15, 20);
  part_type_sprite(me[notes], choose(spr_musicnote1, spr_musicnote2), 0, 0, 0);
  part_emitter_burst(me[headphones], me[hat_emit], me[notes], 1);
  me[headphone_count] = 18;
}

}  // namespace game
