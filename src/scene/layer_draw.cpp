// Drawing a room's layers: each visible layer from the deepest to the
// nearest, its elements from the front of its list; and the two tile
// drawers, one tile of a tile set and a whole tilemap.
//
// Tile words keep their flags: mirror swaps the texture's left and right,
// flip its top and bottom, and rotate then turns the image a quarter turn
// clockwise.
#include "layer_draw.h"

#include <algorithm>
#include <cmath>

#include "assets/background.h"
#include "assets/sprite.h"
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "core/value.h"
#include "graphics/draw.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"
#include "particles/particles.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/room.h"

namespace {

// Where a tile set's tiles lie on their texture.
struct TileSetUV {
  GR_Texture texture = 0;
  float firstU = 0, firstV = 0, tu = 0, tv = 0, su = 0, sv = 0;
  bool fast = false;
};

bool TileSetTexture(const CBackground& set, TileSetUV* out) {
  GR_Image image;
  if (!GR_Background_Image(set, &image)) return false;
  const int32_t slotId = image.entry != nullptr ? image.entry->texturePage : image.texture;
  const TextureSlot* slot = GR_Texture_GetSlot(slotId);
  if (slot == nullptr || slot->texture == nullptr) return false;
  out->texture = slot->texture->device;
  const float texU = slot->texelWidth, texV = slot->texelHeight;
  float left = 0, top = 0;
  if (const TexturePageEntry* e = image.entry; e != nullptr) {
    const bool trimmed = e->targetX != 0 || e->targetY != 0 || e->targetWidth != e->boundingWidth ||
                         e->targetHeight != e->boundingHeight;
    if (trimmed) return out->fast = false, true;
    left = float(e->sourceX), top = float(e->sourceY);
  }
  const float borderU = float(set.tileBorderX) * texU, borderV = float(set.tileBorderY) * texV;
  out->tu = float(set.tileWidth) * texU;
  out->tv = float(set.tileHeight) * texV;
  out->firstU = left * texU + borderU;
  out->firstV = top * texV + borderV;
  out->su = out->tu + 2 * borderU;
  out->sv = out->tv + 2 * borderV;
  out->fast = true;
  return true;
}

// The page tile of a tile word at an animation frame; 0 for nothing.
uint32_t PageTile(const CBackground& set, uint32_t word, int32_t frame) {
  const uint32_t index = word & TILE_INDEX_MASK;
  if (index == 0 || set.framesPerTile <= 0 || int64_t(index) >= set.tileCount) return 0;
  int32_t f = frame % set.framesPerTile;
  if (f < 0) f += set.framesPerTile;  // a negative frame counts back from the end
  const size_t at = size_t(index) * size_t(set.framesPerTile) + size_t(f);
  return at < set.tileFrames.size() ? set.tileFrames[at] : 0;
}

// Six vertices of one tile quad from (x, y), its flags turning the texture.
void WriteTile(GR_VertexTextured* v, const CBackground& set, const TileSetUV& uv, uint32_t pageTile, uint32_t word,
               float x, float y, float z) {
  const int32_t columns = std::max(set.tileColumns, 1);
  const float left = uv.firstU + float(int32_t(pageTile) % columns) * uv.su;
  const float top = uv.firstV + float(int32_t(pageTile) / columns) * uv.sv;
  const float right = left + uv.tu, bottom = top + uv.tv;
  // Corners top-left, top-right, bottom-left, bottom-right.
  float u[4] = {left, right, left, right}, w[4] = {top, top, bottom, bottom};
  if (word & TILE_MIRROR) std::swap(u[0], u[1]), std::swap(u[2], u[3]);
  if (word & TILE_FLIP) std::swap(w[0], w[2]), std::swap(w[1], w[3]);
  if (word & TILE_ROTATE) {
    // Each corner's coordinates move one corner clockwise.
    const float tu[4] = {u[2], u[0], u[3], u[1]}, tw[4] = {w[2], w[0], w[3], w[1]};
    std::copy(tu, tu + 4, u);
    std::copy(tw, tw + 4, w);
  }
  const float x1 = x + float(set.tileWidth), y1 = y + float(set.tileHeight);
  const float px[4] = {x, x1, x, x1}, py[4] = {y, y, y1, y1};
  const int order[6] = {0, 1, 2, 2, 1, 3};
  for (int i = 0; i < 6; ++i) {
    const int k = order[i];
    v[i] = {px[k], py[k], z, 0xFFFFFFFFu, u[k], w[k]};
  }
}

// A trimmed tile set: the tile's rectangle on the page, turned about its
// own centre.
void DrawTileGeneral(const CBackground& set, uint32_t pageTile, uint32_t word, float x, float y) {
  const int32_t columns = std::max(set.tileColumns, 1);
  const float w = float(set.tileWidth), h = float(set.tileHeight);
  const float left = float(int32_t(pageTile) % columns) * (w + 2 * float(set.tileBorderX)) + float(set.tileBorderX);
  const float top = float(int32_t(pageTile) / columns) * (h + 2 * float(set.tileBorderY)) + float(set.tileBorderY);
  const float xs = (word & TILE_MIRROR) ? -1.0f : 1.0f, ys = (word & TILE_FLIP) ? -1.0f : 1.0f;
  const float angle = (word & TILE_ROTATE) ? -90.0f : 0.0f;
  // Place the turned tile's top-left so the tile keeps its cell.
  const float cx = x + w * 0.5f, cy = y + h * 0.5f;
  const float a = angle * 3.1415927f / 180.0f, c = std::cos(a), s = std::sin(a);
  const float ox = -w * 0.5f * xs, oy = -h * 0.5f * ys;
  const float dx = cx + ox * c + oy * s, dy = cy - ox * s + oy * c;
  const uint32_t white[4] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  GR_Background_DrawGeneral(set, left, top, w, h, dx, dy, xs, ys, angle, white, 1.0f);
}

CInstance* ScriptInstance() {
  static CInstance* instance = new CInstance(0, 0, 0, -1, false);
  return Game_Settings().objectScript ? reinterpret_cast<CInstance*>(Variable_GlobalObject()) : instance;
}

}  // namespace

