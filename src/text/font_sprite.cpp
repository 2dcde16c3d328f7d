// Fonts made from the frames of a sprite, and the built-in font.
#include <algorithm>

#include "assets/sprite.h"
#include "graphics/draw.h"
#include "graphics/texture.h"
#include "stdlib/utf8.h"
#include "text/font.h"
#include "glyph_cache.h"

namespace {

#include "builtin_font_sheet.inc"

// Left and right edges of frame j's visible part: its page entry's target
// rectangle when the frame lies on a page, else the columns of its bitmap
// that hold a pixel with alpha; the whole width when neither tells.
void FrameBounds(const CSprite& s, int32_t j, int32_t* left, int32_t* right) {
  *left = 0, *right = s.width;
  const TexturePageEntry* entry = nullptr;
  if (s.kind == SPRITE_KIND_BITMAP) {
    if (s.ownsPageEntries && size_t(j) < s.ownPageEntries.size()) entry = &s.ownPageEntries[size_t(j)];
    else if (s.bitmaps.empty() && size_t(j) < s.pageEntries.size())
      entry = GR_PageEntry_AtOffset(s.pageEntries[size_t(j)]);
  }
  if (entry != nullptr) {
    *left = entry->targetX, *right = entry->targetX + entry->targetWidth;
    return;
  }
  if (size_t(j) >= s.bitmaps.size() || !s.bitmaps[size_t(j)].valid) return;
  const CBitmap32& b = s.bitmaps[size_t(j)];
  int32_t lo = b.width, hi = -1;
  for (int32_t y = 0; y < b.height; ++y)
    for (int32_t x = 0; x < b.width; ++x)
      if (b.pixels[size_t(y) * size_t(b.width) + size_t(x)] >> 24 != 0) lo = std::min(lo, x), hi = std::max(hi, x);
  if (hi >= lo) *left = lo, *right = hi + 1;
}

}  // namespace

CFontKD::CFontKD(int32_t spriteIndex, const char* characters, bool proportional, int32_t separation) {
  NoteChange();
  const CSprite* s = Sprite_Get(spriteIndex);
  if (s == nullptr) return;
  sprite = spriteIndex;
  // 1. The characters, at most one per frame, with a space when there is none.
  std::vector<uint32_t> codes;
  for (const char* p = characters != nullptr ? characters : ""; *p != 0 && int32_t(codes.size()) < s->numFrames;)
    codes.push_back(UTF8_DecodeChar(&p));
  const bool hasSpace = std::find(codes.begin(), codes.end(), 32u) != codes.end();
  // 2. Glyph j is frame j.
  int16_t widest = 0;
  for (size_t j = 0; j < codes.size(); ++j) {
    FontGlyph g;
    g.code = uint16_t(codes[j]);
    g.width = int16_t(j);
    g.height = int16_t(s->height);
    int32_t left = 0, right = s->width;
    if (proportional && int32_t(j) < s->numFrames) FrameBounds(*s, int32_t(j), &left, &right);
    g.shift = int16_t(separation + right - left);
    g.offset = int16_t(-left);
    widest = std::max(widest, g.shift);
    glyphs.push_back(g);
  }
  // 3. The appended space is as wide as the widest glyph.
  if (!hasSpace) {
    FontGlyph space;
    space.code = 32;
    space.width = int16_t(codes.size());
    space.height = int16_t(s->height);
    space.shift = widest;
    glyphs.push_back(space);
  }
  // 4.
  height = s->height;
  std::stable_sort(glyphs.begin(), glyphs.end(),
                   [](const FontGlyph& a, const FontGlyph& b) { return a.code < b.code; });
  first = glyphs.empty() ? 32 : glyphs.front().code;
  last = first + int32_t(glyphs.size());
}

std::unique_ptr<CFontKD> CFontKD::MakeBuiltIn() {
  auto font = std::make_unique<CFontKD>();
  font->fontName = "debug";
  font->size = 10;
  font->charset = 0;
  font->antialias = 3;
  font->border = 0.5f;
  font->first = 32;
  font->last = 136;
  for (int32_t c = 32; c <= 136; ++c) {
    const uint8_t* cell = kBuiltInFontCells[c - 32];
    FontGlyph g;
    g.code = uint16_t(c);
    g.x = cell[0], g.y = cell[1], g.width = cell[2], g.height = cell[3];
    g.shift = g.width;
    font->glyphs.push_back(g);
    font->height = std::max<int32_t>(font->height, g.height);
  }
  // The sheet: white pixels whose alpha is the glyph's bit.
  std::vector<uint8_t> coverage(256 * 128);
  for (size_t i = 0; i < coverage.size(); ++i) coverage[i] = (kBuiltInFontSheet[i / 8] >> (7 - i % 8)) & 1 ? 255 : 0;
  font->textureWidth = 256;
  font->textureHeight = 128;
  const int32_t slot = GR_Texture_CreateFromAlpha(256, 128, coverage.data());
  font->ownEntry =
      std::make_unique<TexturePageEntry>(TexturePageEntry{0, 0, 256, 128, 0, 0, 256, 128, 256, 128, int16_t(slot)});
  font->ownTexture = slot;
  return font;
}
