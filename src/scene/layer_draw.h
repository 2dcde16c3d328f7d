// The layer drawers of the room renderer and the tile builtins.
#pragma once

#include <algorithm>
#include <cstdint>

#include "graphics/pipeline.h"
#include "world/room.h"

// A colour as instances and layers keep it (0xBBGGRR) in the order the
// drawing takes (0xRRGGBB), and back.
inline uint32_t Scene_EngineColour(uint32_t c) { return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF); }
// Whether the rectangle at (x, y) of size (w, h), either size negative for a
// flipped one, touches the region `r`.
inline bool Scene_Overlaps(float x, float y, float w, float h, const GR_Rect& r) {
  const float x0 = std::min(x, x + w), x1 = std::max(x, x + w), y0 = std::min(y, y + h), y1 = std::max(y, y + h);
  return x0 <= float(r.right) && y0 <= float(r.bottom) && x1 >= float(r.left) && y1 >= float(r.top);
}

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