void Layer_RunScript(int32_t script, int32_t layerId, int32_t subtype) {
  if (script == -1) return;
  // While it runs the script is the layer's draw event of this pass.
  ErrorContext& context = Error_State().context;
  const ErrorContext saved = context;
  context.objectIndex = layerId, context.eventType = EVENT_DRAW, context.eventSubtype = subtype;
  RValue result = RValue_MakeUndefined();
  Script_Run(script, ScriptInstance(), ScriptInstance(), 0, &result, nullptr);
  RValue_FreeToUndefined(&result);
  context = saved;
}

namespace {

// The layer's shader goes through the script builtins, so it is selected
// and reset exactly as a script would do it.
void CallShaderBuiltin(const char* name, int argc, int32_t shader) {
  static int32_t setIndex = -1, resetIndex = -1;
  int32_t& index = argc == 1 ? setIndex : resetIndex;
  if (index < 0) index = Builtin_Find(name);
  if (index < 0) return;
  RValue argument = RValue_MakeReal(double(shader));
  RValue* args[1] = {&argument};
  RValue result = RValue_MakeUndefined();
  Builtin_CallByIndex(ScriptInstance(), ScriptInstance(), result, argc, index, args);
  RValue_FreeToUndefined(&result);
}

}  // namespace

void GR_Layer_SetShader(int32_t shader) {
  if (shader != -1) CallShaderBuiltin("shader_set", 1, shader);
}

void GR_Layer_ResetShader(int32_t shader) {
  if (shader != -1) CallShaderBuiltin("shader_reset", 0, shader);
}

void GR_Tile_Draw(int32_t tileSet, uint32_t word, int32_t frame, float x, float y, float z) {
  const CBackground* set = Background_Get(tileSet);
  if (set == nullptr) return;
  const uint32_t masked = word & Layer_GlobalTileMask();
  const uint32_t pageTile = PageTile(*set, masked, frame);
  TileSetUV uv;
  if (pageTile == 0 || !TileSetTexture(*set, &uv)) return;
  if (!uv.fast) return DrawTileGeneral(*set, pageTile, masked, x, y);
  auto* v = static_cast<GR_VertexTextured*>(GR_Batch_Alloc(D3DPT_TRIANGLELIST, uv.texture, GR_VERTEX_TEXTURED, 6));
  if (v != nullptr) WriteTile(v, *set, uv, pageTile, masked, x, y, z);
}

