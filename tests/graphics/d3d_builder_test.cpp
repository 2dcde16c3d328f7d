// The 3D primitive builder, the shapes and the graphics recorder, read from
// the recording device.
#include <gtest/gtest.h>

#include "d3d_fixture.h"
#include "graphics/draw.h"
#include "graphics/graphics_recorder.h"
#include "graphics/pipeline.h"
#include "graphics/prim3d.h"
#include "recording_fixture.h"
#include "support/builtin_call.h"

namespace {

class Builder3D : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    RegisterD3DBuiltinsOnce();
    GR_Draw_SetColour(0xFFFFFF);
    GR_Draw_SetAlpha(1);
  }
  // Vertices 0, 1, 2, ... along x, handed to the builder one by one.
  void Numbered(int32_t type, int n) {
    GR_Prim3D_Begin(type, -1);
    for (int i = 0; i < n; ++i) GR_Prim3D_Vertex(float(i), 0, 0);
    GR_Prim3D_End();
    GR_Batch_Flush();
  }
  // The x of every vertex of every draw, draw by draw.
  std::vector<std::vector<int>> Runs() {
    std::vector<std::vector<int>> runs;
    for (const GR_RecordedDraw& d : device->draws) {
      runs.emplace_back();
      for (const GR_VertexNormalTextured& v : VerticesOf(d)) runs.back().push_back(int(v.x));
    }
    return runs;
  }
};

TEST_F(Builder3D, LongPrimitivesGoInRunsThatCarryTheShapeOn) {
  // Lists of runs 999, 999 and 501 (whole triangles only) join in one batch.
  Numbered(D3DPT_TRIANGLELIST, 2500);
  std::vector<std::vector<int>> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].size(), 2499u);
  EXPECT_EQ(runs[0][1998], 1998);
  EXPECT_EQ(device->draws[0].stride, 36u);

  device->ClearLog();
  Numbered(D3DPT_TRIANGLESTRIP, 2500);
  runs = Runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].size(), 1000u);
  EXPECT_EQ(std::vector<int>(runs[1].begin(), runs[1].begin() + 3), (std::vector<int>{998, 999, 1000}));
  int drawn = 0;  // every strip triangle appears once over the runs
  for (const auto& r : runs) drawn += int(r.size()) - 2;
  EXPECT_EQ(drawn, 2498);

  device->ClearLog();
  Numbered(D3DPT_TRIANGLEFAN, 1500);
  runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1][0], 0);    // the centre
  EXPECT_EQ(runs[1][1], 999);  // the first run's last vertex
  EXPECT_EQ(runs[1].size(), 502u);

  device->ClearLog();
  Numbered(D3DPT_LINESTRIP, 1001);
  runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1], (std::vector<int>{999, 1000}));

  device->ClearLog();
  Numbered(7, 10);  // no such type: collected, never drawn
  EXPECT_EQ(Draws(), 0u);
}

TEST_F(Builder3D, VertexColoursMarkWhoseColourTheyAre) {
  GR_Draw_SetColour(0xFF0000);  // blue: ARGB 0xFF0000FF
  GR_Prim3D_Begin(D3DPT_POINTLIST, -1);
  GR_Prim3D_VertexColour(0, 0, 0, 0x0000FE, 1);
  GR_Prim3D_Vertex(1, 0, 0);
  GR_Prim3D_VertexNormalTextureColour(2, 0, 0, 0, 0, 1, 0.5f, 0.25f, 0x00FF00, 0.5);
  GR_Prim3D_End();
  GR_Batch_Flush();
  ASSERT_EQ(Draws(), 1u);
  const auto v = VerticesOf(device->draws[0]);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].colour, 0xFFFF0000u);  // red 0xFE with its low bit set
  EXPECT_EQ(v[1].colour, 0xFF0000FEu);  // the draw colour, blue's low bit cleared
  EXPECT_EQ(v[2].colour, 0x7F01FF00u);
  EXPECT_EQ(v[2].nz, 1.0f);
  EXPECT_EQ(v[2].u, 0.5f);
  EXPECT_EQ(v[2].v, 0.25f);
}

