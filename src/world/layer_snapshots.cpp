// A layer as a sequence of typed buffer values, and back: the layer's own
// fields, then its backgrounds, tilemaps, sprites and single tiles, each
// group a count and its elements. Instances, tile batches and particle
// systems are not written; instances go back on their layers when the room
// runs again. A snapshot that runs out, or declares a tilemap that cannot
// fit, is refused whole with a message and changes nothing.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/value.h"
#include "data/buffer.h"
#include "world/room.h"

namespace {

// --- Writing -----------------------------------------------------------------

struct Writer {
  IBuffer* buffer;
  void Number(int32_t type, double value) {
    RValue v = RValue_MakeReal(value);
    buffer->Write(type, &v);
  }
  void S32(int32_t value) { Number(buffer_s32, value); }
  void U32(uint32_t value) { Number(buffer_u32, value); }
  void F32(float value) { Number(buffer_f32, value); }
  void Text(const std::string& text) { buffer->WriteString(text.c_str()); }
};

void WriteBackground(Writer& w, const LayerBackgroundData& b) {
  w.S32(b.visible), w.S32(b.foreground), w.S32(b.sprite), w.S32(b.htiled), w.S32(b.vtiled);
  w.F32(b.xscale), w.F32(b.yscale), w.S32(b.stretch), w.S32(b.blend), w.F32(b.alpha);
  w.F32(b.imageIndex), w.F32(b.imageSpeed), w.S32(b.speedType);
}

void WriteTilemap(Writer& w, const CLayerElement& e) {
  const LayerTilemapData& m = e.tilemap;
  w.S32(m.tileSet), w.Text(e.name), w.F32(m.x), w.F32(m.y), w.S32(m.width), w.S32(m.height), w.F32(m.frame);
  const size_t cells = size_t(std::max(m.width, 0)) * size_t(std::max(m.height, 0));
  for (size_t i = 0; i < cells; ++i) w.U32(i < m.cells.size() ? m.cells[i] : 0);
  w.U32(m.mask);
}

void WriteSprite(Writer& w, const LayerSpriteData& s) {
  w.S32(s.sprite), w.F32(s.imageSpeed), w.S32(s.speedType), w.F32(s.xscale), w.F32(s.yscale), w.F32(s.angle);
  w.S32(s.blend), w.F32(s.alpha), w.F32(s.x), w.F32(s.y);
}

void WriteTile(Writer& w, const LayerTileData& t) {
  w.S32(t.visible), w.S32(t.sprite), w.F32(t.x), w.F32(t.y), w.S32(t.width), w.S32(t.height);
  w.F32(t.xscale), w.F32(t.yscale), w.F32(t.extra), w.U32(uint32_t(t.blend)), w.F32(t.alpha);
  w.S32(t.left), w.S32(t.top);
}

// The elements of one kind, last to first: read back, each is linked at the
// front of its layer, so the layer lists them as it did.
template <typename Write>
void WriteGroup(Writer& w, const CLayer& layer, int32_t kind, Write&& write) {
  int32_t count = 0;
  for (const CLayerElement* e = layer.first; e != nullptr; e = e->next) {
    count += e->kind == kind && (kind != LAYER_ELEMENT_BACKGROUND || e->background != nullptr);
  }
  w.S32(count);
  for (const CLayerElement* e = layer.last; e != nullptr; e = e->prev) {
    if (e->kind == kind && (kind != LAYER_ELEMENT_BACKGROUND || e->background != nullptr)) write(*e);
  }
}

// --- Reading -----------------------------------------------------------------

// Typed reads that remember the first failure.
struct Reader {
  IBuffer* buffer;
  bool ok = true;
  bool refused = false;  // a size that cannot fit, already reported
  double Number(int32_t type) {
    RValue v = RValue_MakeReal(0);
    if (ok && buffer->Read(type, &v) != 0) ok = false;
    const double value = v.IsNumber() ? RValue_AsReal(&v) : 0;
    RValue_FreeToUndefined(&v);
    return ok ? value : 0;
  }
  int32_t S32() { return int32_t(Number(buffer_s32)); }
  uint32_t U32() { return uint32_t(int64_t(Number(buffer_u32))); }
  float F32() { return float(Number(buffer_f32)); }
  bool Flag() { return Number(buffer_s32) > 0.5; }
  std::string Text() {
    if (!ok) return "";
    char* text = buffer->ReadString();
    if (text == nullptr) ok = false;
    std::string out = text != nullptr ? text : "";
    MEM_FREE(text);
    return out;
  }
  int32_t Remaining() const { return buffer->m_Size - buffer->m_Position; }
};

void Refuse(const std::string& why) { DebugConsole()->Output("Layer snapshot refused: %s\n", why.c_str()); }

bool ReadSnapshotTilemap(Reader& r, CLayerElement* e) {
  LayerTilemapData& m = e->tilemap;
  m.tileSet = r.S32();
  e->name = r.Text();
  m.x = r.F32(), m.y = r.F32();
  m.width = r.S32(), m.height = r.S32();
  m.frame = r.F32();
  if (!r.ok) return false;
  const int64_t cells = int64_t(m.width) * int64_t(m.height);
  if (m.width < 0 || m.height < 0 || cells > TILEMAP_MAX_CELLS || cells * 4 > r.Remaining()) {
    Refuse("a tilemap of " + std::to_string(m.width) + " x " + std::to_string(m.height) + " cells does not fit");
    r.ok = false;
    r.refused = true;
    return false;
  }
  m.cells.assign(size_t(cells), 0);
  for (uint32_t& word : m.cells) word = r.U32();
  m.mask = r.U32();
  return r.ok;
}

void ReadSnapshotBackground(Reader& r, LayerBackgroundData& b) {
  b.visible = r.Flag(), b.foreground = r.Flag(), b.sprite = r.S32(), b.htiled = r.Flag(), b.vtiled = r.Flag();
  b.xscale = r.F32(), b.yscale = r.F32(), b.stretch = r.Flag(), b.blend = r.S32(), b.alpha = r.F32();
  b.imageIndex = r.F32(), b.imageSpeed = r.F32(), b.speedType = r.S32();
}

struct ReadLayer {
  CLayer fields;
  std::vector<std::unique_ptr<CLayerElement>> elements;  // in the order read
};

std::unique_ptr<CLayerElement> NewElement(int32_t kind) {
  return std::unique_ptr<CLayerElement>(Layer_NewElement(kind));
}

// Reads one group: a count, then `read` for each element until one fails.
template <typename Read>
bool ReadGroup(Reader& r, ReadLayer& out, int32_t kind, Read&& read) {
  const int32_t count = r.S32();
  if (!r.ok || count < 0 || count > r.Remaining()) return r.ok = false;
  for (int32_t i = 0; i < count; ++i) {
    std::unique_ptr<CLayerElement> e = NewElement(kind);
    read(e.get());
    if (!r.ok) return false;
    out.elements.push_back(std::move(e));
  }
  return true;
}

bool ReadSnapshot(Reader& r, ReadLayer& out) {
  CLayer& l = out.fields;
  l.id = r.S32();
  l.name = r.Text();
  l.depth = r.S32();
  l.x = r.F32(), l.y = r.F32(), l.hspeed = r.F32(), l.vspeed = r.F32();
  l.visible = r.Flag();
  l.dynamic = r.Flag();
  l.beginScript = r.S32(), l.endScript = r.S32(), l.shader = r.S32();
  if (!r.ok) return false;
  return ReadGroup(r, out, LAYER_ELEMENT_BACKGROUND,
                   [&](CLayerElement* e) {
                     e->background = std::make_unique<LayerBackgroundData>();
                     ReadSnapshotBackground(r, *e->background);
                   }) &&
         ReadGroup(r, out, LAYER_ELEMENT_TILEMAP, [&](CLayerElement* e) { ReadSnapshotTilemap(r, e); }) &&
         ReadGroup(r, out, LAYER_ELEMENT_SPRITE,
                   [&](CLayerElement* e) {
                     LayerSpriteData& s = e->sprite;
                     s.sprite = r.S32(), s.imageSpeed = r.F32(), s.speedType = r.S32();
                     s.xscale = r.F32(), s.yscale = r.F32(), s.angle = r.F32();
                     s.blend = r.S32(), s.alpha = r.F32(), s.x = r.F32(), s.y = r.F32();
                   }) &&
         ReadGroup(r, out, LAYER_ELEMENT_TILE, [&](CLayerElement* e) {
           LayerTileData& t = e->tile;
           t.visible = r.Flag(), t.sprite = r.S32(), t.x = r.F32(), t.y = r.F32();
           t.width = r.S32(), t.height = r.S32(), t.xscale = r.F32(), t.yscale = r.F32(), t.extra = r.F32();
           t.blend = int32_t(r.U32()), t.alpha = r.F32(), t.left = r.S32(), t.top = r.S32();
         });
}

}  // namespace

