// The font record: glyph lookup, measuring, its texture, the "FONT" reader.
#include "text/font.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "assets/sprite.h"
#include "graphics/pipeline.h"
#include "graphics/draw.h"
#include "graphics/texture.h"
#include "stdlib/utf8.h"
#include "glyph_cache.h"

namespace {
constexpr uint32_t kMissingGlyph = 0x25AF;  // WHITE VERTICAL RECTANGLE
uint64_t g_fontChanges = 0;
}  // namespace

uint64_t CFontKD::Changes() { return g_fontChanges; }
void CFontKD::NoteChange() { ++g_fontChanges; }

CFontKD::CFontKD() { NoteChange(); }

CFontKD::~CFontKD() {
  Clear();
  cache.reset();
}

void CFontKD::Clear() {
  NoteChange();
  fontName.clear();
  xScale = yScale = 1;
  size = 12;
  bold = italic = false;
  first = 32;
  last = 128;
  border = 0;
  sprite = -1;
  fileData.clear();
  fileData.shrink_to_fit();
  glyphs.clear();
  tablesFor_ = nullptr;  // a table filled again may lie where this one did
  glyphCells.clear();
  FreeTexture();
  if (cache != nullptr) cache->Clear();
  height = 0;
}

int32_t CFontKD::SearchGlyph(uint32_t c) const {
  const auto at = std::lower_bound(glyphs.begin(), glyphs.end(), c,
                                   [](const FontGlyph& g, uint32_t code) { return g.code < code; });
  return at != glyphs.end() && at->code == c ? int32_t(at - glyphs.begin()) : -1;
}

void CFontKD::MakeTables() const {
  for (uint32_t c = 0; c < kAsciiCount; ++c) asciiIndex_[c] = SearchGlyph(c);
  widestReach_ = 0;
  shiftsForward_ = true;
  for (const FontGlyph& g : glyphs) {
    widestReach_ =
        std::max(widestReach_, std::abs(int32_t(g.offset)) + std::abs(int32_t(g.width)) + std::abs(int32_t(g.height)));
    if (g.shift < 0) shiftsForward_ = false;
  }
  tablesFor_ = glyphs.data();
  tablesCount_ = glyphs.size();
}

const FontGlyph* CFontKD::MissingMetrics(uint32_t c) const {
  if (c == kMissingGlyph) return nullptr;
  const int32_t i = FindGlyph(kMissingGlyph);
  return i < 0 ? nullptr : &glyphs[size_t(i)];
}

const FontGlyph* CFontKD::GetGlyph(uint32_t c) {
  int32_t i = FindGlyph(c);
  if (i < 0 && c != kMissingGlyph) i = FindGlyph(kMissingGlyph);
  if (i < 0) return nullptr;
  FontGlyph& g = glyphs[size_t(i)];
  if (cache != nullptr && cache->textureSlot >= 0 && size_t(i) < glyphCells.size()) {
    const int64_t frame = GR_FrameNumber();
    if (g.x == -1 && g.y == -1) glyphCells[size_t(i)] = cache->Acquire(glyphs, i, frame, antialias != 0);
    if (glyphCells[size_t(i)] >= 0) cache->Touch(glyphCells[size_t(i)], frame);
  }
  return &g;
}

int32_t CFontKD::GetShift(uint32_t c) {
  // Measuring needs no pixels: the cache is left alone.
  const FontGlyph* g = Metrics(c);
  return g == nullptr ? 0 : g->shift;
}

int32_t CFontKD::StringWidth(const char32_t* line) {
  int32_t width = 0;
  for (; line != nullptr && *line != 0; ++line) width += GetShift(*line);
  return width;
}

const TexturePageEntry* CFontKD::PageEntry() const {
  if (ownEntry != nullptr) return ownEntry.get();
  return pageEntryOffset != 0 ? GR_PageEntry_AtOffset(pageEntryOffset) : nullptr;
}

bool Font_TextureHandle(int32_t index, int32_t* handle) {
  const CFontKD* font = Font_Get(index);
  if (font == nullptr) return false;
  // The built-in font's entry covers its whole texture: the texture stands for it.
  *handle = font->ownEntry != nullptr ? font->ownEntry->texturePage
                                      : GR_Image_Handle(font->pageEntryOffset, font->ownTexture);
  return true;
}

