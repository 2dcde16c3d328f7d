// Particle systems as elements of the current room's layers: what the
// particle module asks of the layers, by layer and element ids.
#include "core/value.h"
#include "world/room.h"

namespace {

int32_t Attach(CRoom* room, CLayer* layer, int32_t system) {
  if (room == nullptr || layer == nullptr) return -1;
  CLayerElement* element = Layer_NewParticleSystemElement();
  element->particleSystem = system;
  return Layer_AddElement(room, layer, element, true);
}

}  // namespace

int32_t Layer_FindLayerArgument(const RValue* argument) {
  CRoom* room = Layer_GetTargetRoom();
  if (room == nullptr || argument == nullptr) return -1;
  const CLayer* layer = layer_builtins::LayerArg(room, const_cast<RValue*>(argument), 0);
  return layer != nullptr ? layer->id : -1;
}

bool Layer_TargetLayerDepth(int32_t layerId, int32_t* depth) {
  const CLayer* layer = Layer_GetFromID(Layer_GetTargetRoom(), layerId);
  if (layer == nullptr) return false;
  *depth = layer->depth;
  return true;
}

bool Layer_TargetIsCurrent() { return Layer_GetTargetRoom() == Room_Current(); }

int32_t Layer_AttachParticleSystem(int32_t system, int32_t layerId) {
  CRoom* room = Room_Current();
  return Attach(room, Layer_GetFromID(room, layerId), system);
}

int32_t Layer_AttachParticleSystemAtDepth(int32_t system, int32_t depth) {
  CRoom* room = Room_Current();
  if (room == nullptr) return -1;
  CLayerElement* element = Layer_NewParticleSystemElement();
  element->particleSystem = system;
  const int32_t id = Layer_AddElementAtDepth(room, depth, element, true, true);
  if (id == -1) delete element;
  return id;
}

void Layer_RemoveParticleSystemElement(int32_t element) {
  if (CRoom* room = Room_Current(); room != nullptr) Layer_DeleteElement(room, element, true, false);
}
