// Emitters: regions of a system from which particles burst at once or
// stream every step.
#include <algorithm>
#include <cmath>

#include "core/diagnostics.h"
#include "particle_model.h"
#include "stdlib/random.h"

namespace {

// The one lookup of an emitter: its system valid and 0 <= index < count.
ParticleEmitter* Emitter(int32_t systemId, int32_t index) {
  ParticleSystem* s = ParticleSystem_Get(systemId);
  if (s == nullptr || index < 0 || size_t(index) >= s->emitters.size()) return nullptr;
  return &s->emitters[size_t(index)];
}
ParticleEmitter* EmitterInUse(int32_t systemId, int32_t index) {
  ParticleEmitter* e = Emitter(systemId, index);
  return e != nullptr && e->inUse ? e : nullptr;
}

// A point of the region in unit coordinates (fx, fy), by shape and
// distribution; rejected pairs are drawn again.
void RegionPoint(const ParticleEmitter& e, double* fx, double* fy) {
  for (;;) {
    *fx = Particle_RandomInRange(0, 1, e.distribution);
    *fy = Particle_RandomInRange(0, 1, e.distribution);
    if (e.distribution == PS_DISTR_INVGAUSSIAN && e.shape != PS_SHAPE_LINE) {
      // One axis uniform, so the particles lie along the region's edges.
      if (Random_Real(1) < 0.5) *fx = Random_Real(1);
      else *fy = Random_Real(1);
    }
    switch (e.shape) {
      case PS_SHAPE_ELLIPSE:
        if ((*fx - 0.5) * (*fx - 0.5) + (*fy - 0.5) * (*fy - 0.5) <= 0.25) return;
        break;
      case PS_SHAPE_DIAMOND:
        if (std::fabs(*fx - 0.5) + std::fabs(*fy - 0.5) <= 0.5) return;
        break;
      case PS_SHAPE_LINE: *fy = *fx; return;
      default: return;
    }
  }
}

}  // namespace

int32_t ParticleEmitter_Create(int32_t systemId) {
  ParticleSystem* s = ParticleSystem_Get(systemId);
  if (s == nullptr) return -1;
  size_t slot = 0;
  while (slot < s->emitters.size() && s->emitters[slot].inUse) ++slot;
  if (slot == s->emitters.size()) s->emitters.emplace_back();
  s->emitters[slot] = ParticleEmitter{};
  s->emitters[slot].inUse = true;
  return int32_t(slot);
}

void ParticleEmitter_Destroy(int32_t systemId, int32_t index) {
  if (ParticleEmitter* e = Emitter(systemId, index)) e->inUse = false;
}

void ParticleEmitter_DestroyAll(int32_t systemId) {
  if (ParticleSystem* s = ParticleSystem_Get(systemId)) {
    s->emitters.clear();
    s->emitters.shrink_to_fit();
  }
}

bool ParticleEmitter_Exists(int32_t systemId, int32_t index) { return EmitterInUse(systemId, index) != nullptr; }

void ParticleEmitter_Clear(int32_t systemId, int32_t index) {
  if (ParticleEmitter* e = EmitterInUse(systemId, index)) {
    *e = ParticleEmitter{};
    e->inUse = true;
  }
}

void ParticleEmitter_SetRegion(int32_t systemId, int32_t index, float xmin, float xmax, float ymin, float ymax,
                               int32_t shape, int32_t distribution) {
  if (ParticleEmitter* e = EmitterInUse(systemId, index)) {
    e->xMin = xmin, e->xMax = xmax, e->yMin = ymin, e->yMax = ymax;
    e->shape = shape, e->distribution = distribution;
  }
}

void ParticleEmitter_SetStream(int32_t systemId, int32_t index, int32_t type, int32_t number) {
  if (ParticleSystem_Get(systemId) == nullptr) {
    DebugConsole()->Output("part_emitter_stream :: particle system does not exist!\n");
    return;
  }
  ParticleEmitter* e = Emitter(systemId, index);
  if (e == nullptr) {
    DebugConsole()->Output("part_emitter_stream :: specified emitter does not exist\n");
    return;
  }
  e->streamType = type;
  e->streamNumber = number;
  if (number != 0) {
    ParticleSystem_Get(systemId)->mayStream = true;
    ParticleSystem_Wake(systemId);
  }
}

void ParticleEmitter_Burst(int32_t systemId, int32_t index, int32_t type, int32_t number) {
  const ParticleEmitter* found = EmitterInUse(systemId, index);
  if (found == nullptr) return;
  int64_t n = number;
  if (n < 0) {
    if (Random_Int(int32_t(-n == 2147483648LL ? 2147483647 : -n)) != 0) return;
    n = 1;
  }
  // Creating particles may move the system's arrays: work from a copy.
  const ParticleEmitter e = *found;
  ParticleSystem* s = ParticleSystem_Get(systemId);
  if (!ParticleType_Exists(type)) {
    // One report for the whole burst, however large it was asked to be.
    ParticleSystem_CreateParticles(systemId, e.xMin, e.yMin, type, 1);
    return;
  }
  const int64_t wanted = std::min<int64_t>(s->count + n, PARTICLE_SYSTEM_LIMIT);
  if (size_t(wanted) > s->particles.size()) s->particles.resize(size_t(wanted));
  for (int64_t made = 0; made < n; ++made) {
    // A full system takes no more: stop at once rather than draw for nothing.
    if (s->count >= PARTICLE_SYSTEM_LIMIT) {
      ParticleSystem_CreateParticles(systemId, e.xMin, e.yMin, type, 1);  // reports it
      return;
    }
    double fx = 0, fy = 0;
    RegionPoint(e, &fx, &fy);
    ParticleSystem_CreateParticles(systemId, float(e.xMin + fx * (e.xMax - e.xMin)),
                                   float(e.yMin + fy * (e.yMax - e.yMin)), type, 1);
  }
}
