// The legacy tile builtins: adding, finding, reading, changing and deleting
// the tiles of the current room one by one or a depth ("layer") at a time.
// Tiles are found by id; an unknown id is reported ("Tile does not exist.",
// not fatal), getters then answer 0 and setters change nothing.
#include <vector>

#include "assets/background.h"
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "graphics/draw.h"
#include "scene/scene.h"
#include "world/room.h"

namespace {

#define TILE_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

// The tile of argument 0 in the current room; null after the report.
RoomTile* TileArg(RValue* args) {
  CRoom* room = Room_Current();
  const int32_t index = room != nullptr ? room->FindTile(Arg_Int32(args, 0)) : -1;
  if (index < 0) {
    Error_Report("Tile does not exist.", false);
    return nullptr;
  }
  return &room->tiles[size_t(index)];
}

template <typename Read>
void Get(RValue& result, RValue* args, Read read) {
  const RoomTile* t = TileArg(args);
  ResultReal(result, t != nullptr ? double(read(*t)) : 0.0);
}

template <typename Change>
void Set(RValue* args, Change change) {
  if (RoomTile* t = TileArg(args)) change(*t);
}

void ReturnIds(RValue& result, const std::vector<double>& ids) {
  Graphics_ReturnRealArray(result, int(ids.size()), ids.data());
}

TILE_BUILTIN(F_TileAdd) {
  (void)argc;
  ResultReal(result, -1);
  CRoom* room = Room_Current();
  if (!Background_Exists(Arg_Int32(args, 0))) {
    Error_Report("Background does not exist.", false);
    return;
  }
  if (room == nullptr) return;
  RoomTile t;
  t.background = Arg_Int32(args, 0);
  t.left = Arg_Int32(args, 1), t.top = Arg_Int32(args, 2), t.width = Arg_Int32(args, 3), t.height = Arg_Int32(args, 4);
  t.x = Arg_Float(args, 5), t.y = Arg_Float(args, 6), t.depth = Arg_Float(args, 7);
  const int32_t index = room->AddRuntimeTile(t);
  ResultReal(result, room->tiles[size_t(index)].id);
}

TILE_BUILTIN(F_TileDelete) {
  (void)argc, (void)result;
  CRoom* room = Room_Current();
  const int32_t index = room != nullptr ? room->FindTile(Arg_Int32(args, 0)) : -1;
  if (index < 0) return Error_Report("Tile does not exist.", false);
  room->DeleteTile(index);
}

TILE_BUILTIN(F_TileExists) {
  (void)argc;
  CRoom* room = Room_Current();
  ResultReal(result, room != nullptr && room->FindTile(Arg_Int32(args, 0)) >= 0 ? 1 : 0);
}

TILE_BUILTIN(F_TileGetCount) {
  (void)argc, (void)args;
  const CRoom* room = Room_Current();
  ResultReal(result, room != nullptr ? double(room->tiles.size()) : 0);
}

TILE_BUILTIN(F_TileGetId) {
  (void)argc;
  const CRoom* room = Room_Current();
  const int32_t index = Arg_Int32(args, 0);
  const bool inside = room != nullptr && index >= 0 && size_t(index) < room->tiles.size();
  ResultReal(result, inside ? room->tiles[size_t(index)].id : -1);
}

TILE_BUILTIN(F_TileGetIds) {
  (void)args;
  const CRoom* room = Room_Current();
  if (room == nullptr || room->tiles.empty()) return;
  if (argc != 0) return Error_Report("Incorrect argument count", false);
  std::vector<double> ids;
  for (const RoomTile& t : room->tiles) ids.push_back(t.id);
  ReturnIds(result, ids);
}

TILE_BUILTIN(F_TileGetIdsAtDepth) {
  (void)argc;
  const CRoom* room = Room_Current();
  if (room == nullptr || room->tiles.empty()) return;
  const float depth = Arg_Float(args, 0);
  std::vector<double> ids;
  for (const RoomTile& t : room->tiles) {
    if (t.depth == depth) ids.push_back(t.id);
  }
  // No match leaves the one-element array the result starts as.
  if (ids.empty()) ids.push_back(0);
  ReturnIds(result, ids);
}

#define TILE_GETTER(fn, expr)                                  \
  TILE_BUILTIN(fn) {                                           \
    (void)argc;                                                \
    Get(result, args, [](const RoomTile& t) { return expr; }); \
  }
TILE_GETTER(F_TileGetX, t.x)
TILE_GETTER(F_TileGetY, t.y)
TILE_GETTER(F_TileGetLeft, t.left)
TILE_GETTER(F_TileGetTop, t.top)
TILE_GETTER(F_TileGetWidth, t.width)
TILE_GETTER(F_TileGetHeight, t.height)
TILE_GETTER(F_TileGetDepth, t.depth)
TILE_GETTER(F_TileGetVisible, t.visible ? 1 : 0)
TILE_GETTER(F_TileGetXscale, t.xscale)
TILE_GETTER(F_TileGetYscale, t.yscale)
TILE_GETTER(F_TileGetBlend, t.blend)
TILE_GETTER(F_TileGetAlpha, t.alpha)
TILE_GETTER(F_TileGetBackground, t.background)
#undef TILE_GETTER

TILE_BUILTIN(F_TileSetPosition) {
  (void)argc, (void)result;
  const float x = Arg_Float(args, 1), y = Arg_Float(args, 2);
  Set(args, [=](RoomTile& t) { t.x = x, t.y = y; });
}

TILE_BUILTIN(F_TileSetVisible) {
  (void)argc, (void)result;
  const bool visible = Arg_Bool(args, 1);
  Set(args, [=](RoomTile& t) { t.visible = visible; });
}

TILE_BUILTIN(F_TileSetBackground) {
  (void)argc, (void)result;
  const int32_t background = Arg_Int32(args, 1);
  Set(args, [=](RoomTile& t) { t.background = background; });
}

TILE_BUILTIN(F_TileSetRegion) {
  (void)argc, (void)result;
  const int32_t l = Arg_Int32(args, 1), tp = Arg_Int32(args, 2), w = Arg_Int32(args, 3), h = Arg_Int32(args, 4);
  Set(args, [=](RoomTile& t) { t.left = l, t.top = tp, t.width = w, t.height = h; });
}

TILE_BUILTIN(F_TileSetDepth) {
  (void)argc, (void)result;
  const float depth = Arg_Float(args, 1);
  Set(args, [=](RoomTile& t) { t.depth = depth; });
}

TILE_BUILTIN(F_TileSetScale) {
  (void)argc, (void)result;
  const float xs = Arg_Float(args, 1), ys = Arg_Float(args, 2);
  Set(args, [=](RoomTile& t) { t.xscale = xs, t.yscale = ys; });
}

TILE_BUILTIN(F_TileSetBlend) {
  (void)argc, (void)result;
  const int32_t blend = Arg_Int32(args, 1);
  Set(args, [=](RoomTile& t) { t.blend = blend; });
}

TILE_BUILTIN(F_TileSetAlpha) {
  (void)argc, (void)result;
  const float alpha = Arg_Float(args, 1);
  Set(args, [=](RoomTile& t) { t.alpha = alpha; });
}

// Layer operations: nothing without a room.
template <typename Op>
void OnRoom(Op op) {
  if (CRoom* room = Room_Current()) op(*room);
}

TILE_BUILTIN(F_TileLayerHide) {
  (void)argc, (void)result;
  OnRoom([&](CRoom& r) { r.HideTileLayer(Arg_Float(args, 0)); });
}

TILE_BUILTIN(F_TileLayerShow) {
  (void)argc, (void)result;
  OnRoom([&](CRoom& r) { r.ShowTileLayer(Arg_Float(args, 0)); });
}

TILE_BUILTIN(F_TileLayerDelete) {
  (void)argc, (void)result;
  OnRoom([&](CRoom& r) { r.DeleteTileLayer(Arg_Float(args, 0)); });
}

TILE_BUILTIN(F_TileLayerShift) {
  (void)argc, (void)result;
  OnRoom([&](CRoom& r) { r.ShiftTileLayer(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2)); });
}

