#include "recording_fixture.h"

namespace {

constexpr GR_Texture kWhite = 9;  // a handle the batcher only compares, as kPage

using BatchTest = RecordingTest;

void Quad(GR_Texture texture, float x = 0, float y = 0) {
  auto* v = static_cast<GR_VertexTextured*>(GR_Batch_Alloc(D3DPT_TRIANGLELIST, texture, GR_VERTEX_TEXTURED, 6));
  ASSERT_NE(v, nullptr);
  const float xs[6] = {0, 1, 0, 1, 1, 0}, ys[6] = {0, 0, 1, 0, 1, 1};
  for (int i = 0; i < 6; ++i) v[i] = {x + xs[i], y + ys[i], 0, 0xFFFFFFFFu, xs[i], ys[i]};
}

struct DrawCountCase {
  const char* name;
  void (*draw)();
  size_t draws;
};

// clang-format off
const DrawCountCase kDrawCountCases[] = {
    {"three sprites of one page", [] { Quad(kPage); Quad(kPage); Quad(kPage); }, 1},
    {"sprite, rectangle, sprite", [] { Quad(kPage); Quad(kWhite); Quad(kPage); }, 3},
    {"blend mode change between sprites", [] { Quad(kPage); GR_SetBlendMode(1); Quad(kPage); }, 2},
    {"state changed and changed back", [] { Quad(kPage); GR_SetBlendMode(1); GR_SetBlendMode(0); Quad(kPage); }, 1},
    {"sampler change between sprites", [] { Quad(kPage); GR_SetTextureInterpolation(false); Quad(kPage); }, 2},
    {"unsent state changes still break the batch", [] { Quad(kPage); GR_SetBlendFactors(5, 6); GR_RenderStates().SetRenderState(GR_RS_SEPALPHAENABLE, 1); Quad(kPage); }, 2},
    {"two line lists", [] {
       GR_Batch_Alloc(D3DPT_LINELIST, 0, GR_VERTEX_COLOUR, 2);
       GR_Batch_Alloc(D3DPT_LINELIST, 0, GR_VERTEX_COLOUR, 2);
     }, 1},
    {"two line strips", [] {
       GR_Batch_Alloc(D3DPT_LINESTRIP, kPage, GR_VERTEX_COLOUR, 5);
       GR_Batch_Alloc(D3DPT_LINESTRIP, kPage, GR_VERTEX_COLOUR, 5);
     }, 2},
    {"layout change", [] {
       GR_Batch_Alloc(D3DPT_TRIANGLELIST, 0, GR_VERTEX_COLOUR, 3);
       GR_Batch_Alloc(D3DPT_TRIANGLELIST, 0, GR_VERTEX_TEXTURED, 3);
     }, 2},
    {"matrix change flushes", [] {
       Quad(kPage);
       Matrix4x4 m;
       Matrix_BuildIdentity(m);
       GR_D3D_SetMatrix(GR_MATRIX_WORLD, m);
       Quad(kPage);
     }, 2},
    {"viewport change flushes", [] { Quad(kPage); GR_SetViewport(0, 0, 320, 240); Quad(kPage); }, 2},
    {"texture blending change flushes", [] { Quad(kPage); GR_SetTextureBlending(false); Quad(kPage); }, 2},
    {"a strip of two vertices draws nothing", [] { GR_Batch_Alloc(D3DPT_TRIANGLESTRIP, 0, GR_VERTEX_COLOUR, 2); }, 0},
};
// clang-format on

TEST_F(BatchTest, DrawCallCounts) {
  for (const DrawCountCase& c : kDrawCountCases) {
    SCOPED_TRACE(c.name);
    GR_RenderStates().Init();  // each case starts from the defaults, all sent
    GR_SetTextureBlending(true);
    device->ClearLog();
    c.draw();
    GR_Batch_Flush();
    EXPECT_EQ(Draws(), c.draws);
  }
}

TEST_F(BatchTest, VertexCountBecomesPrimitiveCount) {
  GR_Batch_Alloc(D3DPT_TRIANGLELIST, 0, GR_VERTEX_COLOUR, 7);
  GR_Batch_Flush();
  ASSERT_EQ(Draws(), 1u);
  EXPECT_EQ(device->draws[0].primitives, 2u);
  EXPECT_EQ(device->draws[0].fvf, D3DFVF_XYZ | D3DFVF_DIFFUSE);
  EXPECT_EQ(device->draws[0].stride, 16u);
}

TEST_F(BatchTest, BatchedVerticesReachTheDeviceInOrderWithTheirTexture) {
  Quad(kPage, 0, 0);
  Quad(kPage, 10, 20);
  GR_Batch_Flush();
  ASSERT_EQ(Draws(), 1u);
  const GR_RecordedDraw& d = device->draws[0];
  EXPECT_EQ(d.primitives, 4u);
  EXPECT_EQ(d.stride, 24u);
  ASSERT_EQ(d.vertices.size(), 12u * 24u);
  GR_VertexTextured v7;
  std::memcpy(&v7, d.vertices.data() + 7 * 24, 24);
  EXPECT_EQ(v7.x, 11.0f);
  EXPECT_EQ(v7.y, 20.0f);
}

TEST_F(BatchTest, ZeroVertexAllocationOnAnOpenBatchReturnsItsEnd) {
  auto* a = static_cast<uint8_t*>(GR_Batch_Alloc(D3DPT_TRIANGLELIST, 0, GR_VERTEX_COLOUR, 3));
  auto* b = static_cast<uint8_t*>(GR_Batch_Alloc(D3DPT_TRIANGLELIST, 0, GR_VERTEX_COLOUR, 0));
  EXPECT_EQ(b, a + 3 * 16);
  GR_Batch_Flush();
  ASSERT_EQ(Draws(), 1u);
  EXPECT_EQ(device->draws[0].primitives, 1u);
}

TEST_F(BatchTest, UnreserveGivesBackTheTail) {
  GR_Batch_Alloc(D3DPT_TRIANGLELIST, 0, GR_VERTEX_COLOUR, 12);
  GR_Batch_Unreserve(6);
  GR_Batch_Flush();
  ASSERT_EQ(Draws(), 1u);
  EXPECT_EQ(device->draws[0].primitives, 2u);
}

TEST_F(BatchTest, LargeAllocationsGrowTheBlockAndOversizedOnesAreRefused) {
  EXPECT_EQ(GR_Batch_Alloc(D3DPT_TRIANGLELIST, 0, GR_VERTEX_COLOUR, GR_Batch_MaxVertices() + 1), nullptr);
  auto* v = static_cast<GR_VertexNormalTextured*>(
      GR_Batch_Alloc(D3DPT_TRIANGLELIST, 0, GR_VERTEX_NORMAL_TEXTURED, GR_Batch_MaxVertices()));
  ASSERT_NE(v, nullptr);
  v[GR_Batch_MaxVertices() - 1].x = 1.0f;  // the whole room is writable
  GR_Batch_Flush();
  ASSERT_EQ(Draws(), 1u);
  EXPECT_EQ(device->draws[0].primitives, static_cast<uint32_t>(GR_Batch_MaxVertices() / 3));
}

TEST_F(BatchTest, FlushSendsPendingStatesAfterTheBatch) {
  Quad(kPage);
  GR_SetBlendMode(1);
  GR_Batch_Flush();
  ASSERT_FALSE(device->calls.empty());
  size_t draw = 0, state = 0;
  for (size_t i = 0; i < device->calls.size(); ++i) {
    const GR_DeviceOp op = device->calls[i].op;
    if (op == GR_DeviceOp::DrawPrimitiveUP || op == GR_DeviceOp::DrawPrimitive) draw = i;
    if (device->calls[i].op == GR_DeviceOp::SetRenderState && device->calls[i].a == D3DRS_DESTBLEND) state = i;
  }
  EXPECT_LT(draw, state);
  EXPECT_EQ(device->renderStates[D3DRS_DESTBLEND], 2u);
}

TEST_F(BatchTest, ClearConvertsTheColourAndFlushesOnlyInsideAScene) {
  Quad(kPage);
  GR_D3D_Clear(0xFF336699u, 1.0f, 1);
  EXPECT_EQ(Draws(), 1u);
  ASSERT_EQ(device->CountCalls(GR_DeviceOp::Clear), 1u);
  EXPECT_EQ(GR_Screen_GetPixel(5, 5), 0xFF336699u);
  uint32_t pixel = 0;
  ASSERT_TRUE(device->ReadPixels(5, 5, 1, 1, &pixel));
  EXPECT_EQ(pixel, 0xFF996633u);  // ARGB: red and blue exchanged

  GR_D3D_EndFrame(true);
  device->ClearLog();
  GR_D3D_Clear(0xFF000000u, 1.0f, 1);
  EXPECT_EQ(device->CountCalls(GR_DeviceOp::Clear), 0u);
}

}  // namespace
