#include "glyph_cache.h"

#include <algorithm>

#include "core/diagnostics.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"

namespace {
constexpr uint32_t kBlank = 0x00FFFFFFu;  // white, alpha 0
}

FT_Library Font_FreeTypeLibrary() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    if (const FT_Error e = FT_Init_FreeType(&made); e != 0) {
      DebugConsole()->Output("Error while initialising FreeType %d\n", int(e));
      return FT_Library(nullptr);
    }
    return made;
  }();
  return library;
}

bool CGlyphCache::Init(int32_t width, int32_t height, FT_Face face_, int32_t maxCells) {
  Clear();
  face = face_;
  gapX = gapY = 2;
  cellWidth = std::max(1, FT_Ceil(face->size->metrics.max_advance));
  cellHeight = std::max(1, FT_Ceil(face->size->metrics.height));
  // A cell never reaches past the texture (a face larger than the texture is
  // refused before this).
  cellWidth = std::min(cellWidth, width - 4);
  cellHeight = std::min(cellHeight, height - 4);
  const int32_t rows = (height - 4) / (cellHeight + gapY), columns = (width - 4) / (cellWidth + gapX);
  const int32_t count = std::max(1, std::min(rows * columns, maxCells));
  texture = GR_Texture_Create(width, height, false, GR_FORMAT_A8R8G8B8);
  if (texture == nullptr) return false;
  textureWidth = texture->width;
  textureHeight = texture->height;
  std::fill(texture->memory.begin(), texture->memory.end(), kBlank);
  GR_Texture_UploadRegion(texture, 0, 0, textureWidth, textureHeight);
  textureSlot = GR_Texture_AddD3D(texture, textureWidth, textureHeight);
  // The first cell made is the most recently used end.
  cells.assign(size_t(count), GlyphCacheCell{});
  int32_t x = 2, y = 2;
  for (int32_t i = 0; i < count; ++i) {
    GlyphCacheCell& cell = cells[size_t(i)];
    cell.x = x, cell.y = y;
    cell.previous = i - 1;
    cell.next = i + 1 < count ? i + 1 : -1;
    x += cellWidth + gapX;
    if (x > textureWidth - cellWidth) x = 2, y += cellHeight + gapY;
  }
  mostRecent = 0;
  leastRecent = count - 1;
  return true;
}

void CGlyphCache::Clear() {
  if (textureSlot >= 0) GR_Texture_Free(textureSlot);
  else if (texture != nullptr) GR_Texture_Destroy(texture);
  texture = nullptr;
  textureSlot = -1;
  cells.clear();
  mostRecent = leastRecent = -1;
  if (face != nullptr) FT_Done_Face(face);
  face = nullptr;
}

void CGlyphCache::MoveToFront(int32_t i) {
  if (i == mostRecent) return;
  GlyphCacheCell& cell = cells[size_t(i)];
  if (cell.previous >= 0) cells[size_t(cell.previous)].next = cell.next;
  if (cell.next >= 0) cells[size_t(cell.next)].previous = cell.previous;
  if (leastRecent == i) leastRecent = cell.previous;
  cell.previous = -1;
  cell.next = mostRecent;
  cells[size_t(mostRecent)].previous = i;
  mostRecent = i;
}

void CGlyphCache::ClearCell(const GlyphCacheCell& cell) {
  const int32_t right = std::min(cell.x + cellWidth, textureWidth);
  const int32_t bottom = std::min(cell.y + cellHeight, textureHeight);
  for (int32_t row = cell.y; row < bottom; ++row) {
    uint32_t* line = &texture->memory[size_t(row) * size_t(textureWidth)];
    std::fill(line + cell.x, line + right, kBlank);
  }
}

void CGlyphCache::CopyBitmap(const GlyphCacheCell& cell, const FT_Bitmap& bitmap, int32_t top) {
  const int32_t rows = std::min<int32_t>(int32_t(bitmap.rows), cellHeight - top);
  const int32_t width = std::min<int32_t>(int32_t(bitmap.width), cellWidth);
  for (int32_t j = 0; j < rows; ++j) {
    const uint8_t* in = bitmap.buffer + long(j) * bitmap.pitch;
    uint32_t* out = &texture->memory[size_t(cell.y + top + j) * size_t(textureWidth) + size_t(cell.x)];
    for (int32_t i = 0; i < width; ++i) {
      uint32_t alpha;
      switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_MONO: alpha = (in[i >> 3] >> (7 - (i & 7))) & 1 ? 255 : 0; break;
        case FT_PIXEL_MODE_GRAY2: alpha = uint32_t((in[i >> 2] >> (6 - 2 * (i & 3))) & 3) * 63; break;
        case FT_PIXEL_MODE_GRAY4: alpha = uint32_t((in[i >> 1] >> (4 - 4 * (i & 1))) & 15) * 7; break;
        case FT_PIXEL_MODE_GRAY:
        case FT_PIXEL_MODE_LCD:
        case FT_PIXEL_MODE_LCD_V: alpha = in[i]; break;
        default: return;  // other modes leave the cell clear
      }
      out[i] = alpha << 24 | 0xFFFFFFu;
    }
  }
}

int32_t CGlyphCache::Acquire(std::vector<FontGlyph>& glyphs, int32_t glyph, int64_t frame, bool antialiased) {
  const int32_t i = leastRecent;
  MoveToFront(i);
  GlyphCacheCell& cell = cells[size_t(i)];
  if (cell.glyph >= 0) {
    // Quads queued this frame may still read the old glyph's pixels.
    if (cell.lastUsed == frame) GR_Batch_Flush();
    glyphs[size_t(cell.glyph)].x = glyphs[size_t(cell.glyph)].y = -1;
  }
  cell.glyph = glyph;
  FontGlyph& g = glyphs[size_t(glyph)];
  g.x = int16_t(cell.x);
  g.y = int16_t(cell.y);
  ClearCell(cell);
  const FT_UInt index = FT_Get_Char_Index(face, g.code);
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 &&
      FT_Render_Glyph(face->glyph, antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
    const int32_t top = std::max(0, FT_Ceil(face->size->metrics.ascender - face->glyph->metrics.horiBearingY));
    CopyBitmap(cell, face->glyph->bitmap, top);
  }
  ++uploads;
  // Queued quads read this cell only when it served this frame, and then the
  // batch was drawn above.
  GR_Texture_UploadRegion(texture, cell.x, cell.y, cellWidth, cellHeight, false);
  return i;
}
