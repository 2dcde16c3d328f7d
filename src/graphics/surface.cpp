// The surface table: creation, resizing and freeing, the size queries, the
// drawing of surfaces through the textured quads and the copy into bitmaps.
#include "graphics/texture.h"

#include <algorithm>
#include <map>

#include "core/diagnostics.h"
#include "graphics/draw.h"
#include "graphics/pipeline.h"

namespace {

constexpr float kDegreesToRadians = 0.01745329f;

struct SurfaceTable {
  std::map<int32_t, SurfaceRecord> records;  // by id
  int32_t nextId = 0;
  bool depthEnabled = true;
};
SurfaceTable g_surfaces;
GR_AppSurfaceState g_app;

SurfaceRecord* FindRecord(int32_t id) {
  auto it = g_surfaces.records.find(id);
  return it != g_surfaces.records.end() ? &it->second : nullptr;
}

int32_t TakeId() {
  while (g_surfaces.records.count(g_surfaces.nextId) != 0) ++g_surfaces.nextId;
  return g_surfaces.nextId++;
}

void Forget(int32_t id) {
  g_surfaces.records.erase(id);
  if (GR_IsAppSurface(id)) g_app.width = g_app.height = 1;
}

// A render-target slot of the size, or -1 (and no slot left behind).
int32_t MakeTexture(int32_t width, int32_t height, int32_t format) {
  const int32_t slot = GR_Texture_CreateEmpty(width, height, true, g_surfaces.depthEnabled, format);
  if (GR_Texture_GetD3D(slot) != nullptr) return slot;
  GR_Texture_Free(slot);
  return -1;
}

int32_t CreateWith(int32_t width, int32_t height, int32_t id, int32_t format) {
  if (id < 0) {
    id = TakeId();
    g_surfaces.records[id] = SurfaceRecord{id, -1, 0, 0};
  } else if (FindRecord(id) == nullptr) {
    return -1;
  }
  const int32_t slot = MakeTexture(width, height, format);
  if (slot < 0) {
    Forget(id);
    return -1;
  }
  SurfaceRecord& record = *FindRecord(id);
  record.texture = slot;
  record.width = width;
  record.height = height;
  if (GR_IsAppSurface(id)) {
    g_app.width = width;
    g_app.height = height;
  }
  return id;
}

bool BoundAnywhere(int32_t id) {
  for (int32_t slot = 0; slot < 4; ++slot)
    if (GR_Surface_CurrentTarget(slot) == id) return true;
  return false;
}

// Frees the surface's texture; a surface that is a current target is first
// taken off the stack.
bool Release(int32_t id) {
  SurfaceRecord* record = FindRecord(id);
  if (record == nullptr) return false;
  if (BoundAnywhere(id)) GR_Surface_ResetTarget();
  GR_Texture_Free(record->texture);
  record->texture = -1;
  return true;
}

}  // namespace

GR_AppSurfaceState& GR_AppSurface() { return g_app; }
void GR_AppSurface_Reset(int32_t width, int32_t height) {
  g_app = GR_AppSurfaceState{};
  g_app.width = g_app.requestedWidth = width;
  g_app.height = g_app.requestedHeight = height;
}
bool GR_IsAppSurface(int32_t id) { return g_app.id >= 0 && id == g_app.id; }

const SurfaceRecord* GR_Surface_Find(int32_t id) { return FindRecord(id); }
int32_t GR_Surface_Count() { return int32_t(g_surfaces.records.size()); }

const SurfaceRecord* graphics_detail::SurfaceAtOrAfter(int32_t id) {
  auto it = g_surfaces.records.lower_bound(id);
  return it != g_surfaces.records.end() ? &it->second : nullptr;
}

int32_t GR_Surface_Create(int32_t width, int32_t height, int32_t id) {
  return CreateWith(width, height, id, GR_FORMAT_A8R8G8B8);
}

int32_t GR_Surface_CreateSpecial(int32_t width, int32_t height, int32_t id, int32_t format) {
  return CreateWith(width, height, id, format);
}

bool GR_Surface_Resize(int32_t id, int32_t width, int32_t height) {
  GR_Batch_Flush();
  if (!Release(id)) return false;
  SurfaceRecord& record = *FindRecord(id);
  record.width = record.height = 0;
  if (GR_IsAppSurface(id)) g_app.width = g_app.height = 1;
  return GR_Surface_Create(width, height, id) == id;
}

void GR_Surface_Free(int32_t id, bool force) {
  if (GR_IsAppSurface(id) && !force) return;
  if (FindRecord(id) == nullptr) return;
  GR_Batch_Flush();
  Release(id);
  g_surfaces.records.erase(id);
}

void GR_Surface_FreeAll() {
  while (!g_surfaces.records.empty()) {
    const int32_t id = g_surfaces.records.begin()->first;
    Release(id);
    g_surfaces.records.erase(id);
  }
  GR_SpareTargets_Release();  // all render targets go, those kept for reuse too
  g_app.id = GR_NO_APP_SURFACE;
}

