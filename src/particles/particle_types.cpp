// The particle type table, the type setters, and the two value rules every
// particle shares: the ranged random number and the colour by age.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "graphics/draw.h"
#include "particle_model.h"
#include "stdlib/random.h"

namespace {

ParticleIdTable<ParticleType> g_types;

// The setters' common form: the record or nothing.
template <typename F>
void WithType(int32_t id, F&& set) {
  if (ParticleType* type = ParticleType_Get(id)) set(*type);
}

uint32_t Merge(int32_t a, int32_t b, float t) { return Colour_Merge(a, b, t); }

// A channel drawn linearly from lo..hi and truncated (never hi when lo < hi).
int32_t Channel(int32_t lo, int32_t hi) {
  return int32_t(std::trunc(Particle_RandomInRange(float(lo), float(hi), PS_DISTR_LINEAR)));
}

}  // namespace

// ---------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------

ParticleType* ParticleType_Get(int32_t id) { return g_types.Get(id); }

int32_t ParticleType_Create() { return g_types.Add(); }

void ParticleType_Destroy(int32_t id) { g_types.Remove(id); }

bool ParticleType_Exists(int32_t id) { return ParticleType_Get(id) != nullptr; }

void ParticleType_Clear(int32_t id) {
  WithType(id, [](ParticleType& t) {
    ParticleType cleared;
    cleared.additive = t.additive;
    for (int i = 3; i < 6; ++i) cleared.colour[i] = t.colour[i];
    t = cleared;
  });
}

void ParticleType_DeleteAll() {
  g_types.Clear();
  Effect_ForgetTypes();
}

// ---------------------------------------------------------------------------
// Setters
// ---------------------------------------------------------------------------

void ParticleType_SetShape(int32_t id, int32_t shape) {
  WithType(id, [&](ParticleType& t) {
    t.shape = shape;
    t.sprite = -1;
  });
}
void ParticleType_SetSprite(int32_t id, int32_t sprite, bool animate, bool stretch, bool randomFrame) {
  WithType(id, [&](ParticleType& t) {
    t.sprite = sprite;
    t.animate = animate;
    t.stretch = stretch;
    t.randomFrame = randomFrame;
  });
}
void ParticleType_SetSize(int32_t id, float min, float max, float increment, float wiggle) {
  WithType(id, [&](ParticleType& t) {
    t.sizeMin = min, t.sizeMax = max, t.sizeIncrement = increment, t.sizeWiggle = wiggle;
  });
}
void ParticleType_SetScale(int32_t id, float x, float y) {
  WithType(id, [&](ParticleType& t) { t.xScale = x, t.yScale = y; });
}
void ParticleType_SetLife(int32_t id, int32_t min, int32_t max) {
  WithType(id, [&](ParticleType& t) { t.lifeMin = min, t.lifeMax = max; });
}
void ParticleType_SetStep(int32_t id, int32_t number, int32_t stepType) {
  WithType(id, [&](ParticleType& t) { t.stepNumber = number, t.stepType = stepType; });
}
void ParticleType_SetDeath(int32_t id, int32_t number, int32_t deathType) {
  WithType(id, [&](ParticleType& t) { t.deathNumber = number, t.deathType = deathType; });
}
void ParticleType_SetSpeed(int32_t id, float min, float max, float increment, float wiggle) {
  WithType(id, [&](ParticleType& t) {
    t.speedMin = min, t.speedMax = max, t.speedIncrement = increment, t.speedWiggle = wiggle;
  });
}
void ParticleType_SetDirection(int32_t id, float min, float max, float increment, float wiggle) {
  WithType(id, [&](ParticleType& t) {
    t.directionMin = min, t.directionMax = max, t.directionIncrement = increment, t.directionWiggle = wiggle;
  });
}
void ParticleType_SetOrientation(int32_t id, float min, float max, float increment, float wiggle, bool relative) {
  WithType(id, [&](ParticleType& t) {
    t.orientationMin = min, t.orientationMax = max, t.orientationIncrement = increment;
    t.orientationWiggle = wiggle, t.orientationRelative = relative;
  });
}
void ParticleType_SetGravity(int32_t id, float amount, float direction) {
  WithType(id, [&](ParticleType& t) { t.gravityAmount = amount, t.gravityDirection = direction; });
}