void CFontKD::CreateTexture() {
  FreeTexture();
  if (IsSpriteFont() || fontName.empty() || textureWidth <= 0 || textureHeight <= 0) return;
  std::vector<uint8_t> clear(size_t(textureWidth) * size_t(textureHeight), 0);
  ownTexture = GR_Texture_CreateFromAlpha(textureWidth, textureHeight, clear.data());
}

void CFontKD::FreeTexture() {
  // A TrueType font's texture is its cache's: the cache frees it.
  if (ownTexture >= 0 && (cache == nullptr || cache->textureSlot != ownTexture)) GR_Texture_Free(ownTexture);
  ownTexture = -1;
}

void CFontKD::LoadFromChunk(const Container& file, uint32_t entry) {
  Clear();
  pageEntryOffset = file.U32(uint64_t(entry) + 28);
  size = file.I32(uint64_t(entry) + 8);
  bold = file.U32(uint64_t(entry) + 12) != 0;
  italic = file.U32(uint64_t(entry) + 16) != 0;
  const uint32_t firstWord = file.U32(uint64_t(entry) + 20);
  if ((firstWord >> 16 & 0xFF) != 0) charset = int32_t(firstWord >> 16 & 0xFF);
  if ((firstWord >> 24) != 0) antialias = int32_t(firstWord >> 24) - 1;
  first = int32_t(firstWord & 0xFFFF);
  last = file.I32(uint64_t(entry) + 24);
  if (pageEntryOffset != 0) {
    const TexturePageEntry page = TexturePageEntry_Read(file, pageEntryOffset);
    textureWidth = page.sourceWidth;
    textureHeight = page.sourceHeight;
  }
  xScale = file.F32(uint64_t(entry) + 32);
  yScale = file.F32(uint64_t(entry) + 36);
  const char* typeface = file.String(file.U32(uint64_t(entry) + 4));
  fontName = typeface != nullptr ? typeface : "";
  const uint32_t count = file.U32(uint64_t(entry) + 40);
  file.Require(uint64_t(entry) + 44, uint64_t(count) * 4);
  glyphs.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    // An empty glyph slot is skipped: it never becomes a glyph.
    const uint32_t at = file.U32(uint64_t(entry) + 44 + 4 * uint64_t(i));
    if (at == 0) continue;
    const uint8_t* r = file.Bytes(at, 16);
    auto i16 = [r](int k) { return int16_t(uint16_t(r[k] | r[k + 1] << 8)); };
    FontGlyph g;
    g.code = uint16_t(r[0] | r[1] << 8);
    g.x = i16(2), g.y = i16(4), g.width = i16(6), g.height = i16(8), g.shift = i16(10), g.offset = i16(12);
    g.kerningCount = uint16_t(r[14] | r[15] << 8);
    file.Require(uint64_t(at) + 16, uint64_t(g.kerningCount) * 4);
    glyphs.push_back(g);
    height = std::max<int32_t>(height, g.height);
  }
  // The file keeps them in ascending order; lookups rely on it.
  std::stable_sort(glyphs.begin(), glyphs.end(),
                   [](const FontGlyph& a, const FontGlyph& b) { return a.code < b.code; });
}

// ---------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------

namespace {

struct FontTable {
  std::vector<std::unique_ptr<CFontKD>> fonts;
  std::vector<std::string> names;
  std::vector<bool> named;  // a slot whose name was freed has none
};
FontTable& Table() {
  static FontTable table;
  return table;
}

int32_t Append(std::unique_ptr<CFontKD> font) {
  FontTable& t = Table();
  const int32_t index = int32_t(t.fonts.size());
  t.fonts.push_back(std::move(font));
  t.names.push_back("__newfont" + std::to_string(index));
  t.named.push_back(true);
  return index;
}

// The characters first, first + 1, ... one per frame of the sprite, as UTF-8.
std::string ConsecutiveCharacters(int32_t sprite, int32_t first) {
  std::string text;
  const CSprite* s = Sprite_Get(sprite);
  for (int32_t i = 0; s != nullptr && i < s->numFrames; ++i) {
    char encoded[8];
    char* end = encoded;
    UTF8_EncodeChar(&end, uint32_t(first + i));
    text.append(encoded, end);
  }
  return text;
}

}  // namespace

