// The layer drawers of the room renderer and the tile builtins.
#pragma once

#include <cstdint>

#include "graphics/frame.h"
#include "world/layers.h"

// Every visible layer of the current room, the deepest first.
void GR_Layers_Draw(const GR_Rect& region);
// One tile of a tile set (a tile word at an animation frame) at (x, y, z).
void GR_Tile_Draw(int32_t tileSet, uint32_t word, int32_t frame, float x, float y, float z);
// A tilemap: on its layer at its own position and the current depth, or,
// without a layer, at (x, y, z).
void GR_Tilemap_Draw(const GR_Rect& region, const CLayer* layer, const CLayerElement& element, float x, float y,
                     float z);
// Runs a layer's begin or end script (nothing for -1).
void Layer_RunScript(int32_t script);
// An instance as the room draws it: its draw event, else its sprite.
void Scene_DrawInstance(CInstance* instance);
// The tilemap drawing builtins.
void InitTilemapDrawFunctions();
