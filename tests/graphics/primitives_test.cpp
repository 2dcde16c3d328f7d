// The 2D primitives, the draw state and the batching of shapes, read from the
// recording device.
#include <gtest/gtest.h>

#include "graphics/draw.h"
#include "graphics/texture.h"
#include "recording_fixture.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"

namespace {

class Primitives : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    RegisterGraphicsBuiltinsOnce();
    GR_SetViewProjection(0, 0, 640, 480, 0);  // the primitive offset becomes (1, 1)
    GR_Batch_Flush();
    device->ClearLog();
  }

  // The vertices of draw i as 24-byte vertices.
  std::vector<GR_VertexTextured> Textured(size_t i) {
    const GR_RecordedDraw& d = device->draws.at(i);
    EXPECT_EQ(d.stride, 24u);
    std::vector<GR_VertexTextured> v(d.vertices.size() / 24);
    std::memcpy(v.data(), d.vertices.data(), v.size() * 24);
    return v;
  }
  void Flush() { GR_Batch_Flush(); }
};

TEST_F(Primitives, ShapesBatchIntoOneDrawUntilTheLayoutOrAStateChanges) {
  for (int i = 0; i < 50; ++i) GR_Draw_Rectangle(float(i), 0, float(i) + 4, 4, false);
  GR_Draw_Triangle(0, 0, 5, 0, 0, 5, false);  // same layout and type: same batch
  Flush();
  ASSERT_EQ(Draws(), 1u);
  EXPECT_EQ(device->draws[0].primitives, 101u);
  EXPECT_EQ(device->draws[0].texture, GR_Texture_WhiteDevice());

  device->ClearLog();
  GR_Draw_Rectangle(0, 0, 4, 4, false);
  GR_Draw_Line(0, 0, 9, 9);  // 16-byte vertices: a new batch
  GR_Draw_Line(1, 0, 9, 9);
  CallBuiltin("draw_set_blend_mode", {RValue_MakeReal(1)});  // pending state: the next shape starts over
  GR_Draw_Line(2, 0, 9, 9);
  GR_Draw_Rectangle(0, 0, 4, 4, true);  // a strip of its own, then its corner points
  Flush();
  ASSERT_EQ(Draws(), 5u);
  EXPECT_EQ(device->draws[0].type, uint32_t(D3DPT_TRIANGLELIST));
  EXPECT_EQ(device->draws[1].primitives, 2u);  // two lines
  EXPECT_EQ(device->draws[2].primitives, 1u);  // after the blend change
  EXPECT_EQ(device->draws[3].type, uint32_t(D3DPT_LINESTRIP));
  EXPECT_EQ(device->draws[4].type, uint32_t(D3DPT_POINTLIST));
  EXPECT_EQ(device->renderStates[D3DRS_DESTBLEND], 2u);  // additive: one
}

// A line wholly off the view (with its width, and a pixel to spare) is not
// drawn; one that reaches the view is, and anything is drawn with culling off.
TEST_F(Primitives, ALineWhollyOffTheViewIsNotDrawn) {
  struct Case {
    float x1, y1, x2, y2, width;  // width 0: the one-pixel line
    bool drawn;
  };
  const Case cases[] = {
      {-50, 100, -5, 100, 0, false},    {-50, 100, 0, 100, 0, true},     {2617, 3403, 2623, 3304, 0, false},
      {100, -500, 120, -300, 0, false}, {-100, -100, 700, 600, 0, true}, {300, 481, 320, 490, 0, true},
      {300, 484, 320, 490, 0, false},   {-12, 100, -12, 200, 20, true},  {-40, 100, -40, 200, 20, false},
      {700, 100, 900, 300, 200, true},
  };
  const auto vertices = [&] {
    Flush();
    size_t n = 0;
    for (const GR_RecordedDraw& d : device->draws) n += d.vertices.size();
    device->ClearLog();
    return n;
  };
  for (const Case& c : cases) {
    if (c.width > 0) GR_Draw_LineWidth(c.x1, c.y1, c.x2, c.y2, c.width);
    else GR_Draw_Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(vertices() > 0, c.drawn) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " width " << c.width;
  }
  GR_SetSkipViewCulling(true);
  GR_Draw_Line(100, -500, 120, -300);
  GR_Draw_LineWidth(-40, 100, -40, 200, 20);
  EXPECT_GT(vertices(), 0u);
  GR_SetSkipViewCulling(false);
}

