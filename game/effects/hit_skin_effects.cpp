// The hit skins: the attacker's cosmetic that decides how a hit looks on the
// one struck. The server's hit only raises the skin's flag (check_hitskin)
// and `hite`; the struck player's next step plays the effect at its own
// position and lowers the flag: a burst of the skin's particles, a few hit
// images (obj_hitimage) that fly and end by themselves, or both.
#include <cstdint>
#include <iterator>

#include "effects/cosmetic_effects.h"
#include "effects/effect_regions.h"
#include "effects/hit_images.h"
#include "effects/hit_skins.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(hite, particles, phitdir, pi_color_1, ib_ds, ib_part, online);
GAME_VAR_AS(pi_angle, "_pa");
GAME_VARS(fireworkhit_part_exp, fireworkhit_part_flare, fireworkhit_part_red, fireworkhit_part_blue,
          fireworkhit_part_green, fireworkhit_part_yellow, fireworkhit_part_purple);
GAME_VARS(magician_hit_part_left, magician_hit_part_right, icebound_part1, icebound_part2, icebound_part3,
          icebound_part4, icebound_part5, icebound_part6);
// A hit image's settings.
GAME_VARS(type, init, hspd, vspd, scale, time, owner, fk_origy, genericred_origx, genericred_origy);

namespace {

using namespace hit_skins;

// ---------------------------------------------------------------------------
// Playing a skin

void Firework(Me me, const HitBurst& burst) {
  const Value system = me[*burst.system], emitter = me[*burst.emitter];
  part_emitter_burst(system, emitter, me[fireworkhit_part_exp], 3);
  part_emitter_burst(system, emitter, me[fireworkhit_part_flare], 1);
}

// Each shard takes the next type of a shuffled list that holds each type
// twice, so no type comes more than twice.
void Icebound(Me me, const HitBurst& burst) {
  const Value shards = DrawCount(burst.count);
  me[ib_ds] = ds_list_create();
  ds_list_add(me[ib_ds], me[icebound_part1], me[icebound_part2], me[icebound_part3], me[icebound_part4],
              me[icebound_part5], me[icebound_part6], me[icebound_part1], me[icebound_part2], me[icebound_part3],
              me[icebound_part4], me[icebound_part5], me[icebound_part6]);
  ds_list_shuffle(me[ib_ds]);
  for (int i = 0; i < shards.Int(); ++i) {
    me[ib_part] = ds_list_find_value(me[ib_ds], i);
    PlaceRegion(me, me[*burst.system], me[*burst.emitter], burst.region);
    part_emitter_burst(me[*burst.system], me[*burst.emitter], me[ib_part], 1);
  }
  ds_list_destroy(me[ib_ds]);
}

void PiRing(Me me, const HitBurst& burst) {
  const Value type = me[*burst.type];
  for (me[pi_angle] = 0; me[pi_angle] <= 360; me[pi_angle] += 30) {
    me[pi_color_1] = choose(c_red, c_white, c_blue, c_teal, c_aqua, c_purple, c_fuchsia, c_yellow, c_lime);
    part_type_color1(type, me[pi_color_1]);
    part_type_direction(type, me[pi_angle], me[pi_angle], 0, 0);
    part_emitter_burst(me[*burst.system], me[*burst.emitter], type, 1);
  }
}

void Burst(Me me, const HitBurst& burst) {
  const Value system = me[*burst.system], emitter = me[*burst.emitter];
  if (burst.in_front) part_system_depth(system, me[depth] - 1);
  Value type = burst.type != nullptr ? Value(me[*burst.type]) : Value();
  switch (burst.extra) {
    case Extra::kIcebound: return Icebound(me, burst);
    case Extra::kFirework:
      type = choose(me[fireworkhit_part_green], me[fireworkhit_part_red], me[fireworkhit_part_blue],
                    me[fireworkhit_part_yellow], me[fireworkhit_part_purple]);
      break;
    case Extra::kAimedByHit: {
      // Away from the attacker; with no side known the type keeps its aim.
      const Value side = me[phitdir];
      if (side == 1) {
        part_type_direction(type, 0, 50, 0, 0);
      } else if (side == -1) {
        part_type_direction(type, 130, 180, 0, 0);
      }
      break;
    }
    case Extra::kStings: part_type_direction(type, 45, 135, irandom_range(-10, 10), 15); break;
    default: break;
  }
  PlaceRegion(me, system, emitter, burst.region);
  switch (burst.extra) {
    case Extra::kFirework: Firework(me, burst); break;
    case Extra::kPiRing: return PiRing(me, burst);
    case Extra::kRandomHeart:
      part_type_sprite(type,
                       choose(spr_v_medium_red, spr_v_medium_blue, spr_v_medium_green, spr_v_medium_pink,
                              spr_v_medium_purple, spr_v_medium_dark, spr_v_medium_light),
                       0, 0, 0);
      break;
    case Extra::kMagician: type = choose(-1, 1) == -1 ? me[magician_hit_part_left] : me[magician_hit_part_right]; break;
    default: break;
  }
  part_emitter_burst(system, emitter, type, DrawCount(burst.count));
}

// Where an image starts: x, y.
void ImageStart(Me me, Spread spread, Value* at_x, Value* at_y) {
  switch (spread) {
    case Spread::kDrop:
      *at_x = me[x] + irandom_range(-20, 20);
      *at_y = me[y] - irandom_range(5, 50);
      break;
    case Spread::kHeart:
      *at_x = me[x] + irandom_range(-10, 10);
      *at_y = me[y] - me[sprite_height] / 2 + irandom_range(-5, 5);
      break;
    case Spread::kFlame:
      *at_x = me[x] + irandom_range(-10, 10);
      *at_y = me[y] - irandom_range(5, 30);
      break;
    case Spread::kOrigin:
      *at_x = 0;
      *at_y = 0;
      break;
  }
}

Value DrawSpeed(const Speed& speed) {
  return speed.whole ? irandom_range(speed.low, speed.high) : random_range(speed.low, speed.high);
}

void MakeImage(Me me, const HitImages& images) {
  if (!RoomForHitImage()) return;
  // The fk image shows one still frame of its first four, drawn first.
  const Value frame = images.anchor == Anchor::kOverOwner ? irandom_range(0, 3) : Value(0);
  const Value sprite = ChooseAmong(images.sprites, images.sprite_count);
  Value at_x, at_y;
  ImageStart(me, images.spread, &at_x, &at_y);
  const auto image = of(instance_create(at_x, at_y, obj_hitimage));
  if (images.anchor == Anchor::kOverOwner) image[fk_origy] = sprite_get_height(spr_character_idle);
  if (images.anchor == Anchor::kWhereHit) {
    // At the middle of the sprite the player showed when hit.
    image[genericred_origy] = me[y] - sprite_get_height(me[sprite_index]) / 2;
    image[genericred_origx] = me[x];
  }
  image[sprite_index] = sprite;
  if (images.moves && images.hspd_first) image[hspd] = DrawSpeed(images.hspd);
  if (images.moves) image[vspd] = DrawSpeed(images.vspd);
  if (images.moves && !images.hspd_first) image[hspd] = DrawSpeed(images.hspd);
  if (images.random_scale) image[scale] = random_range(0.5, 1);
  if (images.image_speed >= 0) image[image_speed] = images.image_speed;
  if (images.anchor != Anchor::kNone) image[image_index] = frame;
  image[type] = images.type;
  if (images.depth == ImageDepth::kInFront) image[depth] = me[depth] - 1;
  // The more players around, the further in front.
  if (images.depth == ImageDepth::kByCrowd) image[depth] = me[depth] - floor(of(obj_client)[online] / 30);
  if (images.anchor != Anchor::kNone) image[owner] = me[id];
  image[init] = 1;
  if (images.heart) image[time] = 0;
}

void MakeImages(Me me, const HitImages& images) {
  const Value drawn = DrawCount(images.count);
  const int made = drawn.Int() - (images.one_fewer ? 1 : 0);
  for (int i = 0; i < made; ++i) MakeImage(me, images);
}

void Play(Me me, Wearer wearer, const HitSkin& skin) {
  // Every gate wants the flag first, and a player's flags are down in
  // nearly every step of nearly every skin: nothing more is read for them.
  const Value flag = me[*skin.flag];
  if (!all_whole({flag})) return;
  const bool shown = ShownToPlayer(me, wearer);
  switch (skin.gate) {
    case Gate::kDropped:
      if (!all_whole({flag, me[hite]})) return;
      break;
    case Gate::kKeptUntilShown:
      if (!(all_whole({flag, me[hite], global[particles]}) && shown)) return;
      break;
    case Gate::kKeptWhileHidden:
      if (!(all_whole({flag, me[hite]}) && shown)) return;
      break;
  }
  const bool particles_on = global[particles].get().Bool();
  if (skin.burst != nullptr && particles_on && shown) Burst(me, *skin.burst);
  if (skin.images != nullptr && shown && (particles_on || !skin.images->needs_particles)) MakeImages(me, *skin.images);
  me[*skin.flag] = 0;
}

}  // namespace

void HitSkinEffects(Me me, Wearer wearer) {
  // Every gate wants `hite` as well as the flag, and nothing a skin plays
  // changes it: a player never hit (most of a crowd) reads no flag.
  if (!all_whole({me[hite]})) return;
  const auto skins = hit_skins::All();
  for (int turn = 0; turn < int(skins.size()); ++turn) {
    const int skin = wearer == Wearer::kLocalPlayer ? turn : hit_skins::RemoteOrder(turn);
    Play(me, wearer, skins[size_t(skin)]);
  }
}

}  // namespace game
