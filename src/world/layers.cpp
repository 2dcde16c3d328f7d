// Layer and element records, the room's layer list and maps, and the
// operations on layers and elements.
#include "world/room.h"

#include <strings.h>

#include <algorithm>

#include "world/instance.h"
#include "world/instance/commands.h"

namespace {

bool g_usesLayers = false;
uint32_t g_globalMask = TILE_DEFAULT_MASK;
int32_t g_targetRoom = -1;
LayerForcedDepth g_forced;
bool g_haveScripts = false;
// Ids: layer ids made at run time stay above every id of the room data.
int32_t g_layerIdCounter = 0;
int32_t g_elementIdCounter = 0;

bool SameText(const std::string& a, const char* b) { return b != nullptr && strcasecmp(a.c_str(), b) == 0; }

int32_t g_largestDataLayerId = 0;

}  // namespace

int32_t& Layer_LargestDataLayerId() { return g_largestDataLayerId; }

bool& Layer_GameUsesLayers() { return g_usesLayers; }
uint32_t& Layer_GlobalTileMask() { return g_globalMask; }
int32_t& Layer_TargetRoomIndex() { return g_targetRoom; }
LayerForcedDepth& Layer_ForcedDepth() { return g_forced; }
bool Layer_HaveScripts() { return g_haveScripts; }
void Layer_NoteScript(int32_t script) {
  if (script != -1) g_haveScripts = true;
}

RoomLayers::~RoomLayers() {
  for (CLayer* layer = first; layer != nullptr;) {
    CLayer* next = layer->next;
    for (CLayerElement* e = layer->first; e != nullptr;) {
      CLayerElement* n = e->next;
      delete e;
      e = n;
    }
    delete layer;
    layer = next;
  }
}

// ---------------------------------------------------------------------------
// Layers
// ---------------------------------------------------------------------------

CRoom* Layer_GetTargetRoom() {
  if (g_targetRoom >= 0) {
    auto& table = Room_RuntimeTable();
    if (g_targetRoom < int32_t(table.size()) && table[g_targetRoom] != nullptr) return table[g_targetRoom].get();
    if (CRoom* data = Room_Get(g_targetRoom); data != nullptr) return data;
  }
  return Room_Current();
}

CLayer* Layer_GetFromID(CRoom* room, int32_t id) {
  if (room == nullptr) return nullptr;
  const auto it = room->layers.layers.find(id);
  return it == room->layers.layers.end() ? nullptr : it->second;
}

CLayer* Layer_GetFromName(CRoom* room, const char* name) {
  if (room == nullptr || name == nullptr) return nullptr;
  for (CLayer* l = room->layers.first; l != nullptr; l = l->next) {
    if (!l->name.empty() && SameText(l->name, name)) return l;
  }
  return nullptr;
}

CLayer* Layer_FindAtDepth(CRoom* room, int32_t depth, bool dynamicOnly) {
  if (room == nullptr) return nullptr;
  for (CLayer* l = room->layers.first; l != nullptr && l->depth <= depth; l = l->next) {
    if (l->depth == depth && (!dynamicOnly || l->dynamic)) return l;
  }
  return nullptr;
}

namespace {

int32_t NewLayerId() {
  g_layerIdCounter = std::max(g_layerIdCounter, g_largestDataLayerId) + 1;
  return g_layerIdCounter;
}

void LinkLayerBefore(RoomLayers& set, CLayer* layer, CLayer* before) {
  layer->next = before;
  layer->prev = before != nullptr ? before->prev : set.last;
  if (layer->prev != nullptr) layer->prev->next = layer;
  else set.first = layer;
  if (before != nullptr) before->prev = layer;
  else set.last = layer;
  ++set.count;
}

void UnlinkLayer(RoomLayers& set, CLayer* layer) {
  if (layer->prev != nullptr) layer->prev->next = layer->next;
  else set.first = layer->next;
  if (layer->next != nullptr) layer->next->prev = layer->prev;
  else set.last = layer->prev;
  layer->next = layer->prev = nullptr;
  --set.count;
}

}  // namespace

void Layer_InsertSorted(CRoom* room, CLayer* layer) {
  RoomLayers& set = room->layers;
  CLayer* before = set.first;
  while (before != nullptr && before->depth <= layer->depth) before = before->next;
  LinkLayerBefore(set, layer, before);
  set.layers[layer->id] = layer;
}