TEST_F(Primitives, RectangleCornersFollowThePrimitiveOffset) {
  GR_Draw_Rectangle(10, 10, 10, 10, false);
  GR_Draw_Rectangle(10, 10, 10, 10, true);
  GR_Draw_RectangleColour(5, 5, 20, 20.5f, 0, 0, 0, 0, false);
  Flush();
  ASSERT_EQ(Draws(), 4u);
  const auto filled = Textured(0);
  ASSERT_EQ(filled.size(), 6u);
  EXPECT_EQ(filled[0].x, 10.0f);
  EXPECT_EQ(filled[2].x, 11.0f);
  EXPECT_EQ(filled[2].y, 11.0f);
  const auto strip = Textured(1);
  ASSERT_EQ(strip.size(), 5u);
  for (const auto& v : strip) EXPECT_EQ(v.x, 11.0f);
  const auto points = Textured(2);
  ASSERT_EQ(points.size(), 4u);
  const auto coloured = Textured(3);
  ASSERT_EQ(coloured.size(), 5u);
  EXPECT_FLOAT_EQ(coloured[1].x, 21.01f);  // whole numbers move out by 0.01
  EXPECT_FLOAT_EQ(coloured[2].y, 21.5f);
}

TEST_F(Primitives, CirclePrecisionAndCircleVertices) {
  for (auto [n, want] : {std::pair{30, 28}, {2, 4}, {100, 64}, {24, 24}}) {
    CallBuiltin("draw_set_circle_precision", {RValue_MakeReal(n)});
    EXPECT_EQ(GR_Draw_GetCirclePrecision(), want) << n;
  }
  GR_Draw_Circle(100, 100, 10, false);
  GR_Draw_Circle(100, 100, 10, true);
  Flush();
  ASSERT_EQ(Draws(), 2u);
  EXPECT_EQ(device->draws[0].primitives, 24u);
  EXPECT_EQ(device->draws[0].vertices.size(), 24u * 3 * 16);
  EXPECT_EQ(device->draws[1].type, uint32_t(D3DPT_LINESTRIP));
  EXPECT_EQ(device->draws[1].primitives, 24u);
}

TEST_F(Primitives, HealthBarsClampAndMergeTheirColours) {
  GR_Draw_Healthbar(0, 0, 100, 10, 0, 0x111111, 0x0000FF, 0x00FFFF, 0x00FF00, 0, false, false);
  Flush();
  EXPECT_EQ(Draws(), 0u);  // nothing at 0 without the back

  // 150 is drawn as a full bar in the maximum colour.
  CallBuiltin("draw_healthbar",
              {RValue_MakeReal(0), RValue_MakeReal(0), RValue_MakeReal(99), RValue_MakeReal(9), RValue_MakeReal(150),
               RValue_MakeReal(0), RValue_MakeReal(0x0000FF), RValue_MakeReal(0x00FF00), RValue_MakeReal(0),
               RValue_MakeReal(0), RValue_MakeReal(0)});
  Flush();
  ASSERT_EQ(Draws(), 1u);
  auto bar = Textured(0);
  EXPECT_EQ(bar[0].colour, 0xFF00FF00u);
  EXPECT_FLOAT_EQ(bar[1].x, 100.01f);

  // 25: min merged with mid (the min/max merge at 0.5) halfway; border only on the bar.
  device->ClearLog();
  GR_Draw_Healthbar(0, 0, 100, 10, 25, 0, 0x0000FF, 0x008080, 0x00FF00, 0, false, true);
  Flush();
  ASSERT_EQ(Draws(), 2u);
  bar = Textured(0);
  EXPECT_EQ(bar[0].colour, Colour_ToD3D(Colour_Merge(0x0000FF, 0x008080, 0.5f), 255));
  EXPECT_FLOAT_EQ(bar[1].x, 26.01f);  // 25 plus the offset, moved out
  EXPECT_EQ(device->draws[1].type, uint32_t(D3DPT_LINESTRIP));
}