TEST_F(Builder3D, ShapesCountTheirVerticesAndKeepTheRepeatSetting) {
  struct Case {
    const char* what;
    std::vector<double> args;
    size_t vertices;  // over all draws
  };
  // A closed cylinder of s steps: two fans of s + 2 and a strip of 2 (s + 1);
  // steps clamp to 3 .. 128.
  const Case cases[] = {
      {"d3d_draw_block", {0, 0, 0, 1, 1, 1, -1, 1, 1}, 36},
      {"d3d_draw_cylinder", {0, 0, 0, 2, 2, 2, -1, 1, 1, 1, 2}, 5 + 8 + 5},
      {"d3d_draw_cylinder", {0, 0, 0, 2, 2, 2, -1, 1, 1, 1, 500}, 130 + 258 + 130},
      {"d3d_draw_cone", {0, 0, 0, 2, 2, 2, -1, 1, 1, 0, 8}, 18},
      {"d3d_draw_ellipsoid", {0, 0, 0, 2, 2, 2, -1, 1, 1, 8}, 4 * 18},
      {"d3d_draw_wall", {0, 0, 0, 2, 2, 2, -1, 1, 1}, 4},
      {"d3d_draw_floor", {0, 0, 0, 2, 2, 2, -1, 1, 1}, 4},
      {"d3d_draw_wall", {3, 4, 0, 3, 4, 2, -1, 1, 1}, 0},  // no length: nothing
  };
  for (const Case& c : cases) {
    device->ClearLog();
    GR_SetTextureRepeat(false);
    GR_Batch_Flush();
    CallBuiltin(c.what, std::vector<Value>(c.args.begin(), c.args.end()));
    size_t total = 0;
    for (const GR_RecordedDraw& d : device->draws) total += VerticesOf(d).size();
    EXPECT_EQ(total, c.vertices) << c.what << " " << c.args.back();
    EXPECT_FALSE(GR_GetTextureRepeat()) << c.what;
    if (c.vertices > 0) {
      EXPECT_EQ(device->samplerStates[0][D3DSAMP_ADDRESSU], D3DTADDRESS_WRAP) << c.what;
    }
  }
}

TEST_F(Builder3D, TheBlockHasItsFacesNormalsAndRepeats) {
  GR_Draw3D_Block(1, 2, 3, 4, 6, 8, -1, 2, 3);
  ASSERT_EQ(Draws(), 1u);
  const auto v = VerticesOf(device->draws[0]);
  ASSERT_EQ(v.size(), 36u);
  // Face 1 (z = z1) and face 4 (x = x2), corner by corner.
  EXPECT_EQ(v[1].x, 1.0f);
  EXPECT_EQ(v[1].y, 6.0f);
  EXPECT_EQ(v[1].z, 3.0f);
  EXPECT_EQ(v[1].v, 3.0f);
  EXPECT_EQ(v[0].nz, -1.0f);
  EXPECT_EQ(v[7].u, 2.0f);
  EXPECT_EQ(v[7].v, 0.0f);  // the top takes (hr, 0) second;
  EXPECT_EQ(v[18].x, 4.0f);
  EXPECT_EQ(v[18].y, 6.0f);
  EXPECT_EQ(v[18].z, 3.0f);
  EXPECT_EQ(v[18].nx, 1.0f);
  for (const auto& p : v) {
    EXPECT_GE(p.x, 1.0f);
    EXPECT_LE(p.x, 4.0f);
    EXPECT_EQ(std::abs(p.nx) + std::abs(p.ny) + std::abs(p.nz), 1.0f);
  }
}

// The recorder turns every strip and fan into lists of one winding.
TEST(GraphicsRecorderLists, StripsFansAndLineStripsBecomeLists) {
  GraphicsRecorder r(0, -1, nullptr);
  GR_VertexNormalTextured p[5] = {};
  for (int i = 0; i < 5; ++i) p[i].x = float(i);
  auto xs = [&](GraphicsRecorder::List list) {
    std::vector<int> out;
    for (const auto& v : r.Vertices(list)) out.push_back(int(v.x));
    return out;
  };
  r.AddPrimitive(D3DPT_TRIANGLESTRIP, 5, p);
  EXPECT_EQ(xs(GraphicsRecorder::Triangles), (std::vector<int>{0, 1, 2, 3, 2, 1, 2, 3, 4}));
  r.AddPrimitive(D3DPT_TRIANGLEFAN, 4, p);
  EXPECT_EQ(xs(GraphicsRecorder::Triangles), (std::vector<int>{0, 1, 2, 3, 2, 1, 2, 3, 4, 0, 1, 2, 0, 2, 3}));
  r.AddPrimitive(D3DPT_LINESTRIP, 3, p);
  EXPECT_EQ(xs(GraphicsRecorder::Lines), (std::vector<int>{0, 1, 1, 2}));
  r.AddPrimitive(D3DPT_TRIANGLESTRIP, 2, p);  // too short: nothing
  r.AddPrimitive(D3DPT_POINTLIST, 2, p);
  r.AddPrimitive(9, 1, p);  // other kinds are points
  EXPECT_EQ(xs(GraphicsRecorder::Triangles).size(), 15u);
  EXPECT_EQ(xs(GraphicsRecorder::Points), (std::vector<int>{0, 1, 0}));
}

