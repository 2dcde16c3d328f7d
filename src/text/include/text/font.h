// Fonts: numbered resources that map characters to glyphs. Four kinds share
// the one record CFontKD:
//   - fonts of the game file ("FONT"), whose glyphs are rectangles of a
//     texture-page entry;
//   - TrueType fonts added at run time from a font file, rendered glyph by
//     glyph with FreeType into a texture kept as a least-recently-used cache
//     (CGlyphCache);
//   - fonts made from the frames of a sprite, one frame a character;
//   - the built-in font text drawing falls back to when no font is selected.
// Drawing strings is text/text.h; the font builtins call the table here.
// Main thread only.
#pragma once

#include <string_view>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/program.h"

struct TexturePageEntry;

// One glyph: its rectangle in the font's image (x, y -1 while a TrueType
// glyph is not in the cache), its advance (shift) and the rectangle's offset
// from the pen. For a sprite font `width` is the sprite frame.
struct FontGlyph {
  uint16_t code = 0;
  int16_t x = 0, y = 0, width = 0, height = 0;
  int16_t shift = 0, offset = 0;
  uint16_t kerningCount = 0;  // kerning pairs are read but never applied
};

class CGlyphCache;

class CFontKD {
 public:
  CFontKD();  // empty
  // A TrueType font from a file in the save area or the game's folder; a file
  // that cannot be used leaves a font without glyphs (with a message).
  CFontKD(const char* fileName, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
  // A font from the frames of a sprite: character j of the UTF-8 text is frame
  // j. A sprite that does not exist leaves the font empty.
  CFontKD(int32_t sprite, const char* characters, bool proportional, int32_t separation);
  // The built-in font (glyph sheet of its own, border 0.5).
  static std::unique_ptr<CFontKD> MakeBuiltIn();
  ~CFontKD();
  CFontKD(const CFontKD&) = delete;
  CFontKD& operator=(const CFontKD&) = delete;

  // Restores the defaults and frees what the font holds.
  void Clear();
  // Fills the font from a "FONT" entry at a file offset (throws ContainerError
  // on data that does not fit the file).
  void LoadFromChunk(const Container& file, uint32_t entry);

  // The glyph of a character: exact, else U+25AF when the font has it, else
  // null. TrueType glyphs are brought into the cache here.
  const FontGlyph* GetGlyph(uint32_t c);
  // The same glyph for measuring: the cache is left alone, so a TrueType
  // glyph may not be in it yet (x, y -1).
  const FontGlyph* Metrics(uint32_t c) const {
    const int32_t i = FindGlyph(c);
    return i >= 0 ? &glyphs[size_t(i)] : MissingMetrics(c);
  }
  // The most any glyph reaches from the pen (|offset| + |width| + |height|),
  // and whether no glyph moves the pen back.
  int32_t WidestReach() const {
    RefreshTables();
    return widestReach_;
  }
  bool ShiftsForward() const {
    RefreshTables();
    return shiftsForward_;
  }
  int32_t GetShift(uint32_t c);  // the glyph's shift, 0 without a glyph
  // Sum of the shifts of a line's characters.
  int32_t StringWidth(const char32_t* line);
  int32_t GetHeight() const { return height; }
  bool IsSpriteFont() const { return sprite >= 0; }
  bool IsTrueType() const { return cache != nullptr; }
  // The texture-page entry of the font's image, or null (then ownTexture).
  const TexturePageEntry* PageEntry() const;
  // Counts, for the whole process, the fonts made and destroyed and every
  // font cleared (as a load from the game file first does): a font at the
  // same place whose glyph table lies where it did, as long, with no change
  // counted since, holds the same glyphs (but for a TrueType font's cache).
  static uint64_t Changes();

  void CreateTexture();
  void FreeTexture();

  // --- Fields ------------------------------------------------------------
  std::string fontName;  // typeface, file name or "debug"; empty for sprite fonts
  int32_t size = 12;
  bool bold = false, italic = false;
  int32_t charset = 0, antialias = 0;
  int32_t first = 32, last = 128;
  int32_t sprite = -1;
  int32_t textureWidth = 0, textureHeight = 0;
  int32_t height = 0;
  int32_t ownTexture = -1;                     // texture id, -1 none
  uint32_t pageEntryOffset = 0;                // file offset of a "TPAG" entry, 0 none
  std::unique_ptr<TexturePageEntry> ownEntry;  // the built-in font's entry
  std::vector<FontGlyph> glyphs;               // sorted by character code
  float xScale = 1, yScale = 1;
  float border = 0;
  std::vector<uint8_t> fileData;  // the TrueType file
  std::unique_ptr<CGlyphCache> cache;
  std::vector<int32_t> glyphCells;  // TrueType: per glyph the cell last given to it, -1

 private:
  bool LoadFreeType(const char* fileName);
  // Index in glyphs, -1.
  int32_t FindGlyph(uint32_t c) const {
    if (c < kAsciiCount) {
      RefreshTables();
      return asciiIndex_[c];
    }
    return SearchGlyph(c);
  }
  int32_t SearchGlyph(uint32_t c) const;  // the same, by binary search
  static void NoteChange();
  const FontGlyph* MissingMetrics(uint32_t c) const;  // the box's, for no glyph of c
  void RefreshTables() const {
    if (tablesFor_ != glyphs.data() || tablesCount_ != glyphs.size()) MakeTables();
  }
  void MakeTables() const;

  // What is read from the glyph table at `tablesFor_` of `tablesCount_`
  // glyphs: the one-byte characters' glyph indexes (-1 none), so a long
  // text's measuring and drawing find most glyphs in one step, and the
  // glyphs' widest reach. Glyphs are only added, which moves or resizes the
  // table and so remakes these, or cleared by Clear(), which forgets them.
  static constexpr uint32_t kAsciiCount = 128;
  mutable int32_t asciiIndex_[kAsciiCount] = {};
  mutable int32_t widestReach_ = 0;
  mutable bool shiftsForward_ = true;
  mutable const FontGlyph* tablesFor_ = nullptr;
  mutable size_t tablesCount_ = size_t(-1);
};

// --- The font table ----------------------------------------------------------

// Empties the table (start of a full load; shut-down).
void Font_Init();
// Reads the "FONT" chunk into the table; throws ContainerError on data that
// does not fit the file (the table is then empty).
void Font_Load(const ChunkView& body);
int32_t Font_GetCount();
bool Font_Exists(int32_t index);
CFontKD* Font_Get(int32_t index);  // null for an invalid index
// The texture handle of a font's image (font_get_texture): its page entry,
// else its own texture, -1 for neither (sprite fonts); false for no font.
bool Font_TextureHandle(int32_t index, int32_t* handle);
const char* Font_GetName(int32_t index);  // "<undefined>" for an invalid index
int32_t Font_Find(const char* name);
int32_t Font_Find(std::string_view name);  // first valid exact match, -1

// Additions return the new index, named "__newfont<index>".
int32_t Font_Add(const char* fileName, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation);
int32_t Font_AddSpriteExt(int32_t sprite, const char* characters, bool proportional, int32_t separation);
// Put a new sprite font into an existing slot (an empty slot inside the table
// too); false for an index outside the table.
bool Font_ReplaceSprite(int32_t font, int32_t sprite, int32_t first, bool proportional, int32_t separation);
bool Font_ReplaceSpriteExt(int32_t font, int32_t sprite, const char* characters, bool proportional, int32_t separation);
bool Font_Delete(int32_t index);

void Font_InitTextures();
void Font_FreeTextures();
void Font_Shutdown();

// The switches of the font builtins: anti-aliasing of fonts added later (on
// at start) and the glyph cache's starting texture size (1024 at start).
bool& Font_AddAntialias();
int32_t& Font_DynamicTextureSize();