void Font_Init() {
  FontTable& t = Table();
  t.fonts.clear();
  t.names.clear();
  t.named.clear();
}

void Font_Load(const ChunkView& body) {
  Font_Init();
  const uint32_t count = body.Count(0, 4);
  FontTable loaded;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = body.U32(4 + 4 * uint64_t(i));
    if (at == 0) {
      loaded.fonts.push_back(nullptr);
      loaded.names.emplace_back();
      loaded.named.push_back(false);
      continue;
    }
    auto font = std::make_unique<CFontKD>();
    font->LoadFromChunk(body.Data(), at);
    const char* name = body.Data().String(body.Data().U32(at));
    loaded.fonts.push_back(std::move(font));
    loaded.names.emplace_back(name != nullptr ? name : "");
    loaded.named.push_back(true);
  }
  // Only a chunk read whole replaces the (empty) table.
  Table() = std::move(loaded);
}

int32_t Font_GetCount() { return int32_t(Table().fonts.size()); }

bool Font_Exists(int32_t index) { return Font_Get(index) != nullptr; }

CFontKD* Font_Get(int32_t index) {
  FontTable& t = Table();
  return index >= 0 && size_t(index) < t.fonts.size() ? t.fonts[size_t(index)].get() : nullptr;
}

const char* Font_GetName(int32_t index) {
  if (!Font_Exists(index) || !Table().named[size_t(index)]) return "<undefined>";
  return Table().names[size_t(index)].c_str();
}

int32_t Font_Find(const char* name) { return name != nullptr ? Font_Find(std::string_view(name)) : -1; }

int32_t Font_Find(std::string_view wanted) {
  const FontTable& t = Table();
  for (size_t i = 0; i < t.fonts.size(); ++i)
    if (t.fonts[i] != nullptr && t.named[i] && t.names[i] == wanted) return int32_t(i);
  return -1;
}

int32_t Font_Add(const char* fileName, int32_t size, bool bold, bool italic, int32_t first, int32_t last) {
  return Append(std::make_unique<CFontKD>(fileName, size, bold, italic, first, last));
}

int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation) {
  return Font_AddSpriteExt(sprite, ConsecutiveCharacters(sprite, first).c_str(), proportional, separation);
}

int32_t Font_AddSpriteExt(int32_t sprite, const char* characters, bool proportional, int32_t separation) {
  return Append(std::make_unique<CFontKD>(sprite, characters, proportional, separation));
}

bool Font_ReplaceSprite(int32_t font, int32_t sprite, int32_t first, bool proportional, int32_t separation) {
  return Font_ReplaceSpriteExt(font, sprite, ConsecutiveCharacters(sprite, first).c_str(), proportional, separation);
}

bool Font_ReplaceSpriteExt(int32_t font, int32_t sprite, const char* characters, bool proportional,
                           int32_t separation) {
  FontTable& t = Table();
  if (font < 0 || size_t(font) >= t.fonts.size()) return false;
  t.fonts[size_t(font)] = std::make_unique<CFontKD>(sprite, characters, proportional, separation);
  return true;
}

bool Font_Delete(int32_t index) {
  if (!Font_Exists(index)) return false;
  FontTable& t = Table();
  t.fonts[size_t(index)].reset();
  t.names[size_t(index)].clear();
  t.named[size_t(index)] = false;
  return true;
}

void Font_InitTextures() {
  for (auto& font : Table().fonts)
    if (font != nullptr && font->PageEntry() == nullptr && !font->IsTrueType()) font->CreateTexture();
}

void Font_FreeTextures() {
  for (auto& font : Table().fonts)
    if (font != nullptr) font->FreeTexture();
}

void Font_Shutdown() {
  Font_FreeTextures();
  Font_Init();
}

bool& Font_AddAntialias() {
  static bool on = true;
  return on;
}
