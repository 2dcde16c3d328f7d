// The twelve built-in effects: ordinary particles in two private systems
// (one behind everything, one in front) from 35 private types whose
// settings are written again before each effect. Speeds, lives and growth
// are scaled by a speed factor so effects look alike above 30 steps a second.
#include <cmath>

#include "core/program.h"
#include "particle_model.h"
#include "stdlib/random.h"
#include "world/room.h"

namespace {

enum Kind : int32_t {
  // clang-format off
  EF_EXPLOSION, EF_RING, EF_ELLIPSE, EF_FIREWORK, EF_SMOKE, EF_SMOKEUP,
  EF_STAR, EF_SPARK, EF_FLARE, EF_CLOUD, EF_RAIN, EF_SNOW, EF_COUNT
  // clang-format on
};
// clang-format off
enum Shape : int32_t { SHAPE_LINE = 3, SHAPE_STAR = 4, SHAPE_RING = 6, SHAPE_FLARE = 8, SHAPE_SPARK = 9,
                       SHAPE_EXPLOSION = 10, SHAPE_SNOW = 13 };
// clang-format on

// Depths of the two systems, without and with room layers.
constexpr float kBelowDepth = 100000, kAboveDepth = -100000;
constexpr float kBelowLayerDepth = 50, kAboveLayerDepth = -15000;

// The 35 types in their creation order (which fixes their ids in the shared
// table): explosion 6 (burst and core per size), then 3 per size for ring,
// ellipse, firework, smoke, smokeup, star, spark, flare and cloud, then
// rain and snow.
enum TypeBase : int32_t {
  // clang-format off
  T_EXPLOSION = 0, T_RING = 6, T_ELLIPSE = 9, T_FIREWORK = 12, T_SMOKE = 15, T_SMOKEUP = 18,
  T_STAR = 21, T_SPARK = 24, T_FLARE = 27, T_CLOUD = 30, T_RAIN = 33, T_SNOW = 34, T_COUNT = 35
  // clang-format on
};

int32_t g_below = -1, g_above = -1;
bool g_effectTypesMade = false;
int32_t g_effectTypes[T_COUNT];

// 0 small, 1 medium, 2 large.
int32_t SizeIndex(int32_t size) { return size == 0 ? 0 : size == 2 ? 2 : 1; }

// nearest(v): to the nearest integer, ties to even.
int32_t Nearest(float v) { return int32_t(std::nearbyint(v)); }

int32_t NewSystem(float depth) {
  const int32_t id = ParticleSystem_Create(-1, true);
  ParticleSystem_SetDepth(id, depth);
  return id;
}

void Prepare() {
  const bool layers = Game_Settings().secondGeneration;  // the game's rooms have layers
  if (!ParticleSystem_Exists(g_below)) g_below = NewSystem(layers ? kBelowLayerDepth : kBelowDepth);
  if (!ParticleSystem_Exists(g_above)) g_above = NewSystem(layers ? kAboveLayerDepth : kAboveDepth);
  if (g_effectTypesMade) return;
  // Made in this order, which fixes their ids in the shared table.
  for (int32_t& id : g_effectTypes) id = ParticleType_Create();
  g_effectTypesMade = true;
}

float SpeedFactor() {
  // The speed the game is meant to run at against the frames it ran.
  const int32_t r = int32_t(Game_FrameRate()), f = Game_FramesLastSecond();
  if (r > 30 && f > 30) return float(r) / float(f) < 1.2f ? 30.0f / float(r) : 30.0f / float(f);
  return 1.0f;
}

void RoomSize(int32_t* w, int32_t* h) {
  const CRoom* room = Room_Current();
  *w = room != nullptr ? room->width : 640;
  *h = room != nullptr ? room->height : 480;
}

void Spin(int32_t t) { ParticleType_SetOrientation(t, 0, 360, 0, 0, false); }
void Life(int32_t t, float f, float min, float max) { ParticleType_SetLife(t, Nearest(min / f), Nearest(max / f)); }

// ---------------------------------------------------------------------------
// The effects
// ---------------------------------------------------------------------------

void Explosion(int32_t ps, float x, float y, int32_t size, int32_t colour, float f) {
  struct Row {
    float size, burstGrow, speed, slow, lifeMin, lifeMax, coreGrow, coreLife;
  };
  static constexpr Row kRows[3] = {{0.1f, 0.05f, 2, -0.1f, 10, 15, 0.1f, 15},
                                   {0.3f, 0.1f, 4, -0.18f, 12, 17, 0.2f, 17},
                                   {0.4f, 0.2f, 7, -0.2f, 15, 20, 0.4f, 20}};
  const Row& r = kRows[size];
  const int32_t burst = g_effectTypes[T_EXPLOSION + 2 * size], core = g_effectTypes[T_EXPLOSION + 2 * size + 1];
  ParticleType_SetShape(burst, SHAPE_EXPLOSION);
  ParticleType_SetSize(burst, r.size, r.size, r.burstGrow * f, 0);
  Spin(burst);
  ParticleType_SetDirection(burst, 0, 360, 0, 0);
  ParticleType_SetSpeed(burst, r.speed * f, r.speed * f, r.slow * f, 0);
  ParticleType_SetAlpha2(burst, 0.6f, 0);
  Life(burst, f, r.lifeMin, r.lifeMax);
  ParticleType_SetShape(core, SHAPE_EXPLOSION);
  ParticleType_SetSize(core, r.size, r.size, r.coreGrow * f, 0);
  Spin(core);
  ParticleType_SetAlpha2(core, 0.8f, 0);
  Life(core, f, r.coreLife, r.coreLife);
  ParticleSystem_CreateParticlesColour(ps, x, y, burst, colour, 20);
  ParticleSystem_CreateParticlesColour(ps, x, y, core, 0, 1);
}

void RingOrEllipse(bool ellipse, int32_t ps, float x, float y, int32_t size, int32_t colour, float f) {
  static constexpr float kRingGrow[3] = {0.15f, 0.25f, 0.4f}, kEllipseGrow[3] = {0.2f, 0.35f, 0.6f};
  static constexpr float kLife[3][2] = {{10, 12}, {13, 15}, {18, 20}};
  const int32_t t = g_effectTypes[(ellipse ? T_ELLIPSE : T_RING) + size];
  ParticleType_SetShape(t, SHAPE_RING);
  ParticleType_SetAlpha2(t, 1, 0);
  ParticleType_SetSize(t, 0, 0, (ellipse ? kEllipseGrow : kRingGrow)[size] * f, 0);
  if (ellipse) ParticleType_SetScale(t, 1, 0.5f);
  Life(t, f, kLife[size][0], kLife[size][1]);
  ParticleSystem_CreateParticlesColour(ps, x, y, t, colour, 1);
}

void Firework(int32_t ps, float x, float y, int32_t size, int32_t colour, float f) {
  struct Row {
    float speedMax, lifeMin, lifeMax, gravity;
    int32_t count;
  };
  static constexpr Row kRows[3] = {{3, 15, 25, 0.1f, 75}, {6, 20, 30, 0.15f, 150}, {8, 30, 40, 0.17f, 250}};
  const Row& r = kRows[size];
  const int32_t t = g_effectTypes[T_FIREWORK + 1];  // one type serves every size
  ParticleType_SetShape(t, SHAPE_FLARE);
  ParticleType_SetSize(t, 0.1f, 0.2f, 0, 0);
  ParticleType_SetSpeed(t, 0.5f * f, r.speedMax * f, 0, 0);
  ParticleType_SetDirection(t, 0, 360, 0, 0);
  ParticleType_SetAlpha2(t, 1, 0.4f);
  Life(t, f, r.lifeMin, r.lifeMax);
  ParticleType_SetGravity(t, r.gravity * f, 270);
  ParticleSystem_CreateParticlesColour(ps, x, y, t, colour, r.count);
}

void Smoke(bool up, int32_t ps, float x, float y, int32_t size, int32_t colour, float f) {
  struct Row {
    float sizeMin, sizeMax, life;
    int32_t spread, count;
    float speedMin, speedMax;
  };
  static constexpr Row kRows[3] = {
      {0.2f, 0.4f, 25, 5, 6, 3, 4}, {0.4f, 0.7f, 30, 15, 11, 5, 6}, {0.4f, 1.0f, 50, 30, 16, 6, 7}};
  const Row& r = kRows[size];
  const int32_t t = g_effectTypes[(up ? T_SMOKEUP : T_SMOKE) + size];
  ParticleType_SetShape(t, SHAPE_EXPLOSION);
  ParticleType_SetSize(t, r.sizeMin, r.sizeMax, -0.01f * f, 0);
  ParticleType_SetAlpha2(t, 0.4f, 0);
  Life(t, f, r.life, r.life);
  if (up) {
    ParticleType_SetDirection(t, 90, 90, 0, 0);
    ParticleType_SetSpeed(t, r.speedMin * f, r.speedMax * f, 0, 0);
  }
  const int32_t d = r.spread;
  for (int32_t i = 0; i < r.count; ++i) {
    const float dy = float(y - float(d) + float(Random_Int(2 * d)));  // the vertical offset first
    const float dx = float(x - float(d) + float(Random_Int(2 * d)));
    ParticleSystem_CreateParticlesColour(ps, dx, dy, t, colour, 1);
  }
}

void Twinkle(Kind kind, int32_t ps, float x, float y, int32_t size, int32_t colour, float f) {
  static constexpr float kSize[3] = {0.4f, 0.75f, 1.2f}, kShrink[3] = {-0.02f, -0.03f, -0.04f};
  static constexpr float kLife[3] = {20, 25, 30};
  int32_t t = 0, shape = 0;
  float min = kSize[size], max = kSize[size];
  if (kind == EF_STAR) {
    t = g_effectTypes[T_STAR + size], shape = SHAPE_STAR;
    if (size == 0) max = 0.3f;  // a reversed range: it always starts at 0.4
  } else if (kind == EF_SPARK) {
    t = g_effectTypes[T_SPARK + size], shape = SHAPE_SPARK;
  } else {
    t = g_effectTypes[T_FLARE + size], shape = SHAPE_FLARE;
  }
  ParticleType_SetShape(t, shape);
  ParticleType_SetSize(t, min, max, kShrink[size] * f, 0);
  Spin(t);
  Life(t, f, kLife[size], kLife[size]);
  ParticleSystem_CreateParticlesColour(ps, x, y, t, colour, 1);
}

void Cloud(int32_t ps, float x, float y, int32_t size, int32_t colour, float f) {
  static constexpr float kSize[3] = {2, 4, 8};
  const int32_t t = g_effectTypes[T_CLOUD + size];
  ParticleType_SetShape(t, SHAPE_EXPLOSION);
  ParticleType_SetSize(t, kSize[size], kSize[size], 0, 0);
  ParticleType_SetScale(t, 1, 0.5f);
  ParticleType_SetAlpha3(t, 0, 0.3f, 0);
  Life(t, f, 100, 100);
  ParticleSystem_CreateParticlesColour(ps, x, y, t, colour, 1);
}

// Rain and snow fall over the whole room, wherever the effect was asked.
void Weather(bool snow, int32_t ps, int32_t size, int32_t colour, float f) {
  int32_t width = 0, height = 0;
  RoomSize(&width, &height);
  const int32_t t = g_effectTypes[snow ? T_SNOW : T_RAIN];
  if (snow) {
    ParticleType_SetShape(t, SHAPE_SNOW);
    ParticleType_SetSize(t, 0.1f, 0.25f, 0, 0);
    ParticleType_SetAlpha1(t, 0.6f);
    Spin(t);
    ParticleType_SetSpeed(t, 2.5f * f, 3 * f, 0, 0);
    ParticleType_SetDirection(t, 240, 300, 0, 20);
    Life(t, f, float(height) * 0.5f, float(height) * 0.5f);
  } else {
    ParticleType_SetShape(t, SHAPE_LINE);
    ParticleType_SetSize(t, 0.2f, 0.3f, 0, 0);
    ParticleType_SetOrientation(t, 0, 0, 0, 0, true);
    ParticleType_SetSpeed(t, 7 * f, 7 * f, 0, 0);
    ParticleType_SetDirection(t, 260, 260, 0, 0);
    ParticleType_SetAlpha1(t, 0.4f);
    Life(t, f, float(height) * 0.2f, float(height) * 0.2f);
  }
  static constexpr int32_t kRain[3] = {2, 5, 9}, kSnow[3] = {1, 3, 7};
  const int32_t count = snow ? kSnow[size] : kRain[size];
  for (int32_t i = 0; i < count; ++i) {
    const float v = float(Random_Real(20));  // drawn first
    const float u = float(Random_Real(1));
    const float px = u * 1.2f * float(width) - (snow ? 60.0f : 0.0f);
    ParticleSystem_CreateParticlesColour(ps, px, v - 30, t, colour, 1);
  }
}

}  // namespace

