// TrueType fonts added at run time from DejaVu Sans (Debian's
// fonts-dejavu-core), checked against FreeType itself: glyph counts and
// advances, the glyph cache's size, growth and eviction, measuring against
// what is drawn, and the files and sizes that cannot be used.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "data/save_path.h"
#include "support/scratch_dir.h"
#include "text/glyph_cache.h"
#include "text_fixture.h"

namespace {

using namespace text_testing;
using testing_support::ScratchDir;

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// FreeType's own view of the face at a size (96 dpi), for comparison.
struct Reference {
  explicit Reference(int points) {
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    EXPECT_EQ(FT_New_Face(library, kDejaVu, 0, &face), 0);
    EXPECT_EQ(FT_Set_Char_Size(face, 0, points * 64, 96, 96), 0);
    FT_UInt index = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
      if (c <= 0xFFFF) codes.push_back(uint32_t(c));
  }
  ~Reference() {
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
  FT_Glyph_Metrics Metrics(uint32_t c) {
    EXPECT_EQ(FT_Load_Char(face, c, FT_LOAD_DEFAULT), 0);
    return face->glyph->metrics;
  }
  static int Pixels(long v) { return int((v + 63) >> 6); }
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<uint32_t> codes;
};

class TrueType : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    saved = LoadSave_Places();
    LoadSave_Places().gameDirectory = gameDir / "game";
    LoadSave_Places().saveArea = saveDir / "save";
    std::filesystem::create_directories(gameDir / "game");
    std::filesystem::create_directories(saveDir / "save");
    std::filesystem::copy_file(kDejaVu, gameDir / "game/DejaVuSans.ttf");
    Font_AddAntialias() = true;
    Font_DynamicTextureSize() = 1024;
  }
  void TearDown() override {
    LoadSave_Places() = saved;
    Font_DynamicTextureSize() = 1024;
    Font_AddAntialias() = true;
    TextTest::TearDown();
  }
  void NextFrame() {
    GR_D3D_EndFrame(false);
    GR_D3D_StartFrame();
    device->ClearLog();
  }

  ScratchDir gameDir, saveDir;
  SavePathPlaces saved;
};

TEST_F(TrueType, GlyphCountAndAdvancesAreFreeTypes) {
  const int32_t index = Font_Add("DejaVuSans.ttf", 12, false, false, 32, 127);
  CFontKD* font = Font_Get(index);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(Font_GetName(index), "__newfont" + std::to_string(index));
  EXPECT_EQ(font->fontName, "DejaVuSans.ttf");
  Reference ref(12);
  // Every character of the face and the space in front.
  ASSERT_EQ(font->glyphs.size(), ref.codes.size() + 1);
  EXPECT_EQ(font->GetHeight(), Reference::Pixels(ref.face->size->metrics.height));
  int checked = 0;
  for (uint32_t c : ref.codes) {
    const FT_Glyph_Metrics m = ref.Metrics(c);
    EXPECT_EQ(font->GetShift(c), Reference::Pixels(m.horiAdvance)) << c;
    ++checked;
  }
  EXPECT_GT(checked, 3000);
  for (uint32_t c : {uint32_t('A'), uint32_t('g'), uint32_t(0x00E9), uint32_t(0x0416)}) {
    const FT_Glyph_Metrics m = ref.Metrics(c);
    const FontGlyph* g = font->GetGlyph(c);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->width, Reference::Pixels(m.width)) << c;
    EXPECT_EQ(g->offset, Reference::Pixels(m.horiBearingX)) << c;
    EXPECT_EQ(g->height, Reference::Pixels(m.height + ref.face->size->metrics.ascender - m.horiBearingY)) << c;
  }
  EXPECT_EQ(font->first, 32);
  EXPECT_EQ(font->last, 127);
  EXPECT_EQ(font->antialias, 3);
}

