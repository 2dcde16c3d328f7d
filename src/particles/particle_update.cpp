// One step of a particle system: life and death (with the particles that
// death and every step spawn), motion with gravity and wiggles, then size,
// colour and alpha, then the emitters' streams.
#include <cmath>

#include "core/diagnostics.h"
#include "particle_model.h"
#include "stdlib/random.h"

namespace {

constexpr double kRadians = 3.14159265358979323846 / 180.0;

// One particle of `type` with chance 1 in |n| for a negative n, else n.
int32_t SpawnCount(int32_t n) {
  if (n >= 0) return n;
  const double chance = Random_Real(1) * -double(n);
  return std::trunc(chance) == 0 ? 1 : 0;
}

// Ageing, death spawns and step spawns. Particles spawned here join the
// end of the array and are processed in the same pass; the survivors are
// then moved down over the dead, keeping their order.
void UpdateLife(int32_t systemId, ParticleSystem& s) {
  int32_t lastId = -1;
  const ParticleType* type = nullptr;
  for (int32_t i = 0; i < s.count; ++i) {
    // Spawning may move the array: read the particle again after each.
    Particle& p = s.particles[size_t(i)];
    ++p.age;
    if (p.type != lastId) lastId = p.type, type = ParticleType_Get(p.type);
    const float x = p.x, y = p.y;
    if (p.age >= p.lifetime) {
      p.alive = false;
      if (type != nullptr && type->deathNumber != 0) {
        const int32_t n = SpawnCount(type->deathNumber);
        if (n > 0) ParticleSystem_CreateParticles(systemId, x, y, type->deathType, n);
      }
      continue;
    }
    if (type == nullptr || type->stepNumber == 0) continue;
    const int32_t n = SpawnCount(type->stepNumber);
    if (n <= 0) continue;
    if (type->stepType == p.type) {
      RuntimeWarning("Error: a particle cannot spawn another of the same type");
      continue;
    }
    ParticleSystem_CreateParticles(systemId, x, y, type->stepType, n);
  }
  int32_t live = 0;
  for (int32_t i = 0; i < s.count; ++i) {
    if (!s.particles[size_t(i)].alive) continue;
    if (live != i) s.particles[size_t(live)] = s.particles[size_t(i)];
    ++live;
  }
  s.count = live;
}

// Speed and direction from a velocity (direction 0 right, 90 up, in 0..360).
void VectorToMotion(double vx, double vy, Particle& p) {
  double direction = p.direction;
  if (vx != 0) {
    const double a = std::atan2(vy, vx) / kRadians;
    direction = a <= 0 ? -a : 360 - a;
  } else if (vy > 0) {
    direction = 270;
  } else if (vy < 0) {
    direction = 90;
  }
  direction -= std::floor(direction / 360) * 360;
  p.direction = float(direction);
  p.speed = float(std::sqrt(vx * vx + vy * vy));
}

// Motion, then size, colour and alpha, of every particle whose type exists.
// (One pass does both: a particle's look never depends on another's motion,
// and neither draws random numbers.)
void UpdateMotionAndLook(ParticleSystem& s) {
  int32_t lastId = -1;
  const ParticleType* t = nullptr;
  for (int32_t i = 0; i < s.count; ++i) {
    Particle& p = s.particles[size_t(i)];
    if (p.type != lastId) lastId = p.type, t = ParticleType_Get(p.type);
    if (t == nullptr) continue;
    // Motion.
    p.xPrevious = p.x;
    p.yPrevious = p.y;
    p.speed += t->speedIncrement;
    if (p.speed < 0) p.speed = 0;
    p.direction += t->directionIncrement;
    p.angle += t->orientationIncrement;
    if (t->gravityAmount != 0) {
      const double d = double(p.direction) * kRadians, gd = double(t->gravityDirection) * kRadians;
      const double g = t->gravityAmount;
      VectorToMotion(p.speed * std::cos(d) + g * std::cos(gd), -p.speed * std::sin(d) - g * std::sin(gd), p);
    }
    // The wiggles change where the particle goes, never its stored motion.
    float m = p.direction, v = p.speed;
    const int64_t seed = p.seed, age = p.age;
    if (t->directionWiggle != 0) m += t->directionWiggle * Particle_Wiggle(age + 3 * seed, 24);
    if (t->speedWiggle != 0) v += t->speedWiggle * Particle_Wiggle(age + 4 * seed, 20);
    const float radians = m * float(kRadians);
    p.x += std::cos(radians) * v;
    p.y -= std::sin(radians) * v;
    // Look.
    p.size += t->sizeIncrement;
    if (p.size < 0) p.size = 0;
    Particle_UpdateColour(p, *t);
    const float f = p.lifetime >= 1 ? 2.0f * float(p.age) / float(p.lifetime) : 1.0f;
    p.alpha = f < 1 ? (1 - f) * t->alphaStart + f * t->alphaMiddle : (2 - f) * t->alphaMiddle + (f - 1) * t->alphaEnd;
  }
}

}  // namespace

void ParticleSystem_Update(int32_t id) {
  ParticleSystem* s = ParticleSystem_Get(id);
  if (s == nullptr) return;
  UpdateLife(id, *s);
  UpdateMotionAndLook(*s);
  // Streams: a burst may not destroy the system, but read the emitters by
  // index since none are added meanwhile.
  if (!s->mayStream) return;
  bool streams = false;
  for (size_t e = 0; e < s->emitters.size(); ++e) {
    const ParticleEmitter& emitter = s->emitters[e];
    if (emitter.inUse && emitter.streamNumber != 0) {
      streams = true;
      ParticleEmitter_Burst(id, int32_t(e), emitter.streamType, emitter.streamNumber);
    }
  }
  s->mayStream = streams;
}

void ParticleSystem_UpdateAll() {
  // The table may change while systems update (a system's particles never
  // run code, but the length is read again for each system all the same).
  // A system with no particles and no stream has nothing to update: most of
  // a crowd's thousands are such, and are passed over by their marks
  // without reading their records. One found so is put to rest.
  for (int32_t id = ParticleSystem_NextAwake(0); id < ParticleSystem_TableLength();
       id = ParticleSystem_NextAwake(id + 1)) {
    const ParticleSystem* s = ParticleSystem_Get(id);
    if (s == nullptr) continue;
    if (s->count == 0 && !s->mayStream) ParticleSystem_Marks(id).awake = false;
    else if (s->autoUpdate) ParticleSystem_Update(id);
  }
}
