// Drawing text on the recording device: where each glyph's quad lands for
// the alignments, scaled and turned text, the colour forms, the built-in
// font and sprite fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/sprite.h"
#include "graphics/draw.h"
#include "text_fixture.h"

namespace {

using namespace text_testing;

class TextDraw : public TextTest {};

TEST_F(TextDraw, GlyphQuadsFollowThePenWithOffsetAndTexture) {
  GR_Draw_SetColour(0x0000FF);
  GR_Draw_SetAlpha(0.5);
  Text_Draw(100, 50, "AB", -1, -1);
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  // "A": offset 1, 8 x 15.
  EXPECT_FLOAT_EQ(quads[0].x[0], 101);
  EXPECT_FLOAT_EQ(quads[0].y[0], 50);
  EXPECT_FLOAT_EQ(quads[0].x[2], 109);
  EXPECT_FLOAT_EQ(quads[0].y[2], 65);
  EXPECT_FLOAT_EQ(quads[1].x[0], 111);
  // Its cell (10, 32) in a 256 x 128 texture.
  EXPECT_FLOAT_EQ(quads[0].u[0], 10.0f / 256);
  EXPECT_FLOAT_EQ(quads[0].v[0], 32.0f / 128);
  EXPECT_FLOAT_EQ(quads[0].u[2], 18.0f / 256);
  EXPECT_FLOAT_EQ(quads[0].v[2], 47.0f / 128);
  // Red at alpha 0.5 (127), in the device's order.
  EXPECT_EQ(quads[0].colour[0], 0x7FFF0000u);
}

TEST_F(TextDraw, TheNineAlignmentsPlaceEachLine) {
  // Lines "AB" (20 wide) and "W" (30 wide), 15 apart.
  struct Case {
    int h, v;
    float firstX, firstY, secondX, secondY;
  };
  const Case cases[] = {
      {0, 0, 101, 50, 101, 65}, {1, 0, 91, 50, 86, 65}, {2, 0, 81, 50, 71, 65},
      {0, 1, 101, 35, 101, 50}, {1, 1, 91, 35, 86, 50}, {2, 1, 81, 35, 71, 50},
      {0, 2, 101, 20, 101, 35}, {1, 2, 91, 20, 86, 35}, {2, 2, 81, 20, 71, 35},
  };
  for (const Case& c : cases) {
    Text_SetHAlign(c.h);
    Text_SetVAlign(c.v);
    Text_Draw(100, 50, "AB\nW", -1, -1);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[0].x[0], c.firstX) << c.h << "," << c.v;
    EXPECT_FLOAT_EQ(quads[0].y[0], c.firstY) << c.h << "," << c.v;
    EXPECT_FLOAT_EQ(quads[2].x[0], c.secondX) << c.h << "," << c.v;
    EXPECT_FLOAT_EQ(quads[2].y[0], c.secondY) << c.h << "," << c.v;
  }
  // Middle of three lines 15 apart moves up by 45 / 2 = 22; a 15-wide
  // centred line moves left by 7.
  Text_SetHAlign(1);
  Text_SetVAlign(1);
  Text_Draw(100, 50, "A\nA\nA", -1, -1);
  EXPECT_FLOAT_EQ(Quads()[0].y[0], 28);
  Text_Draw(100, 50, "Ai", -1, -1);  // 14 wide
  EXPECT_FLOAT_EQ(Quads()[0].x[0], 100 - 7 + 1);
}

TEST_F(TextDraw, SeparationAndEmptyLines) {
  Text_Draw(0, 0, "A\n\nB", 20, -1);
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_FLOAT_EQ(quads[1].y[0], 40);  // the empty line still moves down
  Text_Draw(0, 0, "", -1, -1);
  Text_Draw(0, 0, "\n", -1, -1);
  Text_Draw(0, 0, nullptr, -1, -1);
  EXPECT_TRUE(Quads().empty());
}

