// Instances on layers: every live instance of a room that uses layers sits on
// exactly one layer through an instance element. Within a layer the elements
// of active instances come before those of deactivated ones; the renderer
// and the activation builtins stop at the first of the other state.
#include <cmath>

#include "core/diagnostics.h"
#include "world/instance.h"
#include "world/room.h"

namespace {

CLayerElement* InstanceElement(CRoom* room, int32_t instanceId) {
  const auto it = room->layers.instances.find(instanceId);
  return it == room->layers.instances.end() ? nullptr : it->second;
}

void ForgetElement(CRoom* room, CLayer* layer, CLayerElement* e) {
  RoomLayers& set = room->layers;
  set.elements.erase(e->id);
  if (const auto it = set.instances.find(e->instanceId); it != set.instances.end() && it->second == e) {
    set.instances.erase(it);
  }
  if (set.lastFound == e) set.lastFound = nullptr;
  Layer_UnlinkElement(layer, e);
  delete e;
}

int32_t TruncatedDepth(float depth) {
  return std::isfinite(depth) && std::fabs(depth) < 2147483520.0f ? int32_t(depth) : 0;
}

}  // namespace

void Layer_AddInstance(CRoom* room, CLayer* layer, CInstance* in) {
  if (room == nullptr || layer == nullptr || in == nullptr || in->onLayer) return;
  CLayerElement* e = InstanceElement(room, in->id);
  const bool fresh = e == nullptr;
  if (fresh) {
    e = Layer_NewElement(LAYER_ELEMENT_INSTANCE);
    e->instanceId = in->id;
  } else if (e->instance != nullptr) {
    DebugConsole()->Output("Attempting to add instance %d multiple times to a layer", in->id);
    return;
  }
  e->instance = in;
  in->layerId = layer->id;
  in->onLayer = 1;
  in->depth = float(layer->depth);
  e->prepared = true;
  if (fresh) {
    // A new id, linked at the end for a deactivated instance.
    const bool atEnd = in->deactivated != 0;
    Layer_AddElement(room, layer, e, false);
    if (atEnd) {
      Layer_UnlinkElement(layer, e);
      Layer_LinkElement(room, layer, e, true);
    }
  } else if (in->deactivated) {
    Layer_RepositionInstance(room, in);
  }
}

void Layer_AttachInstance(CRoom* room, CLayer* layer, CLayerElement* e) {
  CInstance* in = Instance_Find(e->instanceId);
  if (in == nullptr) return;
  if (in->onLayer && in->layerId != -1) {
    if (CLayer* other = Layer_GetFromID(room, in->layerId); other != nullptr) {
      for (CLayerElement* x = other->first; x != nullptr; x = x->next) {
        if (x != e && x->kind == LAYER_ELEMENT_INSTANCE && x->instance == in) {
          ForgetElement(room, other, x);
          break;
        }
      }
    }
  }
  e->instance = in;
  in->layerId = layer->id;
  in->onLayer = 1;
  e->prepared = true;
  room->layers.instances[e->instanceId] = e;
}

void Layer_DetachInstance(CLayerElement* e) {
  if (e->instanceId >= 0) {
    if (CInstance* in = Instance_Find(e->instanceId); in != nullptr && in == e->instance) {
      in->onLayer = 0;
      in->layerId = -1;
    }
  }
  e->instance = nullptr;
}

void Layer_AddInstanceToRoom(CRoom* room, CInstance* in) {
  if (!Layer_GameUsesLayers() || room == nullptr || in == nullptr || in->onLayer) return;
  if (CLayer* layer = Layer_GetFromID(room, in->layerId); layer != nullptr) return Layer_AddInstance(room, layer, in);
  const int32_t depth = TruncatedDepth(in->depth);
  CLayer* layer = Layer_FindAtDepth(room, depth, true);
  if (layer == nullptr) layer = Layer_CreateDynamic(room, depth);
  Layer_AddInstance(room, layer, in);
}

void Layer_RemoveInstance(CRoom* room, CInstance* in) {
  if (room == nullptr || in == nullptr || !in->onLayer) return;
  if (CLayer* layer = Layer_GetFromID(room, in->layerId); layer != nullptr) {
    Layer_RemoveInstanceFromLayer(room, layer, in);
  } else {
    in->onLayer = 0;
    in->layerId = -1;
  }
}

void Layer_RemoveInstanceFromLayer(CRoom* room, CLayer* layer, CInstance* in) {
  if (!in->onLayer) return;
  CLayerElement* e = InstanceElement(room, in->id);
  if (e == nullptr || e->layer == nullptr) return;
  if (e->layer != layer) {
    DebugConsole()->Output("Layer system integrity compromised, instance %d not on layer %d\n", in->id, layer->id);
    return;
  }
  ForgetElement(room, layer, e);
  in->onLayer = 0;
  in->layerId = -1;
  if (layer->dynamic && layer->count == 0) Layer_Destroy(room, layer->id);
}

void Layer_RemoveInstanceElement(CRoom* room, CLayer* layer, int32_t instanceId) {
  if (room == nullptr || layer == nullptr || instanceId == -1) return;
  CLayerElement* e = InstanceElement(room, instanceId);
  if (e == nullptr || e->layer == nullptr) return;
  if (e->layer != layer) {
    DebugConsole()->Output("Layer system integrity compromised, instance %d not on layer %d\n", instanceId, layer->id);
    return;
  }
  ForgetElement(room, layer, e);
  if (layer->dynamic && layer->count == 0) Layer_Destroy(room, layer->id);
}

void Layer_UpdateInstanceDepth(CRoom* room, CInstance* in) {
  if (room == nullptr || in == nullptr || !in->onLayer) return;
  const CLayer* layer = Layer_GetFromID(room, in->layerId);
  if (layer != nullptr && TruncatedDepth(in->depth) == layer->depth) return;
  Layer_RemoveInstance(room, in);
  in->layerId = -1;
  Layer_AddInstanceToRoom(room, in);
}

void Layer_RepositionInstance(CRoom* room, CInstance* in) {
  if (!Layer_GameUsesLayers() || room == nullptr || in == nullptr || !in->onLayer) return;
  CLayer* layer = Layer_GetFromID(room, in->layerId);
  CLayerElement* e = InstanceElement(room, in->id);
  if (layer == nullptr || e == nullptr || e->layer != layer) return;
  Layer_UnlinkElement(layer, e);
  Layer_LinkElement(room, layer, e, in->deactivated != 0);
}

void Layer_OrderInstanceElements(CLayer* layer) {
  // Walk from the end to the front; every deactivated instance's element
  // goes last, so the active ones end up in front.
  for (CLayerElement* e = layer->last; e != nullptr;) {
    CLayerElement* prev = e->prev;
    if (e->kind == LAYER_ELEMENT_INSTANCE && e->instance != nullptr && e->instance->deactivated && e != layer->last) {
      Layer_UnlinkElement(layer, e);
      ++layer->count;
      e->prev = layer->last;
      layer->last->next = e;
      layer->last = e;
    }
    e = prev;
  }
}

int32_t Layer_GetInstanceLayerID(CRoom* room, int32_t instanceId) {
  if (room == nullptr) return -1;
  const CLayerElement* e = InstanceElement(room, instanceId);
  return e != nullptr && e->layer != nullptr ? e->layer->id : -1;
}
