// The tilemap and tile-word builtins, and the builtins that create and
// destroy single layer elements. A tilemap is named by its element id in
// the target room; texts ending in a line break go to the debug console.
#include <algorithm>
#include <cmath>
#include <string>

#include "assets/background.h"
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "world/instance.h"
#include "world/room.h"
#include "world/world_run.h"

namespace {

using namespace layer_builtins;

CLayerElement* Tilemap(RValue* args, CLayer** layer = nullptr) {
  CLayerElement* e = Layer_FindElement(Layer_GetTargetRoom(), Arg_Int32(args, 0), layer);
  return e != nullptr && e->kind == LAYER_ELEMENT_TILEMAP ? e : nullptr;
}

uint32_t EffectiveIndex(const CLayerElement& e, uint32_t word) {
  return word & e.tilemap.mask & Layer_GlobalTileMask() & TILE_INDEX_MASK;
}

LAYER_BUILTIN(F_LayerTilemapCreate) {
  ResultReal(result, -1);
  if (!Count("layer_tilemap_create", argc, 6)) return;
  CRoom* room = Layer_GetTargetRoom();
  CLayer* layer = LayerArg(room, args, 0);
  if (layer == nullptr) return Console("layer_tilemap_create() - could not find specified layer in current room\n");
  const int32_t width = Arg_Int32(args, 4), height = Arg_Int32(args, 5);
  if (width < 0 || height < 0 || int64_t(width) * height > TILEMAP_MAX_CELLS) {
    Error_Show(("layer_tilemap_create() - a tilemap of " + std::to_string(width) + " x " + std::to_string(height) +
                " cells is refused")
                   .c_str(),
               false);
    return;
  }
  CLayerElement* e = Layer_NewElement(LAYER_ELEMENT_TILEMAP);
  LayerTilemapData& m = e->tilemap;
  m.tileSet = Arg_Int32(args, 3);
  m.x = Arg_Float(args, 1), m.y = Arg_Float(args, 2);
  m.width = width, m.height = height;
  m.cells.assign(size_t(width) * size_t(height), 0);
  ResultReal(result, Layer_AddElement(room, layer, e, room == Room_Current()));
}

// The element destroyers: whatever kind the id names; a dynamic layer left
// empty goes with it.
void DestroyElement(const char* name, RValue& result, int argc, RValue* args) {
  ResultReal(result, -1);
  if (!Count(name, argc, 1)) return;
  Layer_DeleteElement(Layer_GetTargetRoom(), Arg_Int32(args, 0), true, false);
}
LAYER_BUILTIN(F_LayerTilemapDestroy) { DestroyElement("layer_tilemap_destroy", result, argc, args); }
LAYER_BUILTIN(F_LayerSpriteDestroy) { DestroyElement("layer_sprite_destroy", result, argc, args); }
LAYER_BUILTIN(F_LayerBackgroundDestroy) { DestroyElement("layer_background_destroy", result, argc, args); }
LAYER_BUILTIN(F_LayerTileDestroy) { DestroyElement("layer_tile_destroy", result, argc, args); }

LAYER_BUILTIN(F_LayerTilemapGetId) {
  ResultReal(result, -1);
  if (!Count("layer_tilemap_get_id", argc, 1)) return;
  CLayer* layer = LayerArg(Layer_GetTargetRoom(), args, 0);
  if (layer == nullptr) return Console("layer_tilemap_get_id() - specified tilemap not found\n");
  const CLayerElement* e = Layer_GetElementByName(layer, layer->name.c_str());
  if (e != nullptr && e->kind == LAYER_ELEMENT_TILEMAP) ResultReal(result, e->id);
}

LAYER_BUILTIN(F_LayerTilemapExists) {
  ResultReal(result, -1);
  if (!Count("layer_tilemap_exists", argc, 2)) return;
  const CLayer* layer = LayerArg(Layer_GetTargetRoom(), args, 0);
  if (layer == nullptr) return Console("layer_tilemap_exists() - specified tilemap not found\n");
  const int32_t id = Arg_Int32(args, 1);
  const CLayerElement* e = layer->first;
  while (e != nullptr && e->id != id) e = e->next;
  ResultReal(result, e != nullptr && e->kind == LAYER_ELEMENT_TILEMAP ? 1 : 0);
}

// The setters of a tilemap's tile set and position: silent when not found.
LAYER_BUILTIN(F_TilemapTileset) {
  ResultReal(result, -1);
  if (!Count("tilemap_tileset", argc, 2)) return;
  if (CLayerElement* e = Tilemap(args); e != nullptr) e->tilemap.tileSet = Arg_Int32(args, 1);
}
LAYER_BUILTIN(F_TilemapX) {
  ResultReal(result, -1);
  if (!Count("tilemap_x", argc, 2)) return;
  if (CLayerElement* e = Tilemap(args); e != nullptr) e->tilemap.x = Arg_Float(args, 1);
}
LAYER_BUILTIN(F_TilemapY) {
  ResultReal(result, -1);
  if (!Count("tilemap_y", argc, 2)) return;
  if (CLayerElement* e = Tilemap(args); e != nullptr) e->tilemap.y = Arg_Float(args, 1);
}

// The size of a tilemap's tiles, from its tile set.
void TileSide(const char* name, bool width, RValue& result, int argc, RValue* args) {
  ResultReal(result, -1);
  if (!Count(name, argc, 1)) return;
  const CLayerElement* e = Tilemap(args);
  if (e == nullptr) return;
  const CBackground* set = Background_Get(e->tilemap.tileSet);
  if (set == nullptr)
    return Error_Show((std::string(name) + "() - could not find tileset for this map").c_str(), false);
  ResultReal(result, width ? set->tileWidth : set->tileHeight);
}
LAYER_BUILTIN(F_TilemapGetTileWidth) { TileSide("tilemap_get_tile_width", true, result, argc, args); }
LAYER_BUILTIN(F_TilemapGetTileHeight) { TileSide("tilemap_get_tile_height", false, result, argc, args); }

LAYER_BUILTIN(F_TilemapSet) {
  ResultBool(result, false);
  if (argc != 4) return Error_Show("tilemap_set() - wrong number of arguments\n", false);
  CLayerElement* e = Tilemap(args);
  if (e == nullptr) return Console("tilemap_set() - couldn't find specified tilemap\n");
  LayerTilemapData& m = e->tilemap;
  if (m.cells.empty()) return Console("tilemap_set() - tilemap is 0 by 0, not setting anything\n");
  const uint32_t word = Arg_UInt32(args, 1);
  const int32_t cx = Arg_Int32(args, 2), cy = Arg_Int32(args, 3);
  if (cx < 0 || cx >= m.width || cy < 0 || cy >= m.height) return;
  if (const CBackground* set = Background_Get(m.tileSet);
      set != nullptr && int64_t(EffectiveIndex(*e, word)) >= set->tileCount) {
    return Console("tilemap_set() - tile index outside tile set size\n");
  }
  m.cells[size_t(cy) * size_t(m.width) + size_t(cx)] = word;
  ResultBool(result, true);
}

LAYER_BUILTIN(F_TilemapGet) {
  ResultReal(result, -1);
  if (!Count("tilemap_get", argc, 3)) return;
  CLayerElement* e = Tilemap(args);
  if (e == nullptr) return Console("tilemap_get() - couldn't find specified tilemap\n");
  const LayerTilemapData& m = e->tilemap;
  if (m.cells.empty()) return Error_Show("tilemap_get() - tilemap element corrupted", false);
  const int32_t cx = Arg_Int32(args, 1), cy = Arg_Int32(args, 2);
  if (cx < 0 || cx >= m.width || cy < 0 || cy >= m.height) return;
  ResultReal(result, double(m.cells[size_t(cy) * size_t(m.width) + size_t(cx)]));
}

// A room point on a tilemap: the cell under it, or false (after the
// builtin's report where there is one) when the point misses the map. The
// setter's runtime errors end in a line break, the readers' do not.
struct PixelCell {
  CLayerElement* element = nullptr;
  int32_t column = 0, row = 0;
};
bool CellAtPixel(const char* name, RValue* args, int xArg, PixelCell* out) {
  CLayer* layer = nullptr;
  CLayerElement* e = Tilemap(args, &layer);
  if (e == nullptr || layer == nullptr) {
    Console((std::string(name) + "() - couldn't find specified tilemap\n").c_str());
    return false;
  }
  const char* end = xArg == 2 ? "\n" : "";
  const LayerTilemapData& m = e->tilemap;
  if (m.cells.empty()) {
    Error_Show((std::string(name) + "() - tilemap element corrupted" + end).c_str(), false);
    return false;
  }
  const CBackground* set = Background_Get(m.tileSet);
  if (set == nullptr) {
    Error_Show((std::string(name) + "() - could not find tileset for this map" + end).c_str(), false);
    return false;
  }
  const double originX = double(m.x) + double(layer->x), originY = double(m.y) + double(layer->y);
  const float px = float(double(Arg_Float(args, xArg)) - originX),
              py = float(double(Arg_Float(args, xArg + 1)) - originY);
  // Written so that a point that is not a number misses the map too.
  if (!(px >= 0 && px < float(set->tileWidth) * float(m.width) && py >= 0 &&
        py < float(set->tileHeight) * float(m.height)))
    return false;
  const float rx = 1.0f / float(set->tileWidth), ry = 1.0f / float(set->tileHeight);
  out->element = e;
  out->column = int32_t(std::floor(px * rx));
  out->row = int32_t(std::floor(py * ry));
  return true;
}
// The word of the cell a point found, the cell brought inside the grid.
uint32_t& CellWord(const PixelCell& at) {
  LayerTilemapData& m = at.element->tilemap;
  const int32_t column = std::clamp(at.column, 0, m.width - 1), row = std::clamp(at.row, 0, m.height - 1);
  return m.cells[size_t(row) * size_t(m.width) + size_t(column)];
}

LAYER_BUILTIN(F_TilemapSetAtPixel) {
  ResultBool(result, false);
  if (!Count("tilemap_set_at_pixel", argc, 4)) return;
  PixelCell at;
  if (!CellAtPixel("tilemap_set_at_pixel", args, 2, &at)) return;
  const uint32_t word = Arg_UInt32(args, 1);
  const CBackground* set = Background_Get(at.element->tilemap.tileSet);
  if (int64_t(EffectiveIndex(*at.element, word)) >= set->tileCount)
    return Console("tilemap_set_at_pixel() - tile index outside tile set count\n");
  CellWord(at) = word;
  ResultBool(result, true);
}

LAYER_BUILTIN(F_TilemapGetAtPixel) {
  ResultReal(result, -1);
  if (!Count("tilemap_get_at_pixel", argc, 3)) return;
  PixelCell at;
  if (CellAtPixel("tilemap_get_at_pixel", args, 1, &at)) ResultReal(result, double(CellWord(at)));
}
LAYER_BUILTIN(F_TilemapGetCellXAtPixel) {
  ResultReal(result, -1);
  if (!Count("tilemap_get_cell_x_at_pixel", argc, 3)) return;
  PixelCell at;
  if (CellAtPixel("tilemap_get_cell_x_at_pixel", args, 1, &at)) ResultReal(result, at.column);
}
LAYER_BUILTIN(F_TilemapGetCellYAtPixel) {
  ResultReal(result, -1);
  if (!Count("tilemap_get_cell_y_at_pixel", argc, 3)) return;
  PixelCell at;
  if (CellAtPixel("tilemap_get_cell_y_at_pixel", args, 1, &at)) ResultReal(result, at.row);
}

LAYER_BUILTIN(F_TilemapClear) {
  ResultReal(result, -1);
  if (!Count("tilemap_clear", argc, 2)) return;
  CLayer* layer = nullptr;
  CLayerElement* e = Tilemap(args, &layer);
  if (e == nullptr || layer == nullptr) return;
  if (e->tilemap.cells.empty()) return Error_Show("tilemap_clear() - tilemap element corrupted", false);
  std::fill(e->tilemap.cells.begin(), e->tilemap.cells.end(), Arg_UInt32(args, 1));
}

#define TILEMAP_GET(fn, name, expr)                                                             \
  LAYER_BUILTIN(fn) {                                                                           \
    ResultReal(result, -1);                                                                     \
    if (!Count(name, argc, 1)) return;                                                          \
    if (const CLayerElement* e = Tilemap(args); e != nullptr) ResultReal(result, double(expr)); \
  }
TILEMAP_GET(F_TilemapGetTileset, "tilemap_get_tileset", e->tilemap.tileSet)
TILEMAP_GET(F_TilemapGetWidth, "tilemap_get_width", e->tilemap.width)
TILEMAP_GET(F_TilemapGetHeight, "tilemap_get_height", e->tilemap.height)
TILEMAP_GET(F_TilemapGetX, "tilemap_get_x", e->tilemap.x)
TILEMAP_GET(F_TilemapGetY, "tilemap_get_y", e->tilemap.y)

LAYER_BUILTIN(F_TilemapGetMask) {
  ResultReal(result, -1);
  if (!Count("tilemap_get_mask", argc, 1)) return;
  const CLayerElement* e = Tilemap(args);
  if (e == nullptr) return Console("tilemap_get_mask() - couldn't find specified tilemap\n");
  ResultReal(result, double(e->tilemap.mask));
}
LAYER_BUILTIN(F_TilemapSetMask) {
  ResultReal(result, -1);
  if (!Count("tilemap_set_mask", argc, 2)) return;
  CLayerElement* e = Tilemap(args);
  if (e == nullptr) return Console("tilemap_set_mask() - couldn't find specified tilemap\n");
  e->tilemap.mask = Arg_UInt32(args, 1);
}
LAYER_BUILTIN(F_TilemapSetWidth) {
  ResultReal(result, -1);
  if (!Count("tilemap_set_width", argc, 2)) return;
  if (CLayerElement* e = Tilemap(args); e != nullptr) Tilemap_Resize(e, Arg_Int32(args, 1), e->tilemap.height);
}
LAYER_BUILTIN(F_TilemapSetHeight) {
  ResultReal(result, -1);
  if (!Count("tilemap_set_height", argc, 2)) return;
  if (CLayerElement* e = Tilemap(args); e != nullptr) Tilemap_Resize(e, e->tilemap.width, Arg_Int32(args, 1));
}
LAYER_BUILTIN(F_TilemapGetFrame) {
  ResultReal(result, -1);
  if (!Count("tilemap_get_frame", argc, 1)) return;
  const CLayerElement* e = Tilemap(args);
  if (e == nullptr) return Console("tilemap_get_frame() - couldn't find specified tilemap\n");
  ResultReal(result, e->tilemap.frame);
}
LAYER_BUILTIN(F_TilemapSetGlobalMask) {
  ResultReal(result, -1);
  if (Count("tilemap_set_global_mask", argc, 1)) Layer_GlobalTileMask() = Arg_UInt32(args, 0);
}
LAYER_BUILTIN(F_TilemapGetGlobalMask) {
  (void)argc, (void)args;
  ResultReal(result, double(Layer_GlobalTileMask()));
}

// ---------------------------------------------------------------------------
// Tile words

LAYER_BUILTIN(F_TileSetEmpty) {
  ResultReal(result, -1);
  if (Count("tile_set_empty", argc, 1)) ResultReal(result, int32_t(Arg_UInt32(args, 0) & ~TILE_INDEX_MASK));
}
LAYER_BUILTIN(F_TileSetIndex) {
  ResultReal(result, -1);
  if (Count("tile_set_index", argc, 2)) {
    ResultReal(result, int32_t((Arg_UInt32(args, 0) & ~TILE_INDEX_MASK) | Arg_UInt32(args, 1)));
  }
}
template <uint32_t kBit>
void SetFlag(const char* name, RValue& result, int argc, RValue* args) {
  ResultReal(result, -1);
  if (!Count(name, argc, 2)) return;
  const uint32_t word = Arg_UInt32(args, 0);
  ResultReal(result, int32_t(RValue_ToReal(&args[1]) > 0.5 ? word | kBit : word & ~kBit));
}
LAYER_BUILTIN(F_TileSetMirror) { SetFlag<TILE_MIRROR>("tile_set_mirror", result, argc, args); }
LAYER_BUILTIN(F_TileSetFlip) { SetFlag<TILE_FLIP>("tile_set_flip", result, argc, args); }
LAYER_BUILTIN(F_TileSetRotate) { SetFlag<TILE_ROTATE>("tile_set_rotate", result, argc, args); }

#define TILE_GET(fn, name, expr)               \
  LAYER_BUILTIN(fn) {                          \
    ResultReal(result, -1);                    \
    if (!Count(name, argc, 1)) return;         \
    const uint32_t word = Arg_UInt32(args, 0); \
    ResultReal(result, double(expr));          \
  }
TILE_GET(F_TileGetEmpty, "tilemap_tile_get_empty", (word & TILE_INDEX_MASK) == 0 ? 1 : 0)
TILE_GET(F_TileGetIndex, "tilemap_tile_get_index", word& TILE_INDEX_MASK)
TILE_GET(F_TileGetMirror, "tilemap_tile_get_mirror", (word & TILE_MIRROR) ? 1 : 0)
TILE_GET(F_TileGetFlip, "tilemap_tile_get_flip", (word & TILE_FLIP) ? 1 : 0)
TILE_GET(F_TileGetRotate, "tilemap_tile_get_rotate", (word & TILE_ROTATE) ? 1 : 0)

// ---------------------------------------------------------------------------
// Single elements

LAYER_BUILTIN(F_LayerSpriteCreate) {
  ResultReal(result, -1);
  if (!Count("layer_sprite_create", argc, 4)) return;
  CRoom* room = Layer_GetTargetRoom();
  CLayer* layer = LayerArg(room, args, 0);
  if (layer == nullptr) return Console("layer_sprite_create() - could not find specified layer in current room\n");
  CLayerElement* e = Layer_NewElement(LAYER_ELEMENT_SPRITE);
  e->sprite.x = Arg_Float(args, 1), e->sprite.y = Arg_Float(args, 2), e->sprite.sprite = Arg_Int32(args, 3);
  ResultReal(result, Layer_AddElement(room, layer, e, room == Room_Current()));
}

LAYER_BUILTIN(F_LayerBackgroundCreate) {
  ResultReal(result, -1);
  if (!Count("layer_background_create", argc, 2)) return;
  CRoom* room = Layer_GetTargetRoom();
  CLayer* layer = LayerArg(room, args, 0);
  if (layer == nullptr) return Console("layer_background_create() - could not find specified layer in current room");
  CLayerElement* e = Layer_NewElement(LAYER_ELEMENT_BACKGROUND);
  e->background = std::make_unique<LayerBackgroundData>();
  e->background->sprite = Arg_Int32(args, 1);
  ResultReal(result, Layer_AddElement(room, layer, e, room == Room_Current()));
}

LAYER_BUILTIN(F_LayerTileCreate) {
  ResultReal(result, -1);
  if (!Count("layer_tile_create", argc, 8)) return;
  CRoom* room = Layer_GetTargetRoom();
  CLayer* layer = LayerArg(room, args, 0);
  if (layer == nullptr) return Console("layer_tile_create() - could not find specified layer in current room\n");
  CLayerElement* e = Layer_NewElement(LAYER_ELEMENT_TILE);
  LayerTileData& t = e->tile;
  t.x = Arg_Float(args, 1), t.y = Arg_Float(args, 2), t.sprite = Arg_Int32(args, 3);
  t.left = Arg_Int32(args, 4), t.top = Arg_Int32(args, 5), t.width = Arg_Int32(args, 6), t.height = Arg_Int32(args, 7);
  ResultReal(result, Layer_AddElement(room, layer, e, room == Room_Current()));
}

LAYER_BUILTIN(F_LayerInstanceGetInstance) {
  ResultReal(result, -4);
  if (!Count("layer_instance_get_instance", argc, 1)) return;
  const CLayerElement* e = Layer_FindElement(Layer_GetTargetRoom(), Arg_Int32(args, 0));
  if (e != nullptr && e->kind == LAYER_ELEMENT_INSTANCE) ResultReal(result, e->instanceId);
}

// The tilemaps up to the two drawing builtins, which the room's drawing
// registers in their place (Layer_RegisterTilemapWordFunctions follows).
const BuiltinSpec kTilemapBuiltins[] = {
    {"layer_tilemap_create", F_LayerTilemapCreate, 6},
    {"layer_tilemap_destroy", F_LayerTilemapDestroy, 1},
    {"layer_tilemap_get_id", F_LayerTilemapGetId, 1},
    {"layer_tilemap_exists", F_LayerTilemapExists, 2},
    {"tilemap_tileset", F_TilemapTileset, 2},
    {"tilemap_x", F_TilemapX, 2},
    {"tilemap_y", F_TilemapY, 2},
    {"tilemap_get_tileset", F_TilemapGetTileset, 1},
    {"tilemap_get_tile_width", F_TilemapGetTileWidth, 1},
    {"tilemap_get_tile_height", F_TilemapGetTileHeight, 1},
    {"tilemap_get_width", F_TilemapGetWidth, 1},
    {"tilemap_get_height", F_TilemapGetHeight, 1},
    {"tilemap_set_width", F_TilemapSetWidth, 1},
    {"tilemap_set_height", F_TilemapSetHeight, 1},
    {"tilemap_get_x", F_TilemapGetX, 1},
    {"tilemap_get_y", F_TilemapGetY, 1},
    {"tilemap_set", F_TilemapSet, 4},
    {"tilemap_set_at_pixel", F_TilemapSetAtPixel, 4},
    {"tilemap_get", F_TilemapGet, 3},
    {"tilemap_get_at_pixel", F_TilemapGetAtPixel, 3},
    {"tilemap_get_cell_x_at_pixel", F_TilemapGetCellXAtPixel, 3},
    {"tilemap_get_cell_y_at_pixel", F_TilemapGetCellYAtPixel, 3},
    {"tilemap_clear", F_TilemapClear, 2},
};
const BuiltinSpec kTileWordBuiltins[] = {
    {"tilemap_set_global_mask", F_TilemapSetGlobalMask, 1},
    {"tilemap_get_global_mask", F_TilemapGetGlobalMask, 0},
    {"tilemap_set_mask", F_TilemapSetMask, 2},
    {"tilemap_get_mask", F_TilemapGetMask, 1},
    {"tilemap_get_frame", F_TilemapGetFrame, 1},
    {"tile_set_empty", F_TileSetEmpty, 1},
    {"tile_set_index", F_TileSetIndex, 2},
    {"tile_set_mirror", F_TileSetMirror, 2},
    {"tile_set_flip", F_TileSetFlip, 2},
    {"tile_set_rotate", F_TileSetRotate, 2},
    {"tile_get_empty", F_TileGetEmpty, 1},
    {"tile_get_index", F_TileGetIndex, 1},
    {"tile_get_mirror", F_TileGetMirror, 1},
    {"tile_get_flip", F_TileGetFlip, 1},
    {"tile_get_rotate", F_TileGetRotate, 1},
    {"layer_background_create", F_LayerBackgroundCreate, 2},
    {"layer_background_destroy", F_LayerBackgroundDestroy, 1},
    {"layer_sprite_create", F_LayerSpriteCreate, 4},
    {"layer_sprite_destroy", F_LayerSpriteDestroy, 1},
    {"layer_tile_create", F_LayerTileCreate, 8},
    {"layer_tile_destroy", F_LayerTileDestroy, 1},
    {"layer_instance_get_instance", F_LayerInstanceGetInstance, 1},
};

}  // namespace

void Layer_RegisterTilemapFunctions() { Builtin_RegisterTable(kTilemapBuiltins); }
void Layer_RegisterTileWordFunctions() { Builtin_RegisterTable(kTileWordBuiltins); }