TEST_F(TextDraw, ScaledAndTurnedText) {
  Text_DrawTransformed(100, 50, "AB", -1, -1, 2, 3, 0);
  auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_FLOAT_EQ(quads[0].x[0], 102);
  EXPECT_FLOAT_EQ(quads[0].x[2], 118);
  EXPECT_FLOAT_EQ(quads[0].y[2], 95);
  EXPECT_FLOAT_EQ(quads[1].x[0], 122);
  // An angle below 0.001 degrees draws unturned.
  Text_DrawTransformed(100, 50, "AB", -1, -1, 2, 3, 0.0005f);
  const auto nearlyFlat = Quads();
  ASSERT_EQ(nearlyFlat.size(), 2u);
  EXPECT_FLOAT_EQ(nearlyFlat[0].x[1], 118);
  EXPECT_FLOAT_EQ(nearlyFlat[0].y[1], 50);
  // Turned 90 degrees: the line runs upwards.
  Text_DrawTransformed(100, 50, "AB", -1, -1, 1, 1, 90);
  quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_NEAR(quads[0].x[0], 100, 1e-4);
  EXPECT_NEAR(quads[0].y[0], 49, 1e-4);
  EXPECT_NEAR(quads[0].x[1], 100, 1e-4);
  EXPECT_NEAR(quads[0].y[1], 41, 1e-4);
  EXPECT_NEAR(quads[0].x[2], 115, 1e-4);
  EXPECT_NEAR(quads[0].y[2], 41, 1e-4);
  EXPECT_NEAR(quads[1].y[0], 39, 1e-4);
  // Turned lines step along the turned vertical: the second line is 15 to
  // the right.
  Text_DrawTransformed(100, 50, "A\nA", -1, -1, 1, 1, 90);
  quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_NEAR(quads[1].x[0] - quads[0].x[0], 15, 1e-4);
}

TEST_F(TextDraw, ColourFormsSpreadTheFourColoursAcrossTheLine) {
  const uint32_t red = 0x0000FF, blue = 0xFF0000, green = 0x00FF00, white = 0xFFFFFF;
  Text_DrawColour(0, 0, "AB", -1, -1, red, blue, green, white, 1);
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].colour[0], Colour_ToARGBRounded(red, 1));
  EXPECT_EQ(quads[0].colour[1], Colour_ToARGBRounded(Colour_Merge(red, blue, 0.5f), 1));
  EXPECT_EQ(quads[1].colour[1], Colour_ToARGBRounded(blue, 1));
  EXPECT_EQ(quads[1].colour[2], Colour_ToARGBRounded(green, 1));
  EXPECT_EQ(quads[0].colour[3], Colour_ToARGBRounded(white, 1));
  EXPECT_FLOAT_EQ(quads[1].x[0], 11);
  Text_DrawTransformedColour(0, 0, "AB", -1, -1, 2, 2, 0, red, blue, green, white, 1);
  const auto scaled = Quads();
  ASSERT_EQ(scaled.size(), 2u);
  EXPECT_FLOAT_EQ(scaled[1].x[0], 22);
  EXPECT_FLOAT_EQ(scaled[1].x[1] - scaled[1].x[0], 16);
}