TEST_F(Primitives, ThePrimitiveBuilderKeepsWholePrimitivesAndAtMost1001Vertices) {
  GR_Primitive_Begin(D3DPT_TRIANGLELIST, -1);
  for (int i = 0; i < 5; ++i) GR_Primitive_Vertex(float(i), 0);
  GR_Primitive_End();
  GR_Primitive_Begin(D3DPT_TRIANGLELIST, -1);
  GR_Primitive_Vertex(0, 0);
  GR_Primitive_Vertex(1, 0);
  GR_Primitive_End();  // two vertices: nothing
  Flush();
  ASSERT_EQ(Draws(), 1u);
  EXPECT_EQ(device->draws[0].primitives, 1u);
  EXPECT_EQ(device->draws[0].texture, 0u);  // the builder draws untextured

  device->ClearLog();
  GR_Primitive_Begin(D3DPT_POINTLIST, -1);
  for (int i = 0; i < 1002; ++i) GR_Primitive_VertexColour(float(i), 0, 0x0000FF, 0.5);
  GR_Primitive_End();
  Flush();
  ASSERT_EQ(Draws(), 1u);
  EXPECT_EQ(device->draws[0].primitives, 1001u);
  EXPECT_EQ(Textured(0)[0].colour, 0x7FFF0000u);  // the given alpha, not the draw alpha
}

TEST_F(Primitives, BadTextureHandlesAreRefusedNeverFollowed) {
  ErrorCapture capture;
  for (double handle : {100.0, -5.0, double(0x7FFFFFFF), double(GR_PAGE_ENTRY_HANDLE + 3)}) {
    Error_ResetState();
    Error_State().showDialog = false;
    CallBuiltin("draw_primitive_begin_texture", {RValue_MakeReal(4), RValue_MakeReal(handle)});
    const std::string report = ErrorCapture::LastReport();
    EXPECT_NE(report.find("FATAL"), std::string::npos) << report;
    EXPECT_NE(report.find("Illegal texture supplied."), std::string::npos) << handle << ": " << report;
    EXPECT_EQ(GR_TextureHandle_Resolve(int64_t(handle)).kind, GR_TextureRef::None);
  }
}

TEST_F(Primitives, DrawColourAndAlpha) {
  CallBuiltin("draw_set_colour", {RValue_MakeReal(0x123456)});
  CallBuiltin("draw_set_alpha", {RValue_MakeReal(0.5)});
  EXPECT_EQ(GR_Draw_ColourARGB(), 0x7F563412u);
  EXPECT_EQ(CallBuiltinReal("draw_get_colour", std::vector<double>{}), double(0x123456));
  EXPECT_NEAR(CallBuiltinReal("draw_get_alpha", std::vector<double>{}), 127.0 / 255, 1e-9);
  CallBuiltin("draw_set_alpha", {RValue_MakeReal(1.5)});
  EXPECT_EQ(GR_Draw_AlphaByte(), 255u);
}

TEST(PixelHelpers, OpaqueAndRedBlueExchange) {
  uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(GR_Pixels_SwapRB(pixels, 2, 1), pixels + 8);
  EXPECT_EQ(GR_Pixels_SetOpaque(pixels, 1, 2), pixels + 8);
  EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 8), (std::vector<uint8_t>{3, 2, 1, 255, 7, 6, 5, 255}));
}

TEST(ColourBuiltins, ArithmeticMatchesTheEngine) {
  RegisterGraphicsBuiltinsOnce();
  struct Case {
    const char* name;
    std::vector<double> args;
    double want;
  } cases[] = {
      {"make_colour_rgb", {255, 128, 0}, 33023},
      {"make_color_rgb", {256, 0, 0}, 256},
      {"colour_get_red", {-1}, -1},
      {"colour_get_blue", {0xFF0000}, 255},
      {"make_colour_hsv", {0, 255, 255}, 255},
      {"make_colour_hsv", {85, 255, 255}, 65280},
      {"colour_get_hue", {65280}, 85},
      {"colour_get_saturation", {0}, 0},
      {"colour_get_hue", {0}, 0},
      {"merge_colour", {0, 0xFFFFFF, 0.5}, 0x808080},
      {"draw_set_swf_aa_level", {3}, NAN},
  };
  for (const Case& c : cases) {
    const double got = CallBuiltinReal(c.name, c.args);
    if (std::isnan(c.want)) continue;
    EXPECT_EQ(got, c.want) << c.name;
  }
  EXPECT_EQ(CallBuiltinReal("draw_get_swf_aa_level", std::vector<double>{}), 1.0);
  CallBuiltinReal("draw_set_swf_aa_level", std::vector<double>{-2});
  EXPECT_EQ(CallBuiltinReal("draw_get_swf_aa_level", std::vector<double>{}), 0.0);
}

}  // namespace