CLayer* Layer_Create(CRoom* room, int32_t depth, const char* name) {
  if (room == nullptr) return nullptr;
  auto* layer = new CLayer;
  layer->id = NewLayerId();
  layer->depth = depth;
  if (name != nullptr) layer->name = name;
  Layer_InsertSorted(room, layer);
  return layer;
}

CLayer* Layer_CreateDynamic(CRoom* room, int32_t depth) {
  CLayer* layer = Layer_Create(room, depth, nullptr);
  if (layer != nullptr) layer->dynamic = true;
  return layer;
}

void Layer_SetDepth(CRoom* room, CLayer* layer, int32_t depth) {
  if (room == nullptr || layer == nullptr || layer->depth == depth) return;
  RoomLayers& set = room->layers;
  const bool shallower = depth < layer->depth;
  layer->depth = depth;
  if (shallower) {
    CLayer* after = layer->prev;
    while (after != nullptr && after->depth >= depth) after = after->prev;
    if (after == layer->prev) return;
    UnlinkLayer(set, layer);
    LinkLayerBefore(set, layer, after != nullptr ? after->next : set.first);
  } else {
    CLayer* before = layer->next;
    while (before != nullptr && before->depth <= depth) before = before->next;
    if (before == layer->next) return;
    UnlinkLayer(set, layer);
    LinkLayerBefore(set, layer, before);
  }
}

void Layer_Destroy(CRoom* room, int32_t layerId) {
  CLayer* layer = Layer_GetFromID(room, layerId);
  if (layer == nullptr || layer->beingDestroyed) return;
  layer->beingDestroyed = true;
  while (layer->first != nullptr) Layer_FreeElement(room, layer, layer->first, true);
  UnlinkLayer(room->layers, layer);
  room->layers.layers.erase(layer->id);
  delete layer;
}

// ---------------------------------------------------------------------------
// Elements
// ---------------------------------------------------------------------------

CLayerElement* Layer_NewElement(int32_t kind) {
  auto* e = new CLayerElement;
  e->kind = kind;
  return e;
}

CLayerElement* Layer_NewParticleSystemElement() { return Layer_NewElement(LAYER_ELEMENT_PARTICLES); }

void Layer_LinkElement(CRoom* room, CLayer* layer, CLayerElement* e, bool atEnd) {
  ++layer->count;
  if (atEnd) {
    e->prev = layer->last;
    e->next = nullptr;
    if (layer->last != nullptr) layer->last->next = e;
    else layer->first = e;
    layer->last = e;
  } else {
    e->next = layer->first;
    e->prev = nullptr;
    if (layer->first != nullptr) layer->first->prev = e;
    else layer->last = e;
    layer->first = e;
  }
  e->layer = layer;
  room->layers.elements[e->id] = e;
  if (e->kind == LAYER_ELEMENT_INSTANCE) room->layers.instances[e->instanceId] = e;
}

void Layer_UnlinkElement(CLayer* layer, CLayerElement* e) {
  if (e->prev != nullptr) e->prev->next = e->next;
  else layer->first = e->next;
  if (e->next != nullptr) e->next->prev = e->prev;
  else layer->last = e->prev;
  e->next = e->prev = nullptr;
  --layer->count;
}

int32_t Layer_AddElement(CRoom* room, CLayer* layer, CLayerElement* element, bool prepare) {
  if (room == nullptr || layer == nullptr || element == nullptr) return -1;
  element->id = g_elementIdCounter++;
  Layer_LinkElement(room, layer, element, false);
  if (prepare) Layer_PrepareElement(room, layer, element);
  return element->id;
}

int32_t Layer_AddElementAtDepth(CRoom* room, int32_t depth, CLayerElement* element, bool prepare, bool createLayer) {
  CLayer* layer = Layer_FindAtDepth(room, depth, createLayer);
  if (layer == nullptr && createLayer) layer = Layer_CreateDynamic(room, depth);
  if (layer == nullptr) return -1;
  return Layer_AddElement(room, layer, element, prepare);
}

CLayerElement* Layer_FindElement(CRoom* room, int32_t id, CLayer** layer) {
  if (room == nullptr) return nullptr;
  RoomLayers& set = room->layers;
  CLayerElement* e = set.lastFound;
  if (e == nullptr || e->id != id) {
    const auto it = set.elements.find(id);
    e = it == set.elements.end() ? nullptr : it->second;
    if (e != nullptr) set.lastFound = e;
  }
  if (layer != nullptr) *layer = e != nullptr ? e->layer : nullptr;
  return e;
}