void GR_Tilemap_Draw(const GR_Rect& region, const CLayer* layer, const CLayerElement& element, float x, float y,
                     float z) {
  const LayerTilemapData& map = element.tilemap;
  const CBackground* set = Background_Get(map.tileSet);
  TileSetUV uv;
  if (set == nullptr || set->tileWidth <= 0 || set->tileHeight <= 0 || !TileSetTexture(*set, &uv)) return;
  if (layer != nullptr) x = map.x + layer->x, y = map.y + layer->y, z = GR_D3D_GetDepth();
  if (map.cells.size() < size_t(map.width) * size_t(map.height)) return;
  const uint32_t mask = map.mask & Layer_GlobalTileMask();
  const int32_t frame = int32_t(map.frame);
  const int32_t tw = set->tileWidth, th = set->tileHeight;
  if (!uv.fast) {
    for (int32_t row = 0; row < map.height; ++row) {
      for (int32_t col = 0; col < map.width; ++col) {
        const uint32_t word = map.cells[size_t(row) * size_t(map.width) + size_t(col)] & mask;
        const uint32_t pageTile = PageTile(*set, word, frame);
        if (pageTile != 0) DrawTileGeneral(*set, pageTile, word, x + float(col * tw), y + float(row * th));
      }
    }
    return;
  }
  // The visible cells only.
  const int32_t ix = int32_t(x), iy = int32_t(y);
  const int32_t col0 = std::max(0, (region.left - ix) / tw), col1 = std::min(map.width, (region.right + tw - ix) / tw);
  const int32_t row0 = std::max(0, (region.top - iy) / th), row1 = std::min(map.height, (region.bottom + th - iy) / th);
  if (col0 >= col1 || row0 >= row1) return;
  // Vertices are taken in runs of at most this many tiles, lazily, and the
  // unused end of the last run is given back.
  constexpr int32_t kRunTiles = 65536 / 6;
  int64_t left = int64_t(col1 - col0) * int64_t(row1 - row0);
  GR_VertexTextured* run = nullptr;
  int32_t room = 0;
  for (int32_t row = row0; row < row1; ++row) {
    for (int32_t col = col0; col < col1; ++col, --left) {
      const uint32_t word = map.cells[size_t(row) * size_t(map.width) + size_t(col)] & mask;
      const uint32_t pageTile = PageTile(*set, word, frame);
      if (pageTile == 0) continue;
      if (room == 0) {
        const int32_t tiles = int32_t(std::min<int64_t>(kRunTiles, left));
        run = static_cast<GR_VertexTextured*>(
            GR_Batch_Alloc(D3DPT_TRIANGLELIST, uv.texture, GR_VERTEX_TEXTURED, tiles * 6));
        if (run == nullptr) return;
        room = tiles;
      }
      WriteTile(run, *set, uv, pageTile, word, x + float(col * tw), y + float(row * th), z);
      run += 6;
      --room;
    }
  }
  if (room > 0) GR_Batch_Unreserve(room * 6);
}