void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, int32_t colour) {
  if (kind < 0 || kind >= EF_COUNT) return;
  Prepare();
  const int32_t ps = below ? g_below : g_above;
  const int32_t s = SizeIndex(size);
  const float f = SpeedFactor();
  switch (Kind(kind)) {
    case EF_EXPLOSION: Explosion(ps, x, y, s, colour, f); break;
    case EF_RING: RingOrEllipse(false, ps, x, y, s, colour, f); break;
    case EF_ELLIPSE: RingOrEllipse(true, ps, x, y, s, colour, f); break;
    case EF_FIREWORK: Firework(ps, x, y, s, colour, f); break;
    case EF_SMOKE: Smoke(false, ps, x, y, s, colour, f); break;
    case EF_SMOKEUP: Smoke(true, ps, x, y, s, colour, f); break;
    case EF_STAR:
    case EF_SPARK:
    case EF_FLARE: Twinkle(Kind(kind), ps, x, y, s, colour, f); break;
    case EF_CLOUD: Cloud(ps, x, y, s, colour, f); break;
    case EF_RAIN: Weather(false, ps, s, colour, f); break;
    case EF_SNOW: Weather(true, ps, s, colour, f); break;
    case EF_COUNT: break;
  }
}

void Effect_Clear() {
  ParticleSystem_ClearParticles(g_below);
  ParticleSystem_ClearParticles(g_above);
}

void Effect_ForgetTypes() { g_effectTypesMade = false; }
void Effect_ForgetSystems() { g_below = g_above = -1; }

// Test access: the two systems.
int32_t Effect_BelowSystem() { return g_below; }
int32_t Effect_AboveSystem() { return g_above; }