TEST_F(TrueType, TheCacheIsSizedForAboutFourTimesTheGlyphsByArea) {
  CFontKD* font = Font_Get(Font_Add("DejaVuSans.ttf", 12, false, false, 32, 127));
  ASSERT_NE(font->cache, nullptr);
  const CGlyphCache& cache = *font->cache;
  Reference ref(12);
  const int64_t area = int64_t(Reference::Pixels(ref.face->size->metrics.max_advance) + 4) *
                       (Reference::Pixels(ref.face->size->metrics.height) + 4);
  const int64_t side = cache.textureWidth;
  EXPECT_LE(side * side / area, 4 * 96);
  EXPECT_GT(2 * side * 2 * side / area, 4 * 96);
  EXPECT_LT(side, 1024);
  EXPECT_EQ(cache.cellWidth, Reference::Pixels(ref.face->size->metrics.max_advance));
  const int32_t byGrid = ((int32_t(side) - 4) / (cache.cellHeight + 2)) * ((int32_t(side) - 4) / (cache.cellWidth + 2));
  EXPECT_EQ(int32_t(cache.cells.size()), std::min(byGrid, 96));
  EXPECT_EQ(font->ownTexture, cache.textureSlot);
}

TEST_F(TrueType, GlyphsEnterOnFirstUseAndTheLeastRecentlyUsedLeaves) {
  Font_DynamicTextureSize() = 128;  // a handful of cells
  CFontKD* font = Font_Get(Font_Add("DejaVuSans.ttf", 12, false, false, 32, 127));
  ASSERT_TRUE(Text_SetFont(Font_Find(Font_GetName(1))));
  CGlyphCache& cache = *font->cache;
  const int32_t cells = int32_t(cache.cells.size());
  ASSERT_GE(cells, 3);
  ASSERT_LT(cells, 20);
  // Glyphs are rendered once, when first drawn; measuring renders nothing.
  EXPECT_GT(Text_StringWidth("ABC"), 0);
  EXPECT_EQ(cache.uploads, 0);
  Text_Draw(0, 0, "AAB", -1, -1);
  EXPECT_EQ(cache.uploads, 2);
  NextFrame();
  Text_Draw(0, 0, "AB", -1, -1);
  EXPECT_EQ(cache.uploads, 2);  // both hits
  // Fill every cell with other glyphs, "A" used again last: "B" is the least
  // recently used of the two and leaves first.
  const std::string others = "CDEFGHIJKLMNOPQRSTUVWXYZ";
  NextFrame();
  Text_Draw(0, 0, others.substr(0, size_t(cells - 2)).c_str(), -1, -1);
  NextFrame();
  Text_Draw(0, 0, "A", -1, -1);
  EXPECT_EQ(cache.uploads, 2 + cells - 2);
  NextFrame();
  Text_Draw(0, 0, "a", -1, -1);
  auto glyphOf = [font](uint32_t c) {
    for (const FontGlyph& g : font->glyphs)
      if (g.code == c) return g;
    return FontGlyph{};
  };
  EXPECT_EQ(glyphOf('B').x, -1);  // evicted
  EXPECT_NE(glyphOf('A').x, -1);  // kept
  // More distinct glyphs in one frame than cells: every one is still drawn.
  NextFrame();
  const std::string many = "abcdefghijklmnopqrstuvwxyz";
  Text_Draw(0, 0, many.c_str(), -1, -1);
  EXPECT_EQ(Quads().size(), many.size());
}

TEST_F(TrueType, CellsHoldTheRenderedCoverageInTheirModes) {
  auto alphasOf = [](bool antialiased) {
    Font_AddAntialias() = antialiased;
    CFontKD* font = Font_Get(Font_Add("DejaVuSans.ttf", 20, false, false, 32, 127));
    EXPECT_EQ(font->antialias, antialiased ? 3 : 0);
    Text_SetFont(Font_GetCount() - 1);
    Text_Draw(0, 0, "O", -1, -1);
    const CGlyphCache& cache = *font->cache;
    const GlyphCacheCell& cell = cache.cells[size_t(cache.mostRecent)];
    std::set<uint32_t> alphas;
    for (int32_t y = cell.y; y < cell.y + cache.cellHeight; ++y)
      for (int32_t x = cell.x; x < cell.x + cache.cellWidth; ++x) {
        const uint32_t p = cache.texture->memory[size_t(y) * size_t(cache.textureWidth) + size_t(x)];
        EXPECT_EQ(p & 0xFFFFFF, 0xFFFFFFu);
        alphas.insert(p >> 24);
      }
    return alphas;
  };
  const std::set<uint32_t> mono = alphasOf(false);
  EXPECT_EQ(mono, (std::set<uint32_t>{0, 255}));
  EXPECT_GT(alphasOf(true).size(), 10u);
}

