// The two tilemap drawing builtins: a whole tilemap of the target room, or
// one tile of a tile set, drawn where the caller says at the calling
// instance's depth.
#include <string>

#include "assets/background.h"
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "graphics/pipeline.h"
#include "layer_draw.h"
#include "scene/scene.h"
#include "world/instance.h"
#include "world/room.h"

namespace {

using namespace layer_builtins;

float CallerDepth(const CInstance* self) { return self != nullptr ? self->depth : 0.0f; }

void F_DrawTilemap(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  ResultReal(result, -1);
  if (!Count("draw_tilemap", argc, 3)) return;
  const CLayerElement* e = Layer_FindElement(Layer_GetTargetRoom(), Arg_Int32(args, 0));
  if (e == nullptr || e->kind != LAYER_ELEMENT_TILEMAP)
    return Console("draw_tilemap() - couldn't find specified tilemap\n");
  if (e->tilemap.cells.empty()) return Error_Show("draw_tilemap() - tilemap element corrupted", false);
  GR_Tilemap_Draw(GR_View_VisibleRegion(), nullptr, *e, Arg_Float(args, 1), Arg_Float(args, 2), CallerDepth(self));
}

void F_DrawTile(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  ResultReal(result, -1);
  if (!Count("draw_tile", argc, 5)) return;
  const int32_t tileSet = Arg_Int32(args, 0);
  const CBackground* set = Background_Get(tileSet);
  if (set == nullptr) return Console("draw_tile() - couldn't find specified tilemap\n");
  const uint32_t word = Arg_UInt32(args, 1);
  if (int64_t(word & TILE_INDEX_MASK) >= set->tileCount)
    return Console("draw_tile() - tile index outside tile set count\n");
  GR_Tile_Draw(tileSet, word, Arg_Int32(args, 2), Arg_Float(args, 3), Arg_Float(args, 4), CallerDepth(self));
}

const BuiltinSpec kTilemapDrawBuiltins[] = {
    {"draw_tilemap", F_DrawTilemap, 3},
    {"draw_tile", F_DrawTile, 5},
};

}  // namespace

void InitTilemapDrawFunctions() { Builtin_RegisterTable(kTilemapDrawBuiltins); }