TEST_F(TextDraw, TheBuiltInFontHasTheDebugSheet) {
  Text_SetFont(-1);
  CFontKD* font = Text_WorkingFont();
  EXPECT_EQ(font->fontName, "debug");
  EXPECT_EQ(font->size, 10);
  EXPECT_EQ(font->GetHeight(), 15);
  EXPECT_EQ(font->glyphs.size(), 105u);
  struct Row {
    uint32_t c;
    int16_t x, y, w, h;
  };
  for (const Row& r : {Row{32, 255, 2, 7, 13}, Row{33, 7, 2, 7, 13}, Row{48, 0, 17, 11, 13}, Row{65, 14, 32, 11, 13},
                       Row{97, 11, 65, 9, 14}, Row{126, 143, 81, 8, 15}, Row{136, 134, 103, 13, 13}}) {
    const FontGlyph* g = font->GetGlyph(r.c);
    ASSERT_NE(g, nullptr) << r.c;
    EXPECT_EQ(g->x, r.x) << r.c;
    EXPECT_EQ(g->y, r.y) << r.c;
    EXPECT_EQ(g->width, r.w) << r.c;
    EXPECT_EQ(g->height, r.h) << r.c;
    EXPECT_EQ(g->shift, r.w) << r.c;
  }
  // Quads reach half a pixel past the glyph on every side.
  Text_Draw(10, 10, "!", -1, -1);
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_FLOAT_EQ(quads[0].x[0], 9.5f);
  EXPECT_FLOAT_EQ(quads[0].y[2], 23.5f);
  EXPECT_FLOAT_EQ(quads[0].u[0], 6.5f / 256);
  // A deleted current font falls back to it.
  ASSERT_TRUE(Text_SetFont(0));
  Font_Delete(0);
  EXPECT_EQ(Text_WorkingFont()->fontName, "debug");
}

TEST_F(TextDraw, SpriteFontsDrawTheFrameOfEachCharacter) {
  auto sprite = std::make_unique<CSprite>();
  sprite->numFrames = 10;
  sprite->width = 6, sprite->height = 9;
  sprite->cullRadius = 20;
  std::vector<uint32_t> white(6 * 9, 0xFFFFFFFFu);
  for (int i = 0; i < 10; ++i) {
    sprite->bitmaps.emplace_back(6, 9, 0);
    sprite->textureIds.push_back(
        GR_Texture_CreateFromData(6, 9, reinterpret_cast<const uint8_t*>(white.data()), white.size() * 4));
  }
  const int32_t index = Sprite_Append(std::move(sprite));
  const int32_t font = Font_AddSprite(index, '0', false, 2);
  EXPECT_EQ(Font_GetName(font), std::string("__newfont1"));
  CFontKD* f = Font_Get(font);
  ASSERT_EQ(f->glyphs.size(), 11u);       // "0" to "9" and the appended space
  EXPECT_EQ(f->GetGlyph('0')->width, 0);  // frame 0
  EXPECT_EQ(f->GetGlyph('9')->width, 9);
  EXPECT_EQ(f->GetShift(' '), 8);  // the widest digit
  EXPECT_EQ(f->first, 32);
  ASSERT_TRUE(Text_SetFont(font));
  Text_Draw(100, 100, "1 2", -1, -1);
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);  // the space only moves the pen
  EXPECT_FLOAT_EQ(quads[1].x[0] - quads[0].x[0], 16);
  // Only as many characters as frames.
  const int32_t shortFont = Font_AddSpriteExt(index, "abcdefghijklmnop", false, 0);
  EXPECT_EQ(Font_Get(shortFont)->glyphs.size(), 11u);
  Sprite_DeleteAll();
}

// ---------------------------------------------------------------------------
// Long texts: glyphs wholly outside the view are not drawn, and what is drawn
// is what was drawn before, quad for quad.

