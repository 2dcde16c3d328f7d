// The setters and getters of single layer elements: backgrounds, sprites and
// tiles, named by element id in the target room. A setter on a missing
// element or one of another kind does nothing; a getter then leaves its
// default result.
#include <cmath>
#include <vector>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/value.h"
#include "world/room.h"
#include "world/world_run.h"
#include "colour_order.h"

namespace {

using namespace layer_builtins;

CLayerElement* Element(RValue* args, int kind) {
  CLayerElement* e = Layer_FindElement(Layer_GetTargetRoom(), Arg_Int32(args, 0));
  if (e == nullptr || e->kind != kind) return nullptr;
  return kind == LAYER_ELEMENT_BACKGROUND && e->background == nullptr ? nullptr : e;
}

bool Flag(RValue* args) { return RValue_ToReal(&args[1]) > 0.5; }

// Red and blue exchanged, as tiles keep their blend.

#define ELEMENT_SET(fn, name, kind, field, read)              \
  LAYER_BUILTIN(fn) {                                         \
    ResultReal(result, -1);                                   \
    if (!Count(name, argc, 2)) return;                        \
    if (CLayerElement* e = Element(args, kind)) field = read; \
  }
#define ELEMENT_GET(fn, name, kind, expr, dflt)                                   \
  LAYER_BUILTIN(fn) {                                                             \
    ResultReal(result, dflt);                                                     \
    if (!Count(name, argc, 1)) return;                                            \
    if (CLayerElement* e = Element(args, kind)) ResultReal(result, double(expr)); \
  }

constexpr int BG = LAYER_ELEMENT_BACKGROUND, SPR = LAYER_ELEMENT_SPRITE, TILE = LAYER_ELEMENT_TILE;

ELEMENT_SET(F_BgVisible, "layer_background_visible", BG, e->background->visible, Flag(args))
ELEMENT_SET(F_BgHtiled, "layer_background_htiled", BG, e->background->htiled, Flag(args))
ELEMENT_SET(F_BgVtiled, "layer_background_vtiled", BG, e->background->vtiled, Flag(args))
ELEMENT_SET(F_BgStretch, "layer_background_stretch", BG, e->background->stretch, Flag(args))
ELEMENT_SET(F_BgXscale, "layer_background_xscale", BG, e->background->xscale, Arg_Float(args, 1))
ELEMENT_SET(F_BgYscale, "layer_background_yscale", BG, e->background->yscale, Arg_Float(args, 1))
ELEMENT_SET(F_BgBlend, "layer_background_blend", BG, e->background->blend, Arg_Int32(args, 1))
ELEMENT_SET(F_BgAlpha, "layer_background_alpha", BG, e->background->alpha, Arg_Float(args, 1))
ELEMENT_SET(F_BgIndex, "layer_background_index", BG, e->background->imageIndex, Arg_Float(args, 1))
ELEMENT_SET(F_BgSpeed, "layer_background_speed", BG, e->background->imageSpeed, Arg_Float(args, 1))
ELEMENT_SET(F_BgSprite, "layer_background_sprite", BG, e->background->sprite, Arg_Int32(args, 1))
ELEMENT_GET(F_BgGetVisible, "layer_background_get_visible", BG, e->background->visible, 1)
ELEMENT_GET(F_BgGetSprite, "layer_background_get_sprite", BG, e->background->sprite, -1)
ELEMENT_GET(F_BgGetHtiled, "layer_background_get_htiled", BG, e->background->htiled, 0)
ELEMENT_GET(F_BgGetVtiled, "layer_background_get_vtiled", BG, e->background->vtiled, 0)
ELEMENT_GET(F_BgGetStretch, "layer_background_get_stretch", BG, e->background->stretch, 0)
ELEMENT_GET(F_BgGetXscale, "layer_background_get_xscale", BG, e->background->xscale, 1)
ELEMENT_GET(F_BgGetYscale, "layer_background_get_yscale", BG, e->background->yscale, 1)
ELEMENT_GET(F_BgGetBlend, "layer_background_get_blend", BG, e->background->blend, 0)
ELEMENT_GET(F_BgGetAlpha, "layer_background_get_alpha", BG, e->background->alpha, 0)
ELEMENT_GET(F_BgGetIndex, "layer_background_get_index", BG, e->background->imageIndex, -1)
ELEMENT_GET(F_BgGetSpeed, "layer_background_get_speed", BG, e->background->imageSpeed, 0)

ELEMENT_SET(F_SprChange, "layer_sprite_change", SPR, e->sprite.sprite, Arg_Int32(args, 1))
ELEMENT_SET(F_SprIndex, "layer_sprite_index", SPR, e->sprite.imageIndex, Arg_Float(args, 1))
ELEMENT_SET(F_SprSpeed, "layer_sprite_speed", SPR, e->sprite.imageSpeed, Arg_Float(args, 1))
ELEMENT_SET(F_SprXscale, "layer_sprite_xscale", SPR, e->sprite.xscale, Arg_Float(args, 1))
ELEMENT_SET(F_SprYscale, "layer_sprite_yscale", SPR, e->sprite.yscale, Arg_Float(args, 1))
ELEMENT_SET(F_SprAngle, "layer_sprite_angle", SPR, e->sprite.angle, Arg_Float(args, 1))
ELEMENT_SET(F_SprBlend, "layer_sprite_blend", SPR, e->sprite.blend, Arg_Int32(args, 1))
ELEMENT_SET(F_SprAlpha, "layer_sprite_alpha", SPR, e->sprite.alpha, Arg_Float(args, 1))
ELEMENT_SET(F_SprX, "layer_sprite_x", SPR, e->sprite.x, Arg_Float(args, 1))
ELEMENT_SET(F_SprY, "layer_sprite_y", SPR, e->sprite.y, Arg_Float(args, 1))
ELEMENT_GET(F_SprGetSprite, "layer_sprite_get_sprite", SPR, e->sprite.sprite, -1)
ELEMENT_GET(F_SprGetIndex, "layer_sprite_get_index", SPR, e->sprite.imageIndex, -1)
ELEMENT_GET(F_SprGetSpeed, "layer_sprite_get_speed", SPR, e->sprite.imageSpeed, 0)
ELEMENT_GET(F_SprGetXscale, "layer_sprite_get_xscale", SPR, e->sprite.xscale, 1)
ELEMENT_GET(F_SprGetYscale, "layer_sprite_get_yscale", SPR, e->sprite.yscale, 1)
ELEMENT_GET(F_SprGetAngle, "layer_sprite_get_angle", SPR, e->sprite.angle, 0)
ELEMENT_GET(F_SprGetBlend, "layer_sprite_get_blend", SPR, uint32_t(e->sprite.blend), 0)
ELEMENT_GET(F_SprGetAlpha, "layer_sprite_get_alpha", SPR, e->sprite.alpha, 0)
ELEMENT_GET(F_SprGetX, "layer_sprite_get_x", SPR, e->sprite.x, 0)
ELEMENT_GET(F_SprGetY, "layer_sprite_get_y", SPR, e->sprite.y, 0)

// The tile builtins name themselves in quotes in their count message.
ELEMENT_SET(F_TileChange, "\"layer_tile_change\"", TILE, e->tile.sprite, Arg_Int32(args, 1))
ELEMENT_SET(F_TileXscale, "\"layer_tile_xscale\"", TILE, e->tile.xscale, Arg_Float(args, 1))
ELEMENT_SET(F_TileYscale, "\"layer_tile_yscale\"", TILE, e->tile.yscale, Arg_Float(args, 1))
ELEMENT_SET(F_TileBlend, "\"layer_tile_blend\"", TILE, e->tile.blend,
            int32_t(Colour_SwapRedBlueKeepAlpha(uint32_t(Arg_Int64(args, 1)))))
ELEMENT_SET(F_TileAlpha, "\"layer_tile_alpha\"", TILE, e->tile.alpha, Arg_Float(args, 1))
ELEMENT_SET(F_TileX, "\"layer_tile_x\"", TILE, e->tile.x, Arg_Float(args, 1))
ELEMENT_SET(F_TileY, "\"layer_tile_y\"", TILE, e->tile.y, Arg_Float(args, 1))
ELEMENT_SET(F_TileVisible, "\"layer_tile_visible\"", TILE, e->tile.visible, RValue_ToReal(&args[1]) != 0)
ELEMENT_GET(F_TileGetSprite, "\"layer_tile_get_sprite\"", TILE, e->tile.sprite, -1)
ELEMENT_GET(F_TileGetXscale, "\"layer_tile_get_xscale\"", TILE, e->tile.xscale, 1)
ELEMENT_GET(F_TileGetYscale, "\"layer_tile_get_yscale\"", TILE, e->tile.yscale, 1)
ELEMENT_GET(F_TileGetBlend, "\"layer_tile_get_blend\"", TILE, Colour_SwapRedBlueKeepAlpha(uint32_t(e->tile.blend)), 0)
ELEMENT_GET(F_TileGetAlpha, "\"layer_tile_get_alpha\"", TILE, e->tile.alpha, 0)
ELEMENT_GET(F_TileGetX, "\"layer_tile_get_x\"", TILE, e->tile.x, 0)
ELEMENT_GET(F_TileGetY, "\"layer_tile_get_y\"", TILE, e->tile.y, 0)
ELEMENT_GET(F_TileGetVisible, "\"layer_tile_get_visible\"", TILE, e->tile.visible, 0)

LAYER_BUILTIN(F_TileRegion) {
  ResultReal(result, -1);
  if (!Count("layer_tile_region", argc, 5)) return;
  if (CLayerElement* e = Element(args, TILE)) {
    e->tile.left = Arg_Int32(args, 1), e->tile.top = Arg_Int32(args, 2);
    e->tile.width = Arg_Int32(args, 3), e->tile.height = Arg_Int32(args, 4);
  }
}

LAYER_BUILTIN(F_TileGetRegion) {
  ResultReal(result, -1);
  if (!Count("layer_tile_get_region", argc, 1)) return;
  const CLayerElement* e = Element(args, TILE);
  if (e == nullptr) return;
  ResultArray(result, {double(e->tile.left), double(e->tile.top), double(e->tile.width), double(e->tile.height)});
}

// Ids, existence: the element must be of the builtin's kind.
LAYER_BUILTIN(F_BgGetId) {
  ResultReal(result, -1);
  if (!Count("layer_background_get_id", argc, 1)) return;
  CLayer* layer = LayerArg(Layer_GetTargetRoom(), args, 0);
  const CLayerElement* e = layer != nullptr ? Layer_GetElementByName(layer, layer->name.c_str()) : nullptr;
  if (e != nullptr && e->kind == BG) ResultReal(result, e->id);
}
LAYER_BUILTIN(F_SprGetId) {
  ResultReal(result, -1);
  if (!Count("layer_sprite_get_id", argc, 2)) return;
  const CLayerElement* e = Layer_GetElementByName(LayerArg(Layer_GetTargetRoom(), args, 0), ArgText(args, 1));
  if (e != nullptr && e->kind == SPR) ResultReal(result, e->id);
}
void Exists(const char* name, int kind, RValue& result, int argc, RValue* args) {
  ResultReal(result, 0);
  if (!Count(name, argc, 2)) return;
  const CLayerElement* e = Layer_GetElementInLayer(LayerArg(Layer_GetTargetRoom(), args, 0), Arg_Int32(args, 1));
  if (e != nullptr && e->kind == kind) ResultReal(result, 1);
}
LAYER_BUILTIN(F_BgExists) { Exists("layer_background_exists", BG, result, argc, args); }
LAYER_BUILTIN(F_SprExists) { Exists("layer_sprite_exists", SPR, result, argc, args); }
LAYER_BUILTIN(F_TileExists) {
  ResultReal(result, 0);
  if (argc == 1) {
    if (Layer_FindElement(Layer_GetTargetRoom(), Arg_Int32(args, 0)) != nullptr) ResultReal(result, 1);
  } else if (argc == 2) {
    Exists("layer_tile_exists", TILE, result, argc, args);
  } else {
    Error_Show("layer_tile_exists() - takes one or two parameters", false);
  }
}

const BuiltinSpec kElementBuiltins[] = {
    {"layer_background_get_id", F_BgGetId, 1},
    {"layer_background_exists", F_BgExists, 2},
    {"layer_background_visible", F_BgVisible, 2},
    {"layer_background_htiled", F_BgHtiled, 2},
    {"layer_background_vtiled", F_BgVtiled, 2},
    {"layer_background_stretch", F_BgStretch, 2},
    {"layer_background_xscale", F_BgXscale, 2},
    {"layer_background_yscale", F_BgYscale, 2},
    {"layer_background_blend", F_BgBlend, 2},
    {"layer_background_alpha", F_BgAlpha, 2},
    {"layer_background_index", F_BgIndex, 2},
    {"layer_background_speed", F_BgSpeed, 2},
    {"layer_background_sprite", F_BgSprite, 2},
    {"layer_background_change", F_BgSprite, 2},
    {"layer_background_get_visible", F_BgGetVisible, 1},
    {"layer_background_get_sprite", F_BgGetSprite, 1},
    {"layer_background_get_htiled", F_BgGetHtiled, 1},
    {"layer_background_get_vtiled", F_BgGetVtiled, 1},
    {"layer_background_get_stretch", F_BgGetStretch, 1},
    {"layer_background_get_xscale", F_BgGetXscale, 1},
    {"layer_background_get_yscale", F_BgGetYscale, 1},
    {"layer_background_get_blend", F_BgGetBlend, 1},
    {"layer_background_get_alpha", F_BgGetAlpha, 1},
    {"layer_background_get_index", F_BgGetIndex, 1},
    {"layer_background_get_speed", F_BgGetSpeed, 1},
    {"layer_sprite_get_id", F_SprGetId, 2},
    {"layer_sprite_exists", F_SprExists, 2},
    {"layer_sprite_change", F_SprChange, 2},
    {"layer_sprite_index", F_SprIndex, 2},
    {"layer_sprite_speed", F_SprSpeed, 2},
    {"layer_sprite_xscale", F_SprXscale, 2},
    {"layer_sprite_yscale", F_SprYscale, 2},
    {"layer_sprite_angle", F_SprAngle, 2},
    {"layer_sprite_blend", F_SprBlend, 2},
    {"layer_sprite_alpha", F_SprAlpha, 2},
    {"layer_sprite_x", F_SprX, 2},
    {"layer_sprite_y", F_SprY, 2},
    {"layer_sprite_get_sprite", F_SprGetSprite, 1},
    {"layer_sprite_get_index", F_SprGetIndex, 1},
    {"layer_sprite_get_speed", F_SprGetSpeed, 1},
    {"layer_sprite_get_xscale", F_SprGetXscale, 1},
    {"layer_sprite_get_yscale", F_SprGetYscale, 1},
    {"layer_sprite_get_angle", F_SprGetAngle, 1},
    {"layer_sprite_get_blend", F_SprGetBlend, 1},
    {"layer_sprite_get_alpha", F_SprGetAlpha, 1},
    {"layer_sprite_get_x", F_SprGetX, 1},
    {"layer_sprite_get_y", F_SprGetY, 1},
    {"layer_tile_exists", F_TileExists, 2},
    {"layer_tile_change", F_TileChange, 2},
    {"layer_tile_xscale", F_TileXscale, 2},
    {"layer_tile_yscale", F_TileYscale, 2},
    {"layer_tile_blend", F_TileBlend, 2},
    {"layer_tile_alpha", F_TileAlpha, 2},
    {"layer_tile_x", F_TileX, 2},
    {"layer_tile_y", F_TileY, 2},
    {"layer_tile_visible", F_TileVisible, 2},
    {"layer_tile_region", F_TileRegion, 5},
    {"layer_tile_get_sprite", F_TileGetSprite, 1},
    {"layer_tile_get_xscale", F_TileGetXscale, 1},
    {"layer_tile_get_yscale", F_TileGetYscale, 1},
    {"layer_tile_get_blend", F_TileGetBlend, 1},
    {"layer_tile_get_alpha", F_TileGetAlpha, 1},
    {"layer_tile_get_x", F_TileGetX, 1},
    {"layer_tile_get_y", F_TileGetY, 1},
    {"layer_tile_get_visible", F_TileGetVisible, 1},
    {"layer_tile_get_region", F_TileGetRegion, 1},
};

}  // namespace

void Layer_RegisterElementFunctions() { Builtin_RegisterTable(kElementBuiltins); }
