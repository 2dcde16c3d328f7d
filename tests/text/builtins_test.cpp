// The text and font builtins as game code calls them: what each reads, the
// refusals and their messages, and what lands in the result.
#include <gtest/gtest.h>

#include <string>

#include "assets/sprite.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "text_fixture.h"

namespace {

using namespace text_testing;

class TextBuiltins : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    static const bool registered = [] {
      InitTextFunctions();
      InitFontFunctions();
      return true;
    }();
    (void)registered;
    ArmReturningErrors();
  }
};

TEST_F(TextBuiltins, RegisteredWithTheirCountsAndFlags) {
  // clang-format off
  ExpectBuiltinEntries({{"draw_set_font", 1, false}, {"string_width_ext", 3, false}, {"draw_text", 3, false},
                        {"draw_text_ext", 5, false}, {"draw_text_transformed", 6, true},
                        {"draw_text_colour", 8, true}, {"draw_text_color", 8, true},
                        {"draw_text_ext_transformed_colour", 13, true}, {"font_exists", 1, false},
                        {"font_name", 1, false}, {"font_add", 6, true}, {"font_add_get_enable_aa", 0, true},
                        {"font_set_cache_size", 2, false}, {"font_get_dynamic_texture_size", 0, true}});
  // clang-format on
}

TEST_F(TextBuiltins, DrawingTakesAValueOfAnyKindAsText) {
  struct Case {
    Value value;
    size_t glyphs;
  };
  // "#" breaks the line in a first-generation game, the kind played here.
  const Case cases[] = {{Value(12), 2}, {Value(0.5), 4}, {Value(), 9}, {Value("Hi#"), 2}};
  for (const Case& c : cases) {
    CallBuiltin("draw_text", {0, 0, c.value});
    EXPECT_EQ(Quads().size(), c.glyphs) << c.value;
  }
  // A text longer than the first 1,024 bytes is drawn whole (all of it, the
  // glyphs past the view's edge too).
  GR_SetSkipViewCulling(true);
  CallBuiltin("draw_text_ext", {0, 0, Value(std::string(1500, 'A').c_str()), -1, -1});
  EXPECT_EQ(Quads().size(), 1500u);
  GR_SetSkipViewCulling(false);
  CallBuiltin("draw_text_ext_transformed_colour", {0, 0, Value("AB"), -1, -1, 1, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1});
  EXPECT_EQ(Quads().size(), 2u);
}

TEST_F(TextBuiltins, MeasuresAndAlignment) {
  EXPECT_EQ(CallBuiltinReal("string_width", {Value("AB")}), 20);
  EXPECT_EQ(CallBuiltinReal("string_height", {Value("A\nB")}), 30);
  EXPECT_EQ(CallBuiltinReal("string_width_ext", {Value("AAA BBB"), -1, 40}), 30);
  EXPECT_EQ(CallBuiltinReal("string_height_ext", {Value("AAA BBB"), 20, 40}), 35);
  CallBuiltin("draw_set_halign", {5});
  EXPECT_EQ(Text_GetHAlign(), 0);
  CallBuiltin("draw_set_valign", {2});
  EXPECT_EQ(Text_GetVAlign(), 2);
  CallBuiltin("draw_set_font", {99});
  EXPECT_EQ(Text_GetFont(), -1);
  CallBuiltin("draw_set_font", {0});
  EXPECT_EQ(Text_GetFont(), 0);
  // Too few arguments: refused, nothing drawn.
  CallBuiltin("draw_text", {0, 0});
  EXPECT_NE(LastErrorReport().find("Illegal argument count"), std::string::npos) << LastErrorReport();
  EXPECT_TRUE(Quads().empty());
}

TEST_F(TextBuiltins, FontQueriesOfPresentAndMissingFonts) {
  EXPECT_EQ(CallBuiltinReal("font_exists", std::vector<double>{0.0}), 1);
  EXPECT_EQ(CallBuiltin("font_get_name", {0}).Text(), "fnt_test");
  EXPECT_EQ(CallBuiltin("font_name", {0}).Text(), "fnt_test");
  EXPECT_EQ(CallBuiltin("font_get_fontname", {0}).Text(), "Test Sans");
  EXPECT_EQ(CallBuiltinReal("font_get_size", std::vector<double>{0.0}), 11);
  EXPECT_EQ(CallBuiltinReal("font_get_first", std::vector<double>{0.0}), 32);
  EXPECT_EQ(CallBuiltinReal("font_get_last", std::vector<double>{0.0}), 126);
  EXPECT_EQ(CallBuiltinReal("font_get_bold", std::vector<double>{0.0}), 0);
  for (int missing : {-1, 1, 1000}) {
    EXPECT_EQ(CallBuiltinReal("font_exists", std::vector<double>{double(missing)}), 0);
    EXPECT_EQ(CallBuiltin("font_get_name", {missing}).Text(), "<undefined>");
    EXPECT_EQ(CallBuiltin("font_get_fontname", {missing}).Text(), "");
    EXPECT_EQ(CallBuiltinReal("font_get_size", std::vector<double>{double(missing)}), 0);
    EXPECT_EQ(CallBuiltinReal("font_get_italic", std::vector<double>{double(missing)}), 0);
    EXPECT_EQ(CallBuiltinReal("font_get_first", std::vector<double>{double(missing)}), -1);
    EXPECT_EQ(CallBuiltinReal("font_get_last", std::vector<double>{double(missing)}), -1);
  }
  EXPECT_EQ(Font_Find("fnt_test"), 0);
  EXPECT_EQ(Font_Find("FNT_TEST"), -1);
}

