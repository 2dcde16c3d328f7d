// TrueType fonts added at run time: the file read from the save area or the
// game's folder, the face opened with FreeType, every character's metrics
// taken at once, and the glyph cache sized for the font.
#include <algorithm>
#include <cstring>

#include "core/diagnostics.h"
#include "core/value.h"
#include "data/save_path.h"
#include "graphics/texture.h"
#include "text/font.h"
#include "glyph_cache.h"
#include "world/room.h"

namespace {

// The largest face the cache takes: a cell (largest advance by line height)
// must fit in the largest texture the device makes. Larger sizes would ask
// FreeType for glyph bitmaps of hundreds of megabytes.
bool FaceFitsCache(FT_Face face) {
  const int64_t limit = std::min<int64_t>(GR_Texture_MaxSize(), 16384) - 4;
  return FT_Ceil(face->size->metrics.max_advance) <= limit && FT_Ceil(face->size->metrics.height) <= limit;
}

}  // namespace

int32_t& Font_DynamicTextureSize() { return Global_State().fontTexturePageSize; }

CFontKD::CFontKD(const char* fileName, int32_t size_, bool bold_, bool italic_, int32_t first_, int32_t last_) {
  NoteChange();
  fontName = fileName != nullptr ? fileName : "";
  size = size_;
  bold = bold_;
  italic = italic_;
  first = std::max(first_, 0);
  last = std::min(last_, 255);
  charset = 0;
  antialias = Font_AddAntialias() ? 3 : 0;
  LoadFreeType(fontName.c_str());
  if (ownTexture < 0) CreateTexture();
}

bool CFontKD::LoadFreeType(const char* fileName) {
  // 1. The file: the save area's copy first, then the game's own.
  size_t length = 0;
  uint8_t* bytes = nullptr;
  if (LoadSave_SaveFileExists(fileName)) bytes = LoadSave_ReadSaveFile(fileName, &length);
  else if (LoadSave_BundleFileExists(fileName)) bytes = LoadSave_ReadBundleFile(fileName, &length);
  if (bytes == nullptr) {
    DebugConsole()->Output("FreeType :: unable to find font file %s\n", fileName);
    return false;
  }
  fileData.assign(bytes, bytes + length);
  MEM_FREE(bytes);

  FT_Library library = Font_FreeTypeLibrary();
  if (library == nullptr) return false;
  // 2-4. The face at the size, with its Unicode map.
  FT_Face face = nullptr;
  if (const FT_Error e = FT_New_Memory_Face(library, fileData.data(), FT_Long(fileData.size()), 0, &face); e != 0) {
    DebugConsole()->Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", unsigned(e), int(e),
                           fileName);
    return false;
  }
  FT_Error e = FT_Set_Char_Size(face, 0, FT_F26Dot6(size) * 64, 96, 96);
  if (e == 0 && (size <= 0 || !FaceFitsCache(face))) e = FT_Err_Invalid_Pixel_Size;
  if (e != 0) {
    DebugConsole()->Output("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", unsigned(e), int(e));
    FT_Done_Face(face);
    return false;
  }
  if ((e = FT_Select_Charmap(face, FT_ENCODING_UNICODE)) != 0) {
    DebugConsole()->Output("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n", unsigned(e),
                           int(e));
    FT_Done_Face(face);
    return false;
  }

  // 5-7. Glyph 0 is the space; then every character of the face in map order.
  FontGlyph space;
  space.code = 32;
  if (FT_Load_Glyph(face, FT_Get_Char_Index(face, 32), FT_LOAD_DEFAULT) == 0)
    space.shift = int16_t(FT_Ceil(face->glyph->metrics.horiAdvance));
  glyphs.clear();
  glyphs.push_back(space);
  const long ascender = face->size->metrics.ascender;
  FT_UInt index = 0;
  for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index)) {
    // Glyph records hold 16-bit codes: characters beyond them cannot be asked for.
    if (c > 0xFFFF) continue;
    FontGlyph g;
    g.code = uint16_t(c);
    g.x = g.y = -1;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) {
      const FT_Glyph_Metrics& m = face->glyph->metrics;
      g.width = int16_t(FT_Ceil(m.width));
      g.height = int16_t(FT_Ceil(m.height + ascender - m.horiBearingY));
      g.shift = int16_t(FT_Ceil(m.horiAdvance));
      g.offset = int16_t(FT_Ceil(m.horiBearingX));
    }
    glyphs.push_back(g);
  }
  // 8-9.
  std::stable_sort(glyphs.begin(), glyphs.end(),
                   [](const FontGlyph& a, const FontGlyph& b) { return a.code < b.code; });
  height = FT_Ceil(face->size->metrics.height);

  // 10. The cache holds about four times the glyphs the font may need, by area.
  int64_t side = std::max(Font_DynamicTextureSize(), 16);
  const int64_t area = int64_t(FT_Ceil(face->size->metrics.max_advance) + 4) * (height + 4);
  int64_t wanted = int64_t(glyphs.size());
  if (last > first && last - first + 1 < wanted) wanted = last - first + 1;
  while (side > 16 && side * side / area > 4 * wanted) side /= 2;
  cache = std::make_unique<CGlyphCache>();
  if (!cache->Init(int32_t(side), int32_t(side), face, int32_t(wanted))) {
    cache.reset();
    glyphs.clear();
    return false;
  }
  // 11.
  glyphCells.assign(glyphs.size(), -1);
  ownTexture = cache->textureSlot;
  border = 0;
  return true;
}
