// A room's layers over its life: built from the room data, prepared when the
// room starts, released when it is left, copied into a run-time room, and
// freed with the room.
#include <algorithm>
#include <string>

#include "core/program.h"
#include "world/instance.h"
#include "world/room.h"
#include "colour_order.h"

namespace {

enum : int32_t { LAYER_TYPE_BACKGROUND = 1, LAYER_TYPE_INSTANCES = 2, LAYER_TYPE_ASSETS = 3, LAYER_TYPE_TILEMAP = 4 };

std::string Text(const Container& file, uint32_t offset) {
  const char* text = offset != 0 ? file.String(offset) : nullptr;
  return text != nullptr ? text : "";
}

// The entries of a list: a count, then that many record offsets (checked to
// hold `recordSize` bytes).
std::vector<uint32_t> Entries(const Container& file, uint32_t listOffset, uint64_t recordSize) {
  std::vector<uint32_t> out;
  if (listOffset == 0) return out;
  const uint32_t count = file.U32(listOffset);
  file.Require(uint64_t(listOffset) + 4, uint64_t(count) * 4);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = file.U32(listOffset + 4 + 4 * uint64_t(i));
    if (at == 0) continue;
    file.Require(at, recordSize);
    out.push_back(at);
  }
  return out;
}

// The stored colour 0xAABBGGRR as a script colour and an alpha.

void ReadBackground(CRoom* room, CLayer* layer, const Container& file, uint64_t at) {
  file.Require(at + 36, 40);
  CLayerElement* e = Layer_NewElement(LAYER_ELEMENT_BACKGROUND);
  e->background = std::make_unique<LayerBackgroundData>();
  LayerBackgroundData& b = *e->background;
  b.visible = file.I32(at + 36) != 0;
  b.foreground = file.I32(at + 40) != 0;
  b.sprite = file.I32(at + 44);
  b.htiled = file.I32(at + 48) != 0;
  b.vtiled = file.I32(at + 52) != 0;
  b.stretch = file.I32(at + 56) != 0;
  const uint32_t colour = file.U32(at + 60);
  b.blend = int32_t(Colour_SwapRedBlue(colour));
  b.alpha = float(colour >> 24) / 255.0f;
  b.imageIndex = file.F32(at + 64);
  b.imageSpeed = file.F32(at + 68);
  b.speedType = file.I32(at + 72);
  e->name = layer->name;
  Layer_AddElement(room, layer, e, false);
}

void ReadInstances(CRoom* room, CLayer* layer, const Container& file, uint64_t at) {
  const uint32_t count = file.U32(at + 36);
  file.Require(at + 40, uint64_t(count) * 4);
  for (uint32_t i = 0; i < count; ++i) {
    CLayerElement* e = Layer_NewElement(LAYER_ELEMENT_INSTANCE);
    e->instanceId = file.I32(at + 40 + 4 * uint64_t(i));
    Layer_AddElement(room, layer, e, false);
  }
}

void ReadAssets(CRoom* room, CLayer* layer, const Container& file, uint64_t at) {
  file.Require(at + 36, 8);
  for (uint32_t t : Entries(file, file.U32(at + 36), 48)) {
    CLayerElement* e = Layer_NewElement(LAYER_ELEMENT_TILE);
    LayerTileData& d = e->tile;
    d.x = float(file.I32(t)), d.y = float(file.I32(t + 4));
    d.sprite = file.I32(t + 8);
    d.left = file.I32(t + 12), d.top = file.I32(t + 16);
    d.width = file.I32(t + 20), d.height = file.I32(t + 24);
    d.xscale = file.F32(t + 36), d.yscale = file.F32(t + 40);
    const uint32_t colour = file.U32(t + 44);
    d.blend = int32_t(colour & 0xFFFFFF);
    d.alpha = float(colour >> 24) / 255.0f;
    Layer_AddElement(room, layer, e, false);
  }
  for (uint32_t s : Entries(file, file.U32(at + 40), 44)) {
    CLayerElement* e = Layer_NewElement(LAYER_ELEMENT_SPRITE);
    LayerSpriteData& d = e->sprite;
    e->name = Text(file, file.U32(s));
    d.sprite = file.I32(s + 4);
    d.x = float(file.I32(s + 8)), d.y = float(file.I32(s + 12));
    d.xscale = file.F32(s + 16), d.yscale = file.F32(s + 20);
    const uint32_t colour = file.U32(s + 24);
    d.blend = int32_t(colour & 0xFFFFFF);
    d.alpha = float(colour >> 24) / 255.0f;
    d.imageSpeed = file.F32(s + 28);
    d.speedType = file.I32(s + 32);
    d.imageIndex = file.F32(s + 36);
    d.angle = file.F32(s + 40);
    Layer_AddElement(room, layer, e, false);
  }
}