void GR_Surfaces_Start() {
  g_surfaces.records.clear();
  g_surfaces.nextId = 0;
  g_app.id = GR_NO_APP_SURFACE;
  GR_SurfaceStack_Reset();
}

bool GR_Surface_Exists(int32_t id) { return FindRecord(id) != nullptr; }

int32_t GR_Surface_GetWidth(int32_t id) {
  if (GR_IsAppSurface(id)) return g_app.width;
  const SurfaceRecord* record = FindRecord(id);
  return record != nullptr ? record->width : -1;
}

int32_t GR_Surface_GetHeight(int32_t id) {
  if (GR_IsAppSurface(id)) return g_app.height;
  const SurfaceRecord* record = FindRecord(id);
  return record != nullptr ? record->height : -1;
}

int32_t GR_Surface_GetTexture(int32_t id) {
  const SurfaceRecord* record = FindRecord(id);
  return record != nullptr ? record->texture : -1;
}

void GR_Surface_SetDepthEnabled(bool on) { g_surfaces.depthEnabled = on; }
bool GR_Surface_DepthEnabled() { return g_surfaces.depthEnabled; }

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

bool GR_Surface_Draw(int32_t id, float x, float y) {
  const SurfaceRecord* record = FindRecord(id);
  return record != nullptr && GR_Texture_Draw(record->texture, x, y);
}

bool GR_Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                        float alpha) {
  const SurfaceRecord* record = FindRecord(id);
  return record != nullptr &&
         GR_Texture_DrawExt(record->texture, 0, 0, x, y, xscale, yscale, angle * kDegreesToRadians, colour, alpha);
}

bool GR_Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha) {
  const SurfaceRecord* record = FindRecord(id);
  if (record == nullptr || width <= 0 || height <= 0 || record->width <= 0 || record->height <= 0) return false;
  return GR_Texture_DrawExt(record->texture, 0, 0, x, y, width / float(record->width), height / float(record->height),
                            0, colour, alpha);
}

bool GR_Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, uint32_t colour, float alpha) {
  const SurfaceRecord* record = FindRecord(id);
  if (record == nullptr) {
    Error_Report("Trying to use non-existing surface.", false);
    return false;
  }
  return GR_Texture_DrawPart(record->texture, left, top, width, height, x, y, xscale, yscale, 0, colour, alpha);
}

bool GR_Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, const uint32_t colours[4], float alpha) {
  const SurfaceRecord* record = FindRecord(id);
  return record != nullptr && GR_Texture_DrawGeneral(record->texture, left, top, width, height, x, y, xscale, yscale,
                                                     angle * kDegreesToRadians, colours, alpha);
}

bool GR_Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool tileX, bool tileY,
                          float regionLeft, float regionTop, float regionWidth, float regionHeight, uint32_t colour,
                          float alpha) {
  const SurfaceRecord* record = FindRecord(id);
  return record != nullptr && GR_Texture_DrawTiled(record->texture, 0, 0, x, y, xscale, yscale, tileX, tileY,
                                                   regionLeft, regionTop, regionWidth, regionHeight, colour, alpha);
}

// ---------------------------------------------------------------------------
// Copy into a bitmap
// ---------------------------------------------------------------------------

std::unique_ptr<CBitmap32> GR_Surface_CopyToBitmap(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height) {
  const SurfaceRecord* record = FindRecord(id);
  TextureD3D* texture = record != nullptr ? GR_Texture_GetD3D(record->texture) : nullptr;
  if (GR_D3D_Device() == nullptr || texture == nullptr || width < 1 || height < 1) return nullptr;
  GR_Batch_Flush();
  auto bitmap = std::make_unique<CBitmap32>(width, height, 0u);
  if (x >= 0 && y >= 0 && x + width <= texture->width && y + height <= texture->height) {
    std::unique_ptr<uint32_t[]> pixels = GR_Texture_ReadPixels(texture, x, y, width, height);
    if (pixels == nullptr) return nullptr;
    std::copy(pixels.get(), pixels.get() + size_t(width) * height, bitmap->pixels.begin());
    return bitmap;
  }
  DebugConsole()->Output("Trying to grab data from outside surface bounds: x = %d, y = %d, w = %d, h = %d\n", x, y,
                         width, height);
  const int32_t left = std::max(x, 0), top = std::max(y, 0);
  const int32_t right = std::min(x + width, texture->width), bottom = std::min(y + height, texture->height);
  if (right <= left || bottom <= top) return bitmap;
  const int32_t w = right - left, h = bottom - top;
  std::unique_ptr<uint32_t[]> pixels = GR_Texture_ReadPixels(texture, left, top, w, h);
  if (pixels == nullptr) return bitmap;
  for (int32_t row = 0; row < h; ++row)
    std::copy(pixels.get() + size_t(row) * w, pixels.get() + size_t(row + 1) * w,
              bitmap->pixels.begin() + ptrdiff_t(size_t(top - y + row) * width + size_t(left - x)));
  return bitmap;
}