void Layer_WriteToBuffer(const CLayer* layer, IBuffer* buffer) {
  if (layer == nullptr || buffer == nullptr) return;
  Writer w{buffer};
  w.S32(layer->id), w.Text(layer->name), w.S32(layer->depth);
  w.F32(layer->x), w.F32(layer->y), w.F32(layer->hspeed), w.F32(layer->vspeed);
  w.S32(layer->visible), w.S32(layer->dynamic), w.S32(layer->beginScript), w.S32(layer->endScript);
  w.S32(layer->shader);
  WriteGroup(w, *layer, LAYER_ELEMENT_BACKGROUND, [&](const CLayerElement& e) { WriteBackground(w, *e.background); });
  WriteGroup(w, *layer, LAYER_ELEMENT_TILEMAP, [&](const CLayerElement& e) { WriteTilemap(w, e); });
  WriteGroup(w, *layer, LAYER_ELEMENT_SPRITE, [&](const CLayerElement& e) { WriteSprite(w, e.sprite); });
  WriteGroup(w, *layer, LAYER_ELEMENT_TILE, [&](const CLayerElement& e) { WriteTile(w, e.tile); });
}

bool Layer_ReadBackground(LayerBackgroundData* data, IBuffer* buffer) {
  Reader r{buffer};
  ReadSnapshotBackground(r, *data);
  return r.ok;
}