void ReadTilemap(CRoom* room, CLayer* layer, const Container& file, uint64_t at) {
  file.Require(at + 36, 12);
  const int32_t width = file.I32(at + 40), height = file.I32(at + 44);
  const int64_t cells = int64_t(width) * int64_t(height);
  if (width < 0 || height < 0 || cells > TILEMAP_MAX_CELLS) {
    throw ContainerError{"room layer " + std::to_string(layer->id) + " declares a tilemap of " + std::to_string(width) +
                         " x " + std::to_string(height) + " cells, which is refused"};
  }
  file.Require(at + 48, uint64_t(cells) * 4);
  CLayerElement* e = Layer_NewElement(LAYER_ELEMENT_TILEMAP);
  LayerTilemapData& m = e->tilemap;
  m.tileSet = file.I32(at + 36);
  m.width = width, m.height = height;
  m.cells.resize(size_t(cells));
  for (int64_t i = 0; i < cells; ++i) m.cells[size_t(i)] = file.U32(at + 48 + 4 * uint64_t(i));
  e->name = layer->name;
  Layer_AddElement(room, layer, e, false);
}

CLayerElement* CopyElement(const CLayerElement& s) {
  if (s.kind == LAYER_ELEMENT_BACKGROUND && s.background == nullptr) return nullptr;
  if (s.kind == LAYER_ELEMENT_TILE_BATCH && s.batchSource.empty() && s.batchTiles.empty()) return nullptr;
  CLayerElement* e = Layer_NewElement(s.kind);
  e->id = s.id;
  e->name = s.name;
  switch (s.kind) {
    case LAYER_ELEMENT_BACKGROUND: e->background = std::make_unique<LayerBackgroundData>(*s.background); break;
    case LAYER_ELEMENT_INSTANCE: e->instanceId = s.instanceId, e->name.clear(); break;
    case LAYER_ELEMENT_TILE_BATCH:
      e->batchSource = s.batchSource;
      e->batchTiles = s.batchTiles;
      e->prepared = !s.batchTiles.empty();
      break;
    case LAYER_ELEMENT_SPRITE: e->sprite = s.sprite; break;
    case LAYER_ELEMENT_TILEMAP:
      e->tilemap = s.tilemap;
      e->tilemap.mask = TILE_DEFAULT_MASK;  // the mask is not copied
      break;
    case LAYER_ELEMENT_PARTICLES: e->particleSystem = s.particleSystem; break;
    case LAYER_ELEMENT_TILE: e->tile = s.tile; break;
    default: break;
  }
  return e;
}

}  // namespace

