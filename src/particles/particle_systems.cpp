// The particle system table: systems made, cleared and destroyed, their
// settings, and particles made at a point.
#include <memory>
#include <vector>

#include "core/diagnostics.h"
#include "particle_model.h"
#include "stdlib/random.h"

namespace {

ParticleIdTable<ParticleSystem> g_systems;
std::vector<ParticleSystemMarks> g_marks;  // by id, as long as the table
uint64_t g_drawOrderChanges = 0;

template <typename F>
void WithSystem(int32_t id, F&& set) {
  if (ParticleSystem* system = ParticleSystem_Get(id)) set(*system);
}

// Room for one more live particle: the slots grow 100 at a time. False once
// the system holds its limit (reported once until it is cleared).
bool RoomForOne(ParticleSystem& s) {
  if (s.count >= PARTICLE_SYSTEM_LIMIT) {
    if (!s.reportedFull) {
      DebugConsole()->Output("part_particles_create :: particle system is full (%d particles)\n",
                             PARTICLE_SYSTEM_LIMIT);
      s.reportedFull = true;
    }
    return false;
  }
  if (size_t(s.count) >= s.particles.size()) {
    s.particles.resize(std::min(s.particles.size() + 100, size_t(PARTICLE_SYSTEM_LIMIT)));
  }
  return true;
}

// Makes up to `number` particles; returns the index of the first one made
// (the particles made are first..count-1).
int32_t MakeParticles(ParticleSystem& s, float x, float y, int32_t typeId, const ParticleType& type, int32_t number) {
  const int32_t first = s.count;
  for (int32_t i = 0; i < number; ++i) {
    if (!RoomForOne(s)) break;
    Particle_Setup(s.particles[size_t(s.count)], x, y, typeId, type);
    ++s.count;
  }
  return first;
}

// The checks the two creating operations share, with their messages.
bool Resolve(int32_t systemId, int32_t typeId, ParticleSystem** system, const ParticleType** type) {
  *system = ParticleSystem_Get(systemId);
  if (*system == nullptr) {
    DebugConsole()->Output("part_particles_create :: particle system does not exist!\n");
    return false;
  }
  *type = ParticleType_Get(typeId);
  if (*type == nullptr) {
    DebugConsole()->Output("part_particles_create :: particle type does not exist!\n");
    return false;
  }
  return true;
}

void FreeParticles(ParticleSystem& s) {
  s.particles.clear();
  s.particles.shrink_to_fit();
  s.count = 0;
  s.reportedFull = false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Particles
// ---------------------------------------------------------------------------

void Particle_Setup(Particle& p, float x, float y, int32_t typeId, const ParticleType& t) {
  p.alive = true;
  p.type = typeId;
  p.x = p.xPrevious = x;
  p.y = p.yPrevious = y;
  p.speed = float(Particle_RandomInRange(t.speedMin, t.speedMax, PS_DISTR_LINEAR));
  p.direction = float(Particle_RandomInRange(t.directionMin, t.directionMax, PS_DISTR_LINEAR));
  p.angle = float(Particle_RandomInRange(t.orientationMin, t.orientationMax, PS_DISTR_LINEAR));
  p.lifetime = int32_t(Particle_RandomInRange(float(t.lifeMin), float(t.lifeMax), PS_DISTR_LINEAR));
  p.age = 0;
  p.colour = 0xFFFFFF;
  Particle_UpdateColour(p, t);
  p.alpha = t.alphaStart;
  p.size = float(Particle_RandomInRange(t.sizeMin, t.sizeMax, PS_DISTR_LINEAR));
  p.startFrame = t.randomFrame ? int32_t(Random_Int(10000)) : 0;
  p.seed = int32_t(Random_Int(100000));
}

void ParticleSystem_CreateParticles(int32_t systemId, float x, float y, int32_t typeId, int32_t number) {
  ParticleSystem* system = nullptr;
  const ParticleType* type = nullptr;
  if (!Resolve(systemId, typeId, &system, &type)) return;
  ParticleSystem_Wake(systemId);
  MakeParticles(*system, x, y, typeId, *type, number);
}

void ParticleSystem_CreateParticlesColour(int32_t systemId, float x, float y, int32_t typeId, int32_t colour,
                                          int32_t number) {
  ParticleSystem* system = nullptr;
  const ParticleType* type = nullptr;
  if (!Resolve(systemId, typeId, &system, &type)) return;
  ParticleSystem_Wake(systemId);
  const int32_t first = MakeParticles(*system, x, y, typeId, *type, number);
  for (int32_t i = first; i < system->count; ++i) system->particles[size_t(i)].colour = colour;
}

void ParticleSystem_ClearParticles(int32_t id) { WithSystem(id, FreeParticles); }

int32_t ParticleSystem_CountParticles(int32_t id) {
  const ParticleSystem* system = ParticleSystem_Get(id);
  return system != nullptr ? system->count : 0;
}

// ---------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------

ParticleSystem* ParticleSystem_Get(int32_t id) { return g_systems.Get(id); }
uint64_t ParticleSystem_DrawOrderChanges() { return g_drawOrderChanges; }

int32_t ParticleSystem_TableLength() { return g_systems.Length(); }

ParticleSystemMarks& ParticleSystem_Marks(int32_t id) { return g_marks[size_t(id)]; }

void ParticleSystem_Wake(int32_t id) {
  if (ParticleSystem_Get(id) != nullptr) g_marks[size_t(id)].awake = true;
}

int32_t ParticleSystem_NextAwake(int32_t id) {
  const int32_t length = g_systems.Length();
  while (id < length && !g_marks[size_t(id)].awake) ++id;
  return id;
}

int32_t ParticleSystem_Create(int32_t layer, bool persistent) {
  // Rooms with layers give each system an element of a layer; elsewhere
  // both arguments are ignored.
  const int32_t id = g_systems.Add();
  g_marks.resize(size_t(g_systems.Length()));
  g_marks[size_t(id)] = ParticleSystemMarks{};
  ++g_drawOrderChanges;
  if (ParticleLayers_Active() && !ParticleLayers_Place(id, layer, persistent)) {
    g_systems.Remove(id);
    return -1;
  }
  return id;
}

void ParticleSystem_Destroy(int32_t id) {
  WithSystem(id, ParticleLayers_RemoveElement);
  g_systems.Remove(id);
  ++g_drawOrderChanges;
}

bool ParticleSystem_Exists(int32_t id) { return ParticleSystem_Get(id) != nullptr; }

void ParticleSystem_Clear(int32_t id) {
  WithSystem(id, [](ParticleSystem& s) {
    ParticleLayers_RemoveElement(s);
    s = ParticleSystem{};
  });
  if (ParticleSystem_Get(id) != nullptr) ParticleSystem_Marks(id) = ParticleSystemMarks{};
  ++g_drawOrderChanges;
}

void ParticleSystem_DestroyAll() {
  g_systems.Clear();
  g_marks.clear();
  g_marks.shrink_to_fit();
  ++g_drawOrderChanges;
  Effect_ForgetSystems();
}

void ParticleSystem_SetDrawOrder(int32_t id, bool oldToNew) {
  WithSystem(id, [&](ParticleSystem& s) { s.drawOldToNew = oldToNew; });
}
// Effects set their systems' depths again every step: only a new depth
// changes the room's order.
void ParticleSystem_SetDepth(int32_t id, float depth) {
  WithSystem(id, [&](ParticleSystem& s) {
    if (!(s.depth == depth)) ++g_drawOrderChanges;
    s.depth = depth;
    if (ParticleLayers_Active()) ParticleLayers_SetDepth(id, s);
  });
}
void ParticleSystem_SetPosition(int32_t id, float x, float y) {
  WithSystem(id, [&](ParticleSystem& s) { s.x = x, s.y = y; });
}
void ParticleSystem_SetAutoUpdate(int32_t id, bool on) {
  WithSystem(id, [&](ParticleSystem& s) { s.autoUpdate = on; });
}
void ParticleSystem_SetAutoDraw(int32_t id, bool on) {
  WithSystem(id, [&](ParticleSystem& s) {
    if (s.autoDraw != on) ++g_drawOrderChanges;
    s.autoDraw = on;
  });
}
int32_t ParticleSystem_GetLayer(int32_t id) {
  const ParticleSystem* system = ParticleSystem_Get(id);
  return system != nullptr ? system->layer : -1;
}

bool ParticleSystem_GetLayering(int32_t id, ParticleSystemLayering* out) {
  const ParticleSystem* system = ParticleSystem_Get(id);
  if (system == nullptr) return false;
  *out = {system->layerElement, system->layer, system->temporary};
  return true;
}

void ParticleSystem_SetLayering(int32_t id, const ParticleSystemLayering& layering) {
  WithSystem(id, [&](ParticleSystem& s) {
    s.layerElement = layering.element, s.layer = layering.layer, s.temporary = layering.temporary;
  });
}

float ParticleSystem_GetDepth(int32_t id) {
  const ParticleSystem* system = ParticleSystem_Get(id);
  return system != nullptr ? system->depth : 0;
}