template <typename Quad>
bool SameQuad(const Quad& a, const Quad& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

template <typename Quad>
bool ReachesTheView(const Quad& q) {
  const float left = std::min({q.x[0], q.x[1], q.x[2], q.x[3]}), right = std::max({q.x[0], q.x[1], q.x[2], q.x[3]});
  const float top = std::min({q.y[0], q.y[1], q.y[2], q.y[3]}), bottom = std::max({q.y[0], q.y[1], q.y[2], q.y[3]});
  return right >= 0 && left <= 640 && bottom >= 0 && top <= 480;
}

TEST_F(TextDraw, GlyphsOutsideTheViewAreSkippedInEveryForm) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += char('A' + i % 26);
  const uint32_t red = 0x0000FF, blue = 0xFF0000;
  // Each form from far to the left of the view, so the line crosses it.
  const std::vector<std::function<void()>> forms = {
      [&] { Text_Draw(-100000, 200, text.c_str(), -1, -1); },
      [&] { Text_Draw(300, 200, text.c_str(), -1, -1); },  // from inside the view out past its right
      [&] { Text_DrawTransformed(-50000, 200, text.c_str(), -1, -1, 0.5f, 2, 0); },
      [&] { Text_DrawTransformed(-70000, -40000, text.c_str(), -1, -1, 1, 1, -30); },
      [&] { Text_DrawColour(-100000, 100, text.c_str(), -1, -1, red, blue, red, blue, 1); },
      [&] { Text_DrawTransformedColour(-200000, 300, text.c_str(), -1, -1, 2, 1, 0, red, blue, red, blue, 1); },
  };
  for (size_t f = 0; f < forms.size(); ++f) {
    SCOPED_TRACE(f);
    GR_SetSkipViewCulling(true);
    forms[f]();
    const auto every = Quads();
    GR_SetSkipViewCulling(false);
    forms[f]();
    const auto drawn = Quads();
    ASSERT_EQ(every.size(), text.size());
    // What is drawn is a run of the whole line's quads holding each that
    // reaches the view, and little besides.
    size_t shown = 0, first = every.size();
    for (size_t i = 0; i < every.size(); ++i) {
      if (!ReachesTheView(every[i])) continue;
      ++shown;
      first = std::min(first, i);
    }
    ASSERT_GT(shown, 10u);
    ASSERT_GE(drawn.size(), shown);
    EXPECT_LT(drawn.size(), shown + 20);
    size_t at = 0;
    while (at < every.size() && !SameQuad(every[at], drawn[0])) ++at;
    ASSERT_LE(at, first);
    for (size_t i = 0; i < drawn.size(); ++i)
      ASSERT_TRUE(at + i < every.size() && SameQuad(every[at + i], drawn[i])) << i;
    EXPECT_GE(at + drawn.size(), first + shown);
  }
  // Lines below the view and glyphs past its right draw nothing; every
  // glyph that reaches the view is drawn as before, in its order.
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += "Line " + std::to_string(i) + (i % 2 ? " of many\n" : "\n");
  for (const float x : {-30.0f, 600.0f}) {
    SCOPED_TRACE(x);
    GR_SetSkipViewCulling(true);
    Text_Draw(x, 10, lines.c_str(), -1, -1);
    const auto every = Quads();
    GR_SetSkipViewCulling(false);
    Text_Draw(x, 10, lines.c_str(), -1, -1);
    const auto drawn = Quads();
    size_t at = 0;
    for (const auto& q : every) {
      if (!ReachesTheView(q)) continue;
      while (at < drawn.size() && !SameQuad(drawn[at], q)) ++at;
      ASSERT_LT(at, drawn.size());
    }
    for (const auto& q : drawn) EXPECT_TRUE(q.x[0] <= 680 && q.y[0] <= 520);
  }
  // A text wholly in view is drawn as before.
  Text_DrawTransformed(10, 10, "Hello\nWorld", -1, -1, 1.5f, 1, 20);
  const auto culled = Quads();
  GR_SetSkipViewCulling(true);
  Text_DrawTransformed(10, 10, "Hello\nWorld", -1, -1, 1.5f, 1, 20);
  const auto whole = Quads();
  GR_SetSkipViewCulling(false);
  ASSERT_EQ(culled.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_TRUE(SameQuad(culled[i], whole[i])) << i;
}

// ---------------------------------------------------------------------------
// A line drawn again at other pens (the game's outlined names: nine draws of
// one line) writes quad for quad, bit for bit, what a draw of it alone at
// each pen writes: in each font, aligned, scaled, at pens between pixels,
// partly outside the view, with a character the font lacks, a text of
// several lines; and the line drawn after it is drawn as itself.

TEST_F(TextDraw, ALineDrawnAgainAtOtherPensWritesWhatEachDrawAloneWrites) {
  struct Case {
    const char* what;
    const char* text;
    bool builtIn;
    int hAlign;
    float x, y, xscale, yscale;  // xscale 0: the plain form
  };
  const Case cases[] = {
      {"plain", "Wanderer", false, 0, 100, 50, 0, 0},
      {"centred between pixels", "Hero <Knights>", false, 1, 320.37f, 240.81f, 0, 0},
      {"the built-in font", "Birch3", true, 1, 100.5f, 60.25f, 0, 0},
      {"scaled", "Sage", false, 2, 200.2f, 100.7f, 1.5f, 0.75f},
      {"partly off the view", "Kestrel", false, 0, -33.3f, 10.1f, 0, 0},
      {"a character the font lacks", "Fern\xC3\xA9Rowan", false, 1, 90, 90, 0, 0},
      {"several lines", "Hero\nof the\nhill\nof the\nvale", false, 1, 150.5f, 80.25f, 0, 0},
      {"several lines, scaled", "Sage\n<Owls>\nSage", true, 0, 60.3f, 70.6f, 2, 1.25f},
  };
  const float pens[9][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto select = [](bool builtIn) { return builtIn ? (Text_SetFont(-1), true) : Text_SetFont(0); };
    Text_SetHAlign(c.hAlign);
    const auto draw = [&](const char* text, const float pen[2]) {
      if (c.xscale == 0) Text_Draw(c.x + pen[0], c.y + pen[1], text, -1, -1);
      else Text_DrawTransformed(c.x + pen[0], c.y + pen[1], text, -1, -1, c.xscale, c.yscale, 0);
      return Quads();
    };
    std::vector<std::vector<Quad>> alone, again;
    // A line of the other font between: this one is drawn alone.
    ASSERT_TRUE(select(!c.builtIn));
    draw("~", pens[0]);
    ASSERT_TRUE(select(c.builtIn));
    const std::vector<Quad> next = draw("~~", pens[0]);
    int filler = 0;
    for (const auto& pen : pens) {
      // More other lines between than are kept: each draw is one alone.
      for (int k = 0; k < 12; ++k) draw(("~" + std::to_string(filler++)).c_str(), pen);
      alone.push_back(draw(c.text, pen));
    }
    for (const auto& pen : pens) again.push_back(draw(c.text, pen));
    // And the next line drawn is drawn as itself.
    alone.push_back(next);
    again.push_back(draw("~~", pens[0]));
    for (size_t p = 0; p < alone.size(); ++p) {
      ASSERT_FALSE(alone[p].empty());
      ASSERT_EQ(again[p].size(), alone[p].size()) << "pen " << p;
      for (size_t q = 0; q < alone[p].size(); ++q) EXPECT_TRUE(SameQuad(again[p][q], alone[p][q])) << p << ", " << q;
    }
  }
  Text_SetHAlign(0);
}

// A font filled again in place between two draws of a line (its glyph table
// where it was, as long) is read again.
TEST_F(TextDraw, ALineDrawnAgainAfterItsFontIsLoadedAgainTakesTheNewGlyphs) {
  std::vector<GlyphSpec> wider = TestGlyphs();
  for (GlyphSpec& g : wider) g.shift = int16_t(g.shift + 3);
  const FontFile other(wider);
  const auto loaded = [](const Container& from) {
    CFontKD& font = *Font_Get(0);
    font.LoadFromChunk(from, 16);  // the chunk's one entry
    font.textureWidth = 160, font.textureHeight = 112;
    font.CreateTexture();
    return font.glyphs.data();
  };
  Text_Draw(100, 50, "AB", -1, -1);
  Text_Draw(100, 50, "AB", -1, -1);
  ASSERT_FLOAT_EQ(Quads()[3].x[0], 111);
  const FontGlyph* table = loaded(other.File());
  ASSERT_EQ(table, Font_Get(0)->glyphs.data());  // the same place: only the change count tells
  Text_Draw(100, 50, "AB", -1, -1);
  EXPECT_FLOAT_EQ(Quads()[1].x[0], 114);
  Text_Draw(100, 50, "AB", -1, -1);
  EXPECT_FLOAT_EQ(Quads()[1].x[0], 114);
}

}  // namespace