void Layer_BuildFromRoomData(CRoom* room, const Container& file, uint32_t listOffset) {
  if (room == nullptr || listOffset == 0) return;
  for (uint32_t at : Entries(file, listOffset, 36)) {
    auto* layer = new CLayer;
    layer->name = Text(file, file.U32(at));
    layer->id = file.I32(at + 4);
    const int32_t type = file.I32(at + 8);
    layer->depth = file.I32(at + 12);
    layer->x = file.F32(at + 16), layer->y = file.F32(at + 20);
    layer->hspeed = file.F32(at + 24), layer->vspeed = file.F32(at + 28);
    layer->visible = file.I32(at + 32) != 0;
    if (Layer_GetFromID(room, layer->id) != nullptr) {
      const int32_t id = layer->id;
      delete layer;
      throw ContainerError{"room layer id " + std::to_string(id) + " is used twice in one room"};
    }
    // Listed before its elements are read: a record that does not fit the
    // file throws with everything already owned by the room.
    Layer_InsertSorted(room, layer);
    Layer_LargestDataLayerId() = std::max(Layer_LargestDataLayerId(), layer->id);
    switch (type) {
      case LAYER_TYPE_BACKGROUND: ReadBackground(room, layer, file, at); break;
      case LAYER_TYPE_INSTANCES: ReadInstances(room, layer, file, at); break;
      case LAYER_TYPE_ASSETS: ReadAssets(room, layer, file, at); break;
      case LAYER_TYPE_TILEMAP: ReadTilemap(room, layer, file, at); break;
      default: break;
    }
  }
  Layer_GameUsesLayers() = true;
}

void Layer_PrepareRoom(CRoom* room) {
  if (!Layer_GameUsesLayers() || room == nullptr) return;
  for (CLayer* layer = room->layers.first; layer != nullptr; layer = layer->next) {
    for (CLayerElement* e = layer->first; e != nullptr;) {
      CLayerElement* next = e->next;  // attaching may free a stale duplicate
      if (!e->prepared) Layer_PrepareElement(room, layer, e);
      e = next;
    }
  }
  for (CInstance* in = room->active.head; in != nullptr; in = in->next) Layer_AddInstanceToRoom(room, in);
  for (CInstance* in = room->deactivated.head; in != nullptr; in = in->next) Layer_AddInstanceToRoom(room, in);
  for (CLayer* layer = room->layers.first; layer != nullptr; layer = layer->next) Layer_OrderInstanceElements(layer);
}

void Layer_CleanUpRoom(CRoom* room) {
  if (room == nullptr) return;
  for (CLayer* layer = room->layers.first; layer != nullptr; layer = layer->next) {
    for (CLayerElement* e = layer->first; e != nullptr; e = e->next) Layer_DetachElement(e);
  }
}

void Layer_ClearRoom(CRoom* room) {
  if (room == nullptr) return;
  RoomLayers& set = room->layers;
  while (CLayer* layer = set.first) {
    while (layer->first != nullptr) Layer_FreeElement(room, layer, layer->first, false);
    set.first = layer->next;
    if (set.first != nullptr) set.first->prev = nullptr;
    else set.last = nullptr;
    set.layers.erase(layer->id);
    --set.count;
    delete layer;
  }
  set.layers.clear();
  set.elements.clear();
  set.instances.clear();
  set.lastFound = nullptr;
}

void Layer_CopyRoom(CRoom* destination, const CRoom* source) {
  if (destination == nullptr || source == nullptr) return;
  Layer_ClearRoom(destination);
  RoomLayers& set = destination->layers;
  for (const CLayer* s = source->layers.first; s != nullptr; s = s->next) {
    auto* layer = new CLayer;
    layer->id = s->id, layer->depth = s->depth;
    layer->x = s->x, layer->y = s->y, layer->hspeed = s->hspeed, layer->vspeed = s->vspeed;
    layer->visible = s->visible;
    layer->beginScript = s->beginScript, layer->endScript = s->endScript, layer->shader = s->shader;
    layer->name = s->name;
    // Copied elements come first to last and are linked at the front, so the
    // copy's order is the reverse of the source's.
    for (const CLayerElement* se = s->first; se != nullptr; se = se->next) {
      if (CLayerElement* e = CopyElement(*se); e != nullptr) Layer_LinkElement(destination, layer, e, false);
    }
    layer->prev = set.last;
    if (set.last != nullptr) set.last->next = layer;
    else set.first = layer;
    set.last = layer;
    ++set.count;
    set.layers[layer->id] = layer;
  }
}