TEST(GraphicsRecorderLists, RecolouringChangesOnlyTheRecordedColour) {
  GraphicsRecorder r(0xFF0000FEu, -1, nullptr);
  GR_VertexNormalTextured p[3] = {};
  p[0].colour = 0xFF0000FEu, p[1].colour = 0xFFFF0000u, p[2].colour = 0xFF0000FEu;
  r.AddPrimitive(D3DPT_TRIANGLELIST, 3, p);
  r.Recolour(0xFF0000FFu);  // the same colour once bit 0 is cleared
  EXPECT_EQ(r.Vertices(GraphicsRecorder::Triangles)[0].colour, 0xFF0000FEu);
  r.Recolour(0x80123457u);
  EXPECT_EQ(r.Colour(), 0x80123456u);
  EXPECT_EQ(r.Vertices(GraphicsRecorder::Triangles)[0].colour, 0x80123456u);
  EXPECT_EQ(r.Vertices(GraphicsRecorder::Triangles)[1].colour, 0xFFFF0000u);
  EXPECT_EQ(r.Vertices(GraphicsRecorder::Triangles)[2].colour, 0x80123456u);
}

TEST_F(Builder3D, ARecordingDrawsMovedBeforeTheWorldAndPutsTheWorldBack) {
  GraphicsRecorder r(0, -1, nullptr);
  GR_Recorder_SetActive(&r);
  GR_Prim3D_Begin(D3DPT_TRIANGLESTRIP, -1);
  for (int i = 0; i < 4; ++i) GR_Prim3D_Vertex(float(i), float(i % 2), 0);
  GR_Prim3D_End();
  GR_Recorder_SetActive(nullptr);
  EXPECT_EQ(Draws(), 0u);  // recorded, not drawn
  GR_Transform_SetTranslation(10, 0, 0);
  device->ClearLog();
  r.Draw(5, 0, 0, 0);
  ASSERT_EQ(Draws(), 1u);
  EXPECT_EQ(device->draws[0].type, uint32_t(D3DPT_TRIANGLELIST));
  EXPECT_EQ(device->draws[0].primitives, 2u);
  EXPECT_EQ(device->draws[0].fvf, 0x152u);
  // The world of the draw put the origin at (15, 0, 0); the world after it is
  // the translation again.
  bool sawMoved = false;
  for (const GR_DeviceCall& c : device->calls) sawMoved |= c.op == GR_DeviceOp::SetTransform && c.a == D3DTS_WORLD;
  EXPECT_TRUE(sawMoved);
  EXPECT_EQ(device->transforms[2][12], 10.0f);
  r.ReleaseBuffers();
}

using D3DStates = Builder3D;

TEST_F(D3DStates, FogHiddenSurfacesAndThreeDModeSwitches) {
  CallBuiltin("d3d_set_fog", {1, 0x0000FF, 70000, 0});
  EXPECT_TRUE(GR_GetFog().enabled);
  EXPECT_EQ(GR_GetFog().start, 4464.0f);  // kept as 16 bits
  EXPECT_EQ(GR_GetFog().end, 0.0f);
  EXPECT_EQ(GR_GetFog().colour, 0xFFFF0000u);
  CallBuiltin("d3d_set_fog", {256, 0x0000FF, 0, 0});  // the lowest byte counts
  EXPECT_FALSE(GR_GetFog().enabled);

  CallBuiltin("d3d_set_hidden", {1});
  EXPECT_EQ(GR_RenderStates().GetRenderState(GR_RS_ZENABLE), 0u);  // not in 3D mode
  CallBuiltin("d3d_set_hidden", {0});
  EXPECT_EQ(CallBuiltinReal("d3d_start", std::vector<double>{}), 1);
  EXPECT_EQ(GR_RenderStates().GetRenderState(GR_RS_ZENABLE), 1u);  // 3D mode asks for it again
  EXPECT_EQ(CallBuiltinReal("d3d_start", std::vector<double>{}), 1);
  CallBuiltin("d3d_set_hidden", {0});
  EXPECT_EQ(GR_RenderStates().GetRenderState(GR_RS_ZENABLE), 0u);
  CallBuiltin("d3d_set_culling", {1});
  EXPECT_EQ(GR_RenderStates().GetRenderState(GR_RS_CULLMODE), 2u);
  CallBuiltin("d3d_set_shading", {0});
  EXPECT_EQ(GR_RenderStates().GetRenderState(GR_RS_SHADEMODE), 1u);
  CallBuiltin("d3d_set_zwriteenable", {0});
  EXPECT_EQ(GR_RenderStates().GetRenderState(GR_RS_ZWRITEENABLE), 0u);
  CallBuiltin("d3d_set_depth", {20000});
  EXPECT_EQ(GR_D3D_GetDepth(), 16000.0f);
  CallBuiltin("d3d_end", {});
  CallBuiltin("d3d_set_depth", {20000});
  EXPECT_EQ(GR_D3D_GetDepth(), 0.0f);
}

}  // namespace
