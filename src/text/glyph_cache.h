// The glyph cache of a TrueType font: one texture cut into cells, each
// holding one rendered glyph; a glyph enters on first use and leaves when its
// cell is the least recently used one and another glyph needs it.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <vector>

#include "text/font.h"

struct TextureD3D;

struct GlyphCacheCell {
  int32_t next = -1;      // towards less recently used
  int32_t previous = -1;  // towards more recently used
  int32_t glyph = -1;     // index in the font's glyphs, -1 none
  int32_t x = 0, y = 0;   // top-left pixel in the texture
  int64_t lastUsed = 0;   // frame number of the last use
};

class CGlyphCache {
 public:
  CGlyphCache() = default;
  ~CGlyphCache() { Clear(); }
  CGlyphCache(const CGlyphCache&) = delete;
  CGlyphCache& operator=(const CGlyphCache&) = delete;

  // A blank width x height texture cut into at most maxCells cells (at least
  // one) of the face's largest advance by its line height. The cache owns the
  // face from here on. False when no texture could be made.
  bool Init(int32_t width, int32_t height, FT_Face face, int32_t maxCells);
  // Renders glyph `glyph` of `glyphs` into the least recently used cell and
  // returns that cell; the glyph the cell held loses its place.
  int32_t Acquire(std::vector<FontGlyph>& glyphs, int32_t glyph, int64_t frame, bool antialiased);
  // A use of the cell's glyph: it becomes the most recently used.
  void Touch(int32_t cell, int64_t frame) {
    MoveToFront(cell);
    cells[size_t(cell)].lastUsed = frame;
  }
  // Frees the texture and the face.
  void Clear();

  int32_t mostRecent = -1, leastRecent = -1;
  TextureD3D* texture = nullptr;
  int32_t textureSlot = -1;
  std::vector<GlyphCacheCell> cells;
  FT_Face face = nullptr;
  int32_t cellWidth = 0, cellHeight = 0;
  int32_t textureWidth = 0, textureHeight = 0;
  int32_t gapX = 2, gapY = 2;
  int32_t uploads = 0;  // cells rendered so far (tests and benchmarks read it)

 private:
  void MoveToFront(int32_t cell);
  void ClearCell(const GlyphCacheCell& cell);
  void CopyBitmap(const GlyphCacheCell& cell, const FT_Bitmap& bitmap, int32_t top);
};

// Values in 26.6 fixed point to whole pixels, rounded up.
inline int32_t FT_Ceil(long v) { return int32_t((v + 63) >> 6); }
// The program's one FreeType library, started on first use; null (after
// "Error while initialising FreeType %d") when it cannot start.
FT_Library Font_FreeTypeLibrary();
