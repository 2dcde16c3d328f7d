// Renders the glyphs of a TrueType font with FreeType, for the placeholder
// fonts of the game's container (tools/gameassets).
//
//   vesk_fontraster FONT.ttf POINTS FIRST LAST [--mono]
//
// Prints JSON on standard output: the line height and ascender in pixels and,
// per character code from FIRST to LAST that the face has, its bitmap (one
// coverage byte a pixel, row by row, as hex), its size, the bitmap's left and
// top bearing and the advance, all in pixels at 96 dots per inch. Any failure
// prints a reason on standard error and exits with 1.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Fail(const char* what, const char* detail) {
  std::fprintf(stderr, "fontraster: %s%s\n", what, detail);
  return 1;
}

bool ParseInt(const char* text, long low, long high, long& out) {
  char* end = nullptr;
  out = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && out >= low && out <= high;
}

void PrintGlyph(const FT_GlyphSlot slot, long code, bool first) {
  const FT_Bitmap& b = slot->bitmap;
  std::printf(
      "%s\n  {\"code\": %ld, \"width\": %u, \"height\": %u, \"left\": %d, \"top\": %d, \"advance\": %ld, "
      "\"alpha\": \"",
      first ? "" : ",", code, b.width, b.rows, slot->bitmap_left, slot->bitmap_top, slot->advance.x >> 6);
  for (unsigned y = 0; y < b.rows; ++y) {
    const unsigned char* row = b.buffer + long(y) * b.pitch;
    for (unsigned x = 0; x < b.width; ++x) {
      // Monochrome bitmaps hold one bit a pixel, first pixel in the top bit.
      const unsigned value = b.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x / 8] >> (7 - x % 8)) & 1) * 255u : row[x];
      std::printf("%02x", value);
    }
  }
  std::printf("\"}");
}

}  // namespace

int main(int argc, char** argv) {
  long points = 0, first = 0, last = 0;
  const bool mono = argc == 6 && std::strcmp(argv[5], "--mono") == 0;
  if ((argc != 5 && !mono) || !ParseInt(argv[2], 1, 200, points) || !ParseInt(argv[3], 0, 65535, first) ||
      !ParseInt(argv[4], first, 65535, last))
    return Fail("usage: vesk_fontraster FONT.ttf POINTS FIRST LAST [--mono]", "");

  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return Fail("cannot start FreeType", "");
  if (FT_New_Face(library, argv[1], 0, &face) != 0) return Fail("cannot open the font ", argv[1]);
  if (FT_Set_Char_Size(face, 0, FT_F26Dot6(points * 64), 96, 96) != 0) return Fail("cannot size the font", "");

  std::printf("{\"line_height\": %ld, \"ascender\": %ld, \"glyphs\": [", face->size->metrics.height >> 6,
              face->size->metrics.ascender >> 6);
  bool firstGlyph = true;
  const FT_Int32 flags = FT_LOAD_RENDER | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  for (long code = first; code <= last; ++code) {
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
    if (index == 0 && code != 32) continue;  // not in the face
    if (FT_Load_Glyph(face, index, flags) != 0) continue;
    PrintGlyph(face->glyph, code, firstGlyph);
    firstGlyph = false;
  }
  std::printf("\n]}\n");
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return 0;
}