// Setting a colour mode leaves the other colour words as they were.
void ParticleType_SetColour1(int32_t id, int32_t colour) {
  WithType(id, [&](ParticleType& t) {
    t.colourMode = PARTICLE_COLOUR_ONE;
    t.colour[0] = colour;
  });
}
void ParticleType_SetColour2(int32_t id, int32_t start, int32_t end) {
  WithType(id, [&](ParticleType& t) {
    t.colourMode = PARTICLE_COLOUR_TWO;
    t.colour[0] = start, t.colour[1] = end;
  });
}
void ParticleType_SetColour3(int32_t id, int32_t start, int32_t middle, int32_t end) {
  WithType(id, [&](ParticleType& t) {
    t.colourMode = PARTICLE_COLOUR_THREE;
    t.colour[0] = start, t.colour[1] = middle, t.colour[2] = end;
  });
}
namespace {
void SetSixWords(int32_t id, int32_t mode, const int32_t (&words)[6]) {
  WithType(id, [&](ParticleType& t) {
    t.colourMode = mode;
    for (int i = 0; i < 6; ++i) t.colour[i] = words[i];
  });
}
}  // namespace
void ParticleType_SetColourRGB(int32_t id, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax, int32_t bmin,
                               int32_t bmax) {
  SetSixWords(id, PARTICLE_COLOUR_RGB, {rmin, rmax, gmin, gmax, bmin, bmax});
}
void ParticleType_SetColourHSV(int32_t id, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax, int32_t vmin,
                               int32_t vmax) {
  SetSixWords(id, PARTICLE_COLOUR_HSV, {hmin, hmax, smin, smax, vmin, vmax});
}
void ParticleType_SetColourMix(int32_t id, int32_t first, int32_t second) {
  WithType(id, [&](ParticleType& t) {
    t.colourMode = PARTICLE_COLOUR_MIX;
    t.colour[0] = first, t.colour[1] = second;
  });
}
void ParticleType_SetAlpha1(int32_t id, float alpha) { ParticleType_SetAlpha3(id, alpha, alpha, alpha); }
void ParticleType_SetAlpha2(int32_t id, float start, float end) {
  ParticleType_SetAlpha3(id, start, (start + end) / 2, end);
}
void ParticleType_SetAlpha3(int32_t id, float start, float middle, float end) {
  WithType(id, [&](ParticleType& t) { t.alphaStart = start, t.alphaMiddle = middle, t.alphaEnd = end; });
}
void ParticleType_SetBlend(int32_t id, bool additive) {
  WithType(id, [&](ParticleType& t) { t.additive = additive; });
}

// ---------------------------------------------------------------------------
// Value rules
// ---------------------------------------------------------------------------

double Particle_RandomInRange(float min, float max, int32_t distribution) {
  const float range = max - min;
  if (!(range > 0)) return min;
  if (distribution != PS_DISTR_GAUSSIAN && distribution != PS_DISTR_INVGAUSSIAN) {
    return double(min) + Random_Real(1) * double(range);
  }
  // Rejection sampling of a normal curve cut at three deviations.
  double x = 0;
  for (;;) {
    x = (Random_Real(1) - 0.5) * 6;
    const double y = std::exp(-0.5 * x * x);
    if (Random_Real(1) < y) break;
  }
  constexpr float kSixth = 0.1666666716f;
  if (distribution == PS_DISTR_GAUSSIAN) return double(min) + (x + 3) * double(kSixth) * double(range);
  // The inverse: the negative half moved up, so values gather at both ends.
  if (x < 0) x += 6;
  return double(min) + x * double(kSixth) * double(range);
}

void Particle_UpdateColour(Particle& p, const ParticleType& type) {
  const int32_t* c = type.colour;
  if (p.age > 0 && p.lifetime > 0) {
    if (type.colourMode == PARTICLE_COLOUR_TWO) {
      const float t = std::min(float(p.age) / float(p.lifetime), 1.0f);
      p.colour = int32_t(Merge(c[0], c[1], t));
    } else if (type.colourMode == PARTICLE_COLOUR_THREE) {
      const float t = 2.0f * float(p.age) / float(p.lifetime);
      if (t > 2) p.colour = int32_t(Merge(c[1], c[2], 1));
      else if (t < 1) p.colour = int32_t(Merge(c[0], c[1], t));
      else p.colour = int32_t(Merge(c[1], c[2], t - 1));
    }
    return;
  }
  switch (type.colourMode) {
    case PARTICLE_COLOUR_ONE:
    case PARTICLE_COLOUR_TWO:
    case PARTICLE_COLOUR_THREE: p.colour = c[0]; break;
    case PARTICLE_COLOUR_RGB: {
      const int32_t r = Channel(c[0], c[1]);
      const int32_t g = Channel(c[2], c[3]);
      const int32_t b = Channel(c[4], c[5]);
      p.colour = Colour_MakeRGB(r, g, b);
      break;
    }
    case PARTICLE_COLOUR_HSV: {
      const int32_t h = Channel(c[0], c[1]);
      const int32_t s = Channel(c[2], c[3]);
      const int32_t v = Channel(c[4], c[5]);
      p.colour = int32_t(ColourHSV_ToColour({uint8_t(h), uint8_t(s), uint8_t(v)}));
      break;
    }
    case PARTICLE_COLOUR_MIX: p.colour = int32_t(Merge(c[0], c[1], float(Random_Real(1)))); break;
    default: break;
  }
}