namespace {

// A background without a sprite fills the whole target with its colour,
// whatever the view: a quad over clip space at the far plane.
void FillWithColour(const LayerBackgroundData& b) {
  GR_Batch_Flush();
  Matrix4x4 saved[3], identity;
  for (int slot = 0; slot < 3; ++slot) GR_D3D_GetMatrix(slot, saved[slot]);
  Matrix_BuildIdentity(identity);
  for (int slot = 0; slot < 3; ++slot) GR_D3D_SetMatrix(slot, identity);
  GR_RenderStates().PushState();
  GR_SetCulling(false);
  const uint32_t colour = Colour_ToARGB(Scene_EngineColour(uint32_t(b.blend)), b.alpha);
  const float corners[4][4] = {{-1, -1, 0, 0}, {-1, 1, 0, 1}, {1, -1, 1, 0}, {1, 1, 1, 1}};
  const GR_Texture white = GR_Texture_WhiteDevice();
  if (Shader_Active() != nullptr && white != 0) {
    // A shader samples its texture: give it white.
    auto* v = static_cast<GR_VertexTextured*>(GR_Batch_Alloc(D3DPT_TRIANGLESTRIP, white, GR_VERTEX_TEXTURED, 4));
    for (int i = 0; v != nullptr && i < 4; ++i)
      v[i] = {corners[i][0], corners[i][1], 1, colour, corners[i][2], corners[i][3]};
  } else {
    auto* v = static_cast<GR_VertexColour*>(GR_Batch_Alloc(D3DPT_TRIANGLESTRIP, 0, GR_VERTEX_COLOUR, 4));
    for (int i = 0; v != nullptr && i < 4; ++i) v[i] = {corners[i][0], corners[i][1], 1, colour};
  }
  GR_Batch_Flush();
  // The stored projection already carries the half-pixel shift.
  const bool halfPixel = GR_GetHalfPixelCorrection();
  GR_SetHalfPixelCorrection(false);
  for (int slot = 0; slot < 3; ++slot) GR_D3D_SetMatrix(slot, saved[slot]);
  GR_SetHalfPixelCorrection(halfPixel);
  GR_RenderStates().PopState();
}

void DrawBackgroundElement(const CLayer& layer, const LayerBackgroundData& b, const GR_Rect& region) {
  if (!b.visible) return;
  const CSprite* sprite = Sprite_Get(b.sprite);
  if (sprite == nullptr) return FillWithColour(b);
  float xs = b.xscale, ys = b.yscale;
  if (b.stretch) {
    const CRoom* room = Room_Current();
    if (room != nullptr && sprite->width > 0 && sprite->height > 0) {
      xs = float(room->width) / float(sprite->width);
      ys = float(room->height) / float(sprite->height);
    }
  }
  GR_Image image;
  if (!GR_Sprite_FrameImage(*sprite, int32_t(std::floor(b.imageIndex)), &image)) return;
  GR_Image_DrawTiled(image, 0, 0, layer.x, layer.y, xs, ys, b.htiled, b.vtiled, float(region.left), float(region.top),
                     float(region.right - region.left), float(region.bottom - region.top),
                     Scene_EngineColour(uint32_t(b.blend)), b.alpha);
}

// A single tile or a tile of a batch: a part of its sprite's first frame.
void DrawTilePart(const CLayer& layer, bool visible, int32_t sprite, float x, float y, int32_t left, int32_t top,
                  int32_t width, int32_t height, float xscale, float yscale, int32_t blend, float alpha,
                  const GR_Rect& region) {
  if (!visible) return;
  const CSprite* s = Sprite_Get(sprite);
  if (s == nullptr || !Scene_Overlaps(x, y, float(width) * xscale, float(height) * yscale, region)) return;
  GR_Sprite_DrawPart(*s, 0, float(left), float(top), float(width), float(height), x + layer.x, y + layer.y, xscale,
                     yscale, uint32_t(blend) & 0xFFFFFF, alpha);
}

}  // namespace