bool Layer_ReadFromBuffer(CRoom* room, IBuffer* buffer) {
  if (buffer == nullptr) return false;
  Reader r{buffer};
  ReadLayer read;
  if (!ReadSnapshot(r, read)) {
    if (!r.refused) Refuse("the buffer ends inside it");
    return false;
  }
  if (room == nullptr) return true;  // read, so the buffer stays in step
  if (Layer_GetFromID(room, read.fields.id) != nullptr) {
    Refuse("layer id " + std::to_string(read.fields.id) + " is already in the room");
    return false;
  }
  auto* layer = new CLayer;
  const CLayer& f = read.fields;
  layer->id = f.id, layer->name = f.name, layer->depth = f.depth;
  layer->x = f.x, layer->y = f.y, layer->hspeed = f.hspeed, layer->vspeed = f.vspeed;
  layer->visible = f.visible, layer->dynamic = f.dynamic;
  layer->beginScript = f.beginScript, layer->endScript = f.endScript, layer->shader = f.shader;
  Layer_NoteScript(f.beginScript);
  Layer_NoteScript(f.endScript);
  Layer_InsertSorted(room, layer);
  const bool running = room == Room_Current();
  for (std::unique_ptr<CLayerElement>& e : read.elements) {
    const bool prepare = running && e->kind != LAYER_ELEMENT_TILE;
    Layer_AddElement(room, layer, e.release(), prepare);
  }
  return true;
}
