// The layer drawers of the room renderer and the tile builtins.
#pragma once

#include <cstdint>

#include "graphics/pipeline.h"
#include "world/room.h"

// Every visible layer of the current room, the deepest first.
void GR_Layers_Draw(const GR_Rect& region);
// One tile of a tile set (a tile word at an animation frame) at (x, y, z).
void GR_Tile_Draw(int32_t tileSet, uint32_t word, int32_t frame, float x, float y, float z);
// A tilemap: on its layer at its own position and the current depth, or,
// without a layer, at (x, y, z).
void GR_Tilemap_Draw(const GR_Rect& region, const CLayer* layer, const CLayerElement& element, float x, float y,
                     float z);
// The draw event `subtype` on the instances of every visible layer, the
// deepest layer first, inside each layer's shader and scripts;
// `beforeEvent`, when given, runs before each instance's event.
void GR_Layers_EventPass(int32_t subtype, void (*beforeEvent)() = nullptr);
// Runs a layer's begin or end script (nothing for -1) as the layer's draw
// event of the pass `subtype`.
void Layer_RunScript(int32_t script, int32_t layerId, int32_t subtype);
// A layer's shader around its drawing (nothing for -1).
void GR_Layer_SetShader(int32_t shader);
void GR_Layer_ResetShader(int32_t shader);
// An instance as the room draws it: its draw event, else its sprite, drawn
// through the walk's sprite run (forgotten after any code ran).
class GR_SpriteRun;
void Scene_DrawInstance(CInstance* instance, GR_SpriteRun& run);