CLayerElement* Layer_GetElementByName(CLayer* layer, const char* name) {
  if (layer == nullptr || name == nullptr) return nullptr;
  for (CLayerElement* e = layer->first; e != nullptr; e = e->next) {
    if (SameText(e->name, name)) return e;
  }
  return nullptr;
}

CLayerElement* Layer_GetElementInLayer(CLayer* layer, int32_t id) {
  if (layer == nullptr) return nullptr;
  for (CLayerElement* e = layer->first; e != nullptr; e = e->next) {
    if (e->id == id) return e;
  }
  return nullptr;
}

void Layer_FreeElement(CRoom* room, CLayer* layer, CLayerElement* e, bool destroyInstance) {
  RoomLayers& set = room->layers;
  set.elements.erase(e->id);
  if (set.lastFound == e) set.lastFound = nullptr;
  Layer_DetachElement(e);
  if (e->kind == LAYER_ELEMENT_INSTANCE) {
    if (const auto it = set.instances.find(e->instanceId); it != set.instances.end() && it->second == e) {
      set.instances.erase(it);
    }
    if (e->instance != nullptr) {
      e->instance->onLayer = 0;
      e->instance->layerId = -1;
    }
    if (destroyInstance && e->instanceId != -14) {
      if (CInstance* in = Instance_Find(e->instanceId); in != nullptr && !in->marked) Command_DestroyInstance(in);
    }
  }
  Layer_UnlinkElement(layer, e);
  delete e;
}

void Layer_DeleteElement(CRoom* room, int32_t id, bool destroyEmptyDynamicLayer, bool destroyInstance) {
  CLayer* layer = nullptr;
  CLayerElement* e = Layer_FindElement(room, id, &layer);
  if (e == nullptr || layer == nullptr) return;
  Layer_FreeElement(room, layer, e, destroyInstance);
  if (destroyEmptyDynamicLayer && layer->dynamic && layer->count == 0) Layer_Destroy(room, layer->id);
}

void Layer_MoveElement(CRoom* room, CLayerElement* e, CLayer* layer) {
  if (e->layer == layer) return;
  if (e->layer != nullptr) Layer_UnlinkElement(e->layer, e);
  ++layer->count;
  e->next = layer->first;
  e->prev = nullptr;
  if (layer->first != nullptr) layer->first->prev = e;
  else layer->last = e;
  layer->first = e;
  e->layer = layer;
  if (e->kind == LAYER_ELEMENT_INSTANCE && e->instance != nullptr) {
    e->instance->layerId = layer->id;
    e->instance->onLayer = 1;
    Layer_RepositionInstance(room, e->instance);
  }
}

void Layer_PrepareElement(CRoom* room, CLayer* layer, CLayerElement* e) {
  if (e->prepared || e->kind < 1 || e->kind > 7) return;
  if (e->kind == LAYER_ELEMENT_INSTANCE) return Layer_AttachInstance(room, layer, e);
  if (e->kind == LAYER_ELEMENT_TILE_BATCH) {
    e->batchTiles.clear();
    for (const LayerTileRecord& r : e->batchSource) {
      LayerPreparedTile t;
      t.x = float(r.x), t.y = float(r.y), t.depth = float(r.depth);
      t.background = r.background, t.left = r.left, t.top = r.top, t.width = r.width, t.height = r.height;
      t.id = r.id, t.xscale = r.xscale, t.yscale = r.yscale;
      t.blend = int32_t(r.colour & 0xFFFFFF);
      t.alpha = float(r.colour >> 24) / 255.0f;
      e->batchTiles.push_back(t);
    }
  }
  e->prepared = true;
}

void Layer_DetachElement(CLayerElement* e) {
  if (e->kind == LAYER_ELEMENT_INSTANCE) Layer_DetachInstance(e);
  if (e->kind == LAYER_ELEMENT_TILE_BATCH) e->batchTiles.clear();
  e->prepared = false;
}

void Tilemap_Resize(CLayerElement* e, int32_t width, int32_t height) {
  LayerTilemapData& m = e->tilemap;
  if (width == m.width && height == m.height) return;
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (int64_t(width) * height > TILEMAP_MAX_CELLS) return;
  std::vector<uint32_t> cells(size_t(width) * size_t(height), 0);
  const int32_t rows = std::min(m.height, height), columns = std::min(m.width, width);
  for (int32_t r = 0; r < rows && !m.cells.empty(); ++r) {
    std::copy_n(m.cells.begin() + ptrdiff_t(r) * m.width, columns, cells.begin() + ptrdiff_t(r) * width);
  }
  m.cells = std::move(cells);
  m.width = width;
  m.height = height;
}