TILE_BUILTIN(F_TileLayerDeleteAt) {
  (void)argc, (void)result;
  OnRoom([&](CRoom& r) { r.DeleteTileLayerAt(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2)); });
}

TILE_BUILTIN(F_TileLayerDepth) {
  (void)argc, (void)result;
  OnRoom([&](CRoom& r) { r.SetTileLayerDepth(Arg_Float(args, 0), Arg_Float(args, 1)); });
}

TILE_BUILTIN(F_TileLayerFind) {
  (void)argc;
  ResultReal(result, -1);
  OnRoom([&](CRoom& r) {
    const int32_t index = r.FindTileAt(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2));
    if (index >= 0) ResultReal(result, r.tiles[size_t(index)].id);
  });
}

static const BuiltinSpec kTiles[] = {
    {"tile_add", F_TileAdd, 8, false},
    {"tile_delete", F_TileDelete, 1, false},
    {"tile_exists", F_TileExists, 1, false},
    {"tile_get_count", F_TileGetCount, 0, false},
    {"tile_get_id", F_TileGetId, 1, false},
    {"tile_get_ids", F_TileGetIds, 0, false},
    {"tile_get_ids_at_depth", F_TileGetIdsAtDepth, 1, false},
    {"tile_get_x", F_TileGetX, 1, false},
    {"tile_get_y", F_TileGetY, 1, false},
    {"tile_get_left", F_TileGetLeft, 1, false},
    {"tile_get_top", F_TileGetTop, 1, false},
    {"tile_get_width", F_TileGetWidth, 1, false},
    {"tile_get_height", F_TileGetHeight, 1, false},
    {"tile_get_depth", F_TileGetDepth, 1, false},
    {"tile_get_visible", F_TileGetVisible, 1, false},
    {"tile_get_xscale", F_TileGetXscale, 1, false},
    {"tile_get_yscale", F_TileGetYscale, 1, false},
    {"tile_get_blend", F_TileGetBlend, 1, false},
    {"tile_get_alpha", F_TileGetAlpha, 1, false},
    {"tile_get_background", F_TileGetBackground, 1, false},
    {"tile_set_position", F_TileSetPosition, 3, false},
    {"tile_set_visible", F_TileSetVisible, 2, false},
    {"tile_set_background", F_TileSetBackground, 2, false},
    {"tile_set_region", F_TileSetRegion, 5, false},
    {"tile_set_depth", F_TileSetDepth, 2, false},
    {"tile_set_scale", F_TileSetScale, 3, false},
    {"tile_set_blend", F_TileSetBlend, 2, true},
    {"tile_set_alpha", F_TileSetAlpha, 2, false},
    {"tile_layer_hide", F_TileLayerHide, 1, false},
    {"tile_layer_show", F_TileLayerShow, 1, false},
    {"tile_layer_delete", F_TileLayerDelete, 1, false},
    {"tile_layer_shift", F_TileLayerShift, 3, false},
    {"tile_layer_delete_at", F_TileLayerDeleteAt, 3, false},
    {"tile_layer_depth", F_TileLayerDepth, 2, false},
    {"tile_layer_find", F_TileLayerFind, 3, false},
};

}  // namespace

void InitTileFunctions() { Builtin_RegisterTable(kTiles); }