TEST_F(TrueType, MeasuredWidthAndHeightAgreeWithTheDrawnExtent) {
  ASSERT_TRUE(Text_SetFont(Font_Add("DejaVuSans.ttf", 14, false, false, 32, 127)));
  const char* text = "Hello, Vesk!";
  Text_Draw(0, 0, text, -1, -1);
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), std::strlen(text));
  CFontKD* font = Text_WorkingFont();
  // The pen after the last glyph is the measured width.
  const FontGlyph* last = font->GetGlyph('!');
  EXPECT_FLOAT_EQ(quads.back().x[0] - float(last->offset) + float(last->shift), float(Text_StringWidth(text)));
  float right = 0, bottom = 0;
  for (const auto& q : quads) right = std::max(right, q.x[2]), bottom = std::max(bottom, q.y[2]);
  EXPECT_LE(right, float(Text_StringWidth(text)));
  EXPECT_LE(bottom, float(Text_StringHeight(text)));
  EXPECT_GT(bottom, float(Text_StringHeight(text)) * 0.7f);
  // A second line adds the font's height.
  EXPECT_EQ(Text_StringHeight("a\nb"), 2 * font->GetHeight());
}

TEST_F(TrueType, FilesAndSizesThatCannotBeUsedLeaveAnEmptyFont) {
  std::filesystem::copy_file(kDejaVu, saveDir / "save/Spare.ttf");
  { std::ofstream(gameDir / "game/broken.ttf") << "not a font at all"; }
  struct Case {
    const char* file;
    int32_t size;
    const char* message;
  };
  const Case cases[] = {
      {"missing.ttf", 12, "FreeType :: unable to find font file missing.ttf\n"},
      {"broken.ttf", 12, ":: Unable to open font file broken.ttf\n"},
      {"DejaVuSans.ttf", 0, ":: Unable to set font pixel size\n"},
      {"DejaVuSans.ttf", 10000, ":: Unable to set font pixel size\n"},
      {"DejaVuSans.ttf", -5, ":: Unable to set font pixel size\n"},
      {"../../etc/passwd", 12, "FreeType :: unable to find font file ../../etc/passwd\n"},
  };
  for (const Case& c : cases) {
    ConsoleCapture console;
    const int32_t index = Font_Add(c.file, c.size, false, false, 32, 127);
    EXPECT_TRUE(Font_Exists(index)) << c.file;
    EXPECT_NE(ConsoleCapture::text().find(c.message), std::string::npos) << c.file << ": " << ConsoleCapture::text();
    CFontKD* font = Font_Get(index);
    EXPECT_EQ(font->cache, nullptr) << c.file;
    ASSERT_TRUE(Text_SetFont(index));
    Text_Draw(0, 0, "Hi", -1, -1);
    EXPECT_TRUE(Quads().empty()) << c.file;
    EXPECT_EQ(Text_StringWidth("Hi"), 0) << c.file;
  }
  // The save area's copy is found as well.
  const int32_t spare = Font_Add("Spare.ttf", 12, true, true, 0, 1000);
  ASSERT_NE(Font_Get(spare)->cache, nullptr);
  EXPECT_EQ(Font_Get(spare)->first, 0);
  EXPECT_EQ(Font_Get(spare)->last, 255);
  EXPECT_TRUE(Font_Get(spare)->bold);
}

}  // namespace