namespace {

void DrawElement(CLayer* layer, CLayerElement* e, const GR_Rect& region, GR_SpriteRun& run) {
  switch (e->kind) {
    case LAYER_ELEMENT_BACKGROUND:
      if (e->background != nullptr) DrawBackgroundElement(*layer, *e->background, region);
      break;
    case LAYER_ELEMENT_INSTANCE:
      if (e->instance != nullptr && e->instance->IsActive() && e->instance->visible)
        Scene_DrawInstance(e->instance, run);
      break;
    case LAYER_ELEMENT_SPRITE:
      if (const CSprite* s = Sprite_Get(e->sprite.sprite); s != nullptr) {
        const LayerSpriteData& d = e->sprite;
        GR_Sprite_Draw(*s, int32_t(std::floor(d.imageIndex)), d.x + layer->x, d.y + layer->y, d.xscale, d.yscale,
                       d.angle, Scene_EngineColour(uint32_t(d.blend)), d.alpha);
      }
      break;
    case LAYER_ELEMENT_TILEMAP: GR_Tilemap_Draw(region, layer, *e, 0, 0, 0); break;
    case LAYER_ELEMENT_PARTICLES: ParticleSystem_DrawElement(e->particleSystem); break;
    case LAYER_ELEMENT_TILE: {
      const LayerTileData& t = e->tile;
      DrawTilePart(*layer, t.visible, t.sprite, t.x, t.y, t.left, t.top, t.width, t.height, t.xscale, t.yscale, t.blend,
                   t.alpha, region);
      break;
    }
    case LAYER_ELEMENT_TILE_BATCH:
      for (const LayerPreparedTile& t : e->batchTiles) {
        DrawTilePart(*layer, t.visible != 0, t.background, t.x, t.y, t.left, t.top, t.width, t.height, t.xscale,
                     t.yscale, t.blend, t.alpha, region);
      }
      break;
    default: break;
  }
}

// Every visible layer, the deepest first so nearer layers cover it, inside
// its shader and its begin and end scripts; `body` does the layer's own
// part. Scripts may create or destroy layers: each layer and the next one
// are found again by id after code has run.
template <typename Body>
void ForEachVisibleLayer(CRoom* room, int32_t subtype, Body&& body) {
  for (CLayer* layer = room->layers.last; layer != nullptr;) {
    const int32_t id = layer->id;
    const int32_t nearerId = layer->prev != nullptr ? layer->prev->id : -1;
    if (layer->visible) {
      const int32_t shader = layer->shader;
      GR_Layer_SetShader(shader);
      Layer_RunScript(layer->beginScript, id, subtype);
      if ((layer = Layer_GetFromID(room, id)) != nullptr) body(layer);
      if ((layer = Layer_GetFromID(room, id)) != nullptr) Layer_RunScript(layer->endScript, id, subtype);
      GR_Layer_ResetShader(shader);
    }
    layer = nearerId != -1 ? Layer_GetFromID(room, nearerId) : nullptr;
  }
}

}  // namespace

void GR_Layers_Draw(const GR_Rect& region) {
  CRoom* room = Room_Current();
  if (room == nullptr) return;
  const LayerForcedDepth& forced = Layer_ForcedDepth();
  ForEachVisibleLayer(room, 0, [&](CLayer* layer) {
    GR_D3D_SetDepth(float(forced.forced ? forced.depth : layer->depth));
    GR_SpriteRun run;  // the layer's scripts run outside it
    for (CLayerElement* e = layer->first; e != nullptr; e = e->next) {
      // Deactivated instances' elements are kept last.
      if (e->kind == LAYER_ELEMENT_INSTANCE && e->instance != nullptr && e->instance->deactivated) break;
      DrawElement(layer, e, region, run);
    }
  });
  GR_Batch_Flush();
}

void GR_Layers_EventPass(int32_t subtype, void (*beforeEvent)()) {
  CRoom* room = Room_Current();
  if (room == nullptr) return;
  ForEachVisibleLayer(room, subtype, [&](CLayer* layer) {
    const int32_t layerId = layer->id;
    for (CLayerElement* e = layer->first; e != nullptr;) {
      CInstance* in = e->kind == LAYER_ELEMENT_INSTANCE ? e->instance : nullptr;
      if (in != nullptr && in->deactivated) break;  // deactivated ones are kept last
      if (in == nullptr || !in->IsActive() || !in->visible || in->object == nullptr ||
          !in->object->HasEvent(EVENT_DRAW, subtype)) {
        e = e->next;
        continue;
      }
      // The event may free this element, the next one or the layer: go on
      // from what is still there, found by id.
      const int32_t id = e->id, nextId = e->next != nullptr ? e->next->id : -1;
      if (beforeEvent != nullptr) beforeEvent();
      Instance_PerformEvent(in, in, EVENT_DRAW, subtype);
      if (Layer_GetFromID(room, layerId) != layer) return;
      if (Layer_FindElement(room, id) == e && e->layer == layer) {
        e = e->next;
      } else {
        e = nextId != -1 ? Layer_FindElement(room, nextId) : nullptr;
        if (e != nullptr && e->layer != layer) e = nullptr;
      }
    }
  });
}
