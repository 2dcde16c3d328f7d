// The hit skins as data (hit_skins.cpp): for each skin, the flag a hit
// raises, when the flag plays, and the burst of particles or the hit images
// (or both) it plays at the struck player; hit_skin_effects.cpp plays them.
#pragma once

#include <cstdint>
#include <span>

#include "core/game_api.h"
#include "effects/effect_regions.h"

namespace game::hit_skins {

// When a raised flag plays and when it is lowered (a local player is never
// hidden, so for it the first and the last are one).
enum class Gate : uint8_t {
  kDropped,          // plays what it can now and is lowered
  kKeptUntilShown,   // waits until particles are on and the player is shown
  kKeptWhileHidden,  // waits while the player is hidden
};

// Steps of single skins besides the common region and burst.
enum class Extra : uint8_t {
  kNone,
  kFirework,     // a colour drawn per hit; an explosion, a flare and the colour
  kAimedByHit,   // the burst leaves away from the side the hit came from
  kStings,       // a random turn per hit
  kRandomHeart,  // a medium heart of a random colour
  kMagician,     // the left or the right type
  kIcebound,     // five to eight shards of a shuffled pair of six
  kPiRing,       // thirteen single particles, a colour each, every 30 degrees
};

struct HitBurst {
  const Var *system = nullptr, *emitter = nullptr, *type = nullptr;
  bool in_front = false;  // the burst draws just in front of the player
  Region region;
  Count count{1, 1};
  Extra extra = Extra::kNone;
};

enum class Spread : uint8_t {
  kDrop,    // up to 20 pixels aside, 5 to 50 above the feet
  kHeart,   // up to 10 pixels aside and 5 up or down, around the middle
  kFlame,   // up to 10 pixels aside, 5 to 30 above the feet
  kOrigin,  // the room's origin: the image places itself
};
enum class ImageDepth : uint8_t { kInFront, kByCrowd, kOwn };
enum class Anchor : uint8_t { kNone, kOverOwner, kWhereHit };

// A speed drawn per image: a real, or a whole number.
struct Speed {
  bool whole = false;
  double low = 0, high = 0;
};

struct HitImages {
  const char* type = nullptr;
  double sprites[8] = {};
  int sprite_count = 1;
  Count count{1, 1};
  bool one_fewer = false;  // the loop stops one short of the count drawn
  Spread spread = Spread::kDrop;
  Speed vspd{}, hspd{};
  bool moves = true;
  bool hspd_first = false;
  double image_speed = -1;  // below 0: the image's own
  bool random_scale = false;
  ImageDepth depth = ImageDepth::kInFront;
  Anchor anchor = Anchor::kNone;
  bool heart = false;            // a heart's second stage starts at 0
  bool needs_particles = false;  // made only with particles on
};

struct HitSkin {
  const Var* flag;
  Gate gate;
  const HitBurst* burst;
  const HitImages* images;
};

// The skins, in the local player's order.
std::span<const HitSkin> All();
// The skin a remote player plays at its `turn`: it plays the coins, the
// cupcakes and the popcorn later.
int RemoteOrder(int turn);

}  // namespace game::hit_skins
