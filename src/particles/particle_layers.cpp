// Particle systems in rooms with layers: each system owns an element of a
// layer of the current room, which is how the room draws it. A system made
// for a layer takes that layer's depth; one given a depth is moved to the
// layer kept for that depth. Room end takes every element away and destroys
// the systems made for that room only; room start gives the others new ones.
#include <cmath>

#include "core/program.h"
#include "particle_model.h"
#include "world/room.h"

namespace {

int32_t Truncated(float depth) { return std::isfinite(depth) ? int32_t(std::trunc(depth)) : 0; }

int32_t AttachAtDepth(int32_t system, int32_t depth) { return Layer_AttachParticleSystemAtDepth(system, depth); }

// The layer's element when the target room is the current room and has it;
// else at the system's depth.
int32_t AttachToLayerOrDepth(int32_t id, const ParticleSystem& s, int32_t layer) {
  int32_t element = -1;
  if (layer != -1 && Layer_TargetIsCurrent()) element = Layer_AttachParticleSystem(id, layer);
  return element != -1 ? element : AttachAtDepth(id, Truncated(s.depth));
}

}  // namespace

bool ParticleLayers_Active() {
  return Game_Settings().secondGeneration;  // the game's rooms have layers
}

void ParticleLayers_RemoveElement(ParticleSystem& s) {
  if (s.layerElement != -1) Layer_RemoveParticleSystemElement(s.layerElement);
  s.layerElement = -1;
}

bool ParticleLayers_Place(int32_t id, int32_t layer, bool persistent) {
  ParticleSystem* s = ParticleSystem_Get(id);
  if (s == nullptr) return false;
  if (layer == -1) {
    s->layerElement = AttachAtDepth(id, 0);
  } else {
    int32_t depth = 0;
    if (!Layer_TargetLayerDepth(layer, &depth)) return false;
    if (!Layer_TargetIsCurrent()) {
      // The layer lies in a room that is not running: drawn here meanwhile.
      s->layerElement = AttachAtDepth(id, 0);
    } else {
      s->layerElement = Layer_AttachParticleSystem(id, layer);
      if (s->layerElement == -1) return false;
    }
    s->layer = layer;
    s->depth = float(depth);
  }
  s->temporary = !persistent;
  return true;
}

void ParticleLayers_SetDepth(int32_t id, ParticleSystem& s) {
  ParticleLayers_RemoveElement(s);
  s.layer = -1;
  s.layerElement = AttachAtDepth(id, Truncated(s.depth));
}

void ParticleSystem_SetLayer(int32_t id, int32_t layer) {
  ParticleSystem* s = ParticleSystem_Get(id);
  if (s == nullptr || !ParticleLayers_Active()) return;
  ParticleLayers_RemoveElement(*s);
  s->layer = layer;
  s->layerElement = AttachToLayerOrDepth(id, *s, layer);
}

void ParticleSystem_AttachElements() {
  if (!ParticleLayers_Active()) return;
  for (int32_t id = 0; id < ParticleSystem_TableLength(); ++id) {
    ParticleSystem* s = ParticleSystem_Get(id);
    if (s == nullptr || s->layerElement != -1) continue;
    // Room start: the layer of the system's id in the room now running.
    int32_t element = -1;
    if (s->layer != -1) element = Layer_AttachParticleSystem(id, s->layer);
    s->layerElement = element != -1 ? element : AttachAtDepth(id, Truncated(s->depth));
  }
}

void ParticleSystem_DetachElements() {
  if (!ParticleLayers_Active()) return;
  for (int32_t id = 0; id < ParticleSystem_TableLength(); ++id) {
    ParticleSystem* s = ParticleSystem_Get(id);
    if (s == nullptr) continue;
    ParticleLayers_RemoveElement(*s);
    if (s->temporary) ParticleSystem_Destroy(id);
  }
}