TEST_F(TextBuiltins, SwitchesForFontsAddedLater) {
  EXPECT_EQ(CallBuiltinReal("font_add_get_enable_aa", std::vector<double>{}), 1);
  CallBuiltin("font_add_enable_aa", {0});
  EXPECT_EQ(CallBuiltinReal("font_add_get_enable_aa", std::vector<double>{}), 0);
  CallBuiltin("font_add_enable_aa", {1});
  CallBuiltin("font_set_dynamic_texture_size", {256});
  EXPECT_EQ(CallBuiltinReal("font_get_dynamic_texture_size", std::vector<double>{}), 256);
  CallBuiltin("font_set_dynamic_texture_size", {1024});
  EXPECT_EQ(CallBuiltinReal("font_set_cache_size", std::vector<double>{1, 2}), 0);
}

TEST_F(TextBuiltins, SpriteFontsAndTheirRefusals) {
  auto sprite = std::make_unique<CSprite>();
  sprite->numFrames = 3;
  sprite->width = 4, sprite->height = 5;
  const int32_t index = Sprite_Append(std::move(sprite));
  EXPECT_EQ(CallBuiltinReal("font_add_sprite", std::vector<double>{77, 48, 0, 0}), -1);
  EXPECT_NE(LastErrorReport().find("Trying to create font from non-existing sprite."), std::string::npos)
      << LastErrorReport();
  EXPECT_EQ(CallBuiltinReal("font_add_sprite_ext", {Value(77), Value("abc"), Value(0), Value(0)}), -1);
  const double added = CallBuiltinReal("font_add_sprite_ext", {Value(index), Value("xyz"), Value(1), Value(1)});
  EXPECT_EQ(added, 1);
  EXPECT_EQ(CallBuiltin("font_get_name", {added}).Text(), "__newfont1");
  // Replacing: a missing font is reported and the call goes on inside the
  // table; outside it the result is 0; a missing sprite is refused.
  EXPECT_EQ(CallBuiltinReal("font_delete", std::vector<double>{1.0}), 1);
  EXPECT_EQ(CallBuiltinReal("font_replace_sprite", std::vector<double>{1, double(index), 65, 0, 0}), 1);
  EXPECT_NE(LastErrorReport().find("Trying to replace non-existing font."), std::string::npos) << LastErrorReport();
  EXPECT_EQ(CallBuiltinReal("font_exists", std::vector<double>{1.0}), 1);
  EXPECT_EQ(CallBuiltin("font_get_name", {1}).Text(), "<undefined>");  // its name went with the deletion
  EXPECT_EQ(CallBuiltinReal("font_replace_sprite", std::vector<double>{50, double(index), 65, 0, 0}), 0);
  EXPECT_EQ(CallBuiltinReal("font_replace_sprite_ext", {Value(0), Value(77), Value("ab"), Value(0), Value(0)}), 0);
  EXPECT_NE(LastErrorReport().find("Trying to replace font from non-existing sprite."), std::string::npos)
      << LastErrorReport();
  EXPECT_EQ(CallBuiltinReal("font_replace_sprite_ext", {Value(0), Value(index), Value("ab"), Value(0), Value(0)}), 1);
  EXPECT_EQ(CallBuiltin("font_get_name", {0}).Text(), "fnt_test");             // the name stays
  EXPECT_EQ(CallBuiltinReal("font_get_first", std::vector<double>{0.0}), 32);  // "a", "b" and the space
  EXPECT_EQ(CallBuiltinReal("font_delete", std::vector<double>{40.0}), 0);
  EXPECT_NE(LastErrorReport().find("Trying to delete non-existing font."), std::string::npos) << LastErrorReport();
  Sprite_DeleteAll();
}

TEST(FontChunk, TheFirstCharacterWordCarriesCharacterSetAndAntiAliasing) {
  FontFile withBits(TestGlyphs(), 3u << 24 | 1u << 16 | 32u);
  Font_Load(withBits.Chunk());
  EXPECT_EQ(Font_Get(0)->first, 32);
  EXPECT_EQ(Font_Get(0)->charset, 1);
  EXPECT_EQ(Font_Get(0)->antialias, 2);
  EXPECT_EQ(Font_Get(0)->GetHeight(), 15);
  EXPECT_EQ(Font_GetName(0), std::string("fnt_test"));
  // Without the top bits the anti-aliasing keeps its previous value.
  Font_Get(0)->antialias = 5;
  Font_Get(0)->LoadFromChunk(FontFile(TestGlyphs(), 32).File(), 16);
  EXPECT_EQ(Font_Get(0)->antialias, 5);
  Font_Init();
  EXPECT_EQ(Font_GetCount(), 0);
}

TEST(FontChunk, GlyphsPastTheEndOfTheFileAreRefused) {
  FontFile file(TestGlyphs());
  Font_Load(file.Chunk());
  ASSERT_EQ(Font_GetCount(), 1);
  // The same entry claiming a million glyphs: the reader throws and the
  // table is left empty.
  std::vector<uint8_t> bytes(file.File().Base(), file.File().Base() + file.File().Size());
  bytes[16 + 40] = 0x40, bytes[16 + 41] = 0x42, bytes[16 + 42] = 0x0F;
  const Container spoiled(bytes);
  EXPECT_THROW(Font_Load(ChunkView(spoiled, ::Chunk{ChunkTag("FONT"), 8, file.Chunk().Length()})), ContainerError);
  EXPECT_EQ(Font_GetCount(), 0);
}

}  // namespace
