// Where the batcher keeps its batches: a ring buffer on the device, a pool of
// device buffers of one layout each, or system memory; how the device
// buffers are locked and recycled from frame to frame.
#include <algorithm>
#include <vector>

#include "recording_fixture.h"

namespace {

class BatchMethods : public RecordingTest {
 protected:
  void TearDown() override {
    GR_Batch_SetVertexBufferMethod(GR_VB_METHOD_DEFAULT);
    RecordingTest::TearDown();
  }
  static void Quad(float x, uint32_t vertexSize = GR_VERTEX_TEXTURED) {
    auto* v = static_cast<uint8_t*>(GR_Batch_Alloc(D3DPT_TRIANGLELIST, kPage, vertexSize, 6));
    ASSERT_NE(v, nullptr);
    const uint32_t stride = vertexSize == GR_VERTEX_COLOUR ? 16 : 24;
    for (int i = 0; i < 6; ++i) {
      const float xyz[3] = {x + float(i), float(i), 0};
      std::memcpy(v + i * stride, xyz, sizeof xyz);
      std::memset(v + i * stride + 12, 0xFF, stride - 12);
    }
  }
  void NextFrame() {
    GR_D3D_EndFrame(true);
    GR_D3D_StartFrame();
    device->ClearLog();
  }
  // The calls of one kind, in order.
  std::vector<GR_DeviceCall> Calls(GR_DeviceOp op) const {
    std::vector<GR_DeviceCall> out;
    for (const GR_DeviceCall& c : device->calls)
      if (c.op == op) out.push_back(c);
    return out;
  }
};

TEST_F(BatchMethods, EveryMethodDrawsTheSameVerticesThroughItsOwnCall) {
  struct Case {
    int method;
    GR_DeviceOp draw;
  };
  const Case cases[] = {{GR_VB_METHOD_RING, GR_DeviceOp::DrawPrimitive},
                        {GR_VB_METHOD_POOL, GR_DeviceOp::DrawPrimitive},
                        {GR_VB_METHOD_SYSTEM_MEMORY, GR_DeviceOp::DrawPrimitiveUP}};
  std::vector<uint8_t> first;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    GR_Batch_SetVertexBufferMethod(c.method);
    device->ClearLog();
    Quad(0);
    Quad(10);
    GR_Batch_Unreserve(3);  // the last triangle given back
    Quad(20);
    GR_Batch_Flush();
    ASSERT_EQ(Draws(), 1u);
    EXPECT_EQ(device->CountCalls(c.draw), 1u);
    EXPECT_EQ(device->draws[0].primitives, 5u);
    EXPECT_EQ(device->draws[0].fvf, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    if (first.empty()) first = device->draws[0].vertices;
    else EXPECT_EQ(device->draws[0].vertices, first);
    NextFrame();
  }
}

TEST_F(BatchMethods, TheRingDiscardsAtItsStartAndOtherwiseWritesOnWithoutOverwriting) {
  GR_Batch_SetVertexBufferMethod(GR_VB_METHOD_RING);
  Quad(0);
  GR_Batch_Flush();
  Quad(0, GR_VERTEX_COLOUR);  // another layout, the same ring
  GR_Batch_Flush();
  std::vector<GR_DeviceCall> locks = Calls(GR_DeviceOp::LockVertexBuffer);
  ASSERT_EQ(locks.size(), 2u);
  EXPECT_EQ(locks[0].a, locks[1].a);
  EXPECT_EQ(locks[0].b, 0u);
  EXPECT_EQ(locks[0].c, uint32_t{GR_LOCK_DISCARD});
  EXPECT_EQ(locks[1].b, 6u * 24u);
  EXPECT_EQ(locks[1].c, uint32_t{GR_LOCK_NOOVERWRITE});
  EXPECT_EQ(device->CountCalls(GR_DeviceOp::CreateDynamicVertexBuffer), 1u);
  // A batch of 20,000 vertices (480,000 bytes) grows the ring to 589,824
  // bytes; the next does not fit after it and wraps, discarding; a quad then
  // follows it.
  device->ClearLog();
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(GR_Batch_Alloc(D3DPT_TRIANGLELIST, 0, GR_VERTEX_TEXTURED, 20000), nullptr);
    GR_Batch_Flush();
  }
  Quad(0);
  GR_Batch_Flush();
  locks = Calls(GR_DeviceOp::LockVertexBuffer);
  ASSERT_EQ(locks.size(), 3u);
  const std::vector<GR_DeviceCall> made = Calls(GR_DeviceOp::CreateDynamicVertexBuffer);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].a, 589824u);
  EXPECT_EQ(device->CountCalls(GR_DeviceOp::ReleaseVertexBuffer), 1u);  // the small ring
  EXPECT_EQ(locks[0].b, 0u);
  EXPECT_EQ(locks[1].b, 0u);
  EXPECT_EQ(locks[1].c, uint32_t{GR_LOCK_DISCARD});
  EXPECT_EQ(locks[2].b, 480000u);
  EXPECT_EQ(locks[2].c, uint32_t{GR_LOCK_NOOVERWRITE});
  EXPECT_EQ(Draws(), 3u);
}

TEST_F(BatchMethods, ARingThatWrapsTwiceInAFrameDoublesUpToItsLimit) {
  GR_Batch_SetVertexBufferMethod(GR_VB_METHOD_RING);
  // Batches of 10,000 vertices (240,000 bytes) in a ring of 294,912: each
  // wraps; the second wrap of the frame makes a ring twice as large, which
  // then holds two.
  auto batches = [](int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_NE(GR_Batch_Alloc(D3DPT_TRIANGLELIST, 0, GR_VERTEX_TEXTURED, 10000), nullptr);
      GR_Batch_Flush();
    }
  };
  batches(4);
  std::vector<GR_DeviceCall> made = Calls(GR_DeviceOp::CreateDynamicVertexBuffer);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[1].a, 589824u);
  std::vector<GR_DeviceCall> locks = Calls(GR_DeviceOp::LockVertexBuffer);
  ASSERT_EQ(locks.size(), 4u);
  EXPECT_EQ(locks[1].b, 0u);          // the first wrap
  EXPECT_NE(locks[2].a, locks[1].a);  // the new ring, from its start
  EXPECT_EQ(locks[2].b, 0u);
  EXPECT_EQ(locks[3].b, 240000u);
  EXPECT_EQ(locks[3].c, uint32_t{GR_LOCK_NOOVERWRITE});
  // One wrap a frame keeps the ring; many frames of many wraps stop at the limit.
  NextFrame();
  batches(2);  // the first wraps, the second follows it
  EXPECT_EQ(device->CountCalls(GR_DeviceOp::CreateDynamicVertexBuffer), 0u);
  uint32_t largest = 0;
  for (int frame = 0; frame < 4; ++frame) {
    NextFrame();
    batches(40);
    for (const GR_DeviceCall& c : Calls(GR_DeviceOp::CreateDynamicVertexBuffer)) largest = std::max(largest, c.a);
  }
  EXPECT_EQ(largest, 4718592u);
  EXPECT_EQ(device->CountCalls(GR_DeviceOp::CreateDynamicVertexBuffer), 0u);  // the last frame
  EXPECT_EQ(Draws(), 40u);
}

TEST_F(BatchMethods, APoolBufferRestsFourFramesAfterTheFrameThatWroteIt) {
  GR_Batch_SetVertexBufferMethod(GR_VB_METHOD_POOL);
  Quad(0);
  GR_Batch_Flush();
  Quad(0, GR_VERTEX_COLOUR);  // its own layout: its own buffer
  GR_Batch_Flush();
  EXPECT_EQ(device->CountCalls(GR_DeviceOp::CreateDynamicVertexBuffer), 2u);
  const uint32_t textured = Calls(GR_DeviceOp::LockVertexBuffer)[0].a;
  std::vector<uint32_t> used;  // the buffer each frame's quad went to
  for (int frame = 0; frame < 6; ++frame) {
    NextFrame();
    Quad(0);
    GR_Batch_Flush();
    const std::vector<GR_DeviceCall> locks = Calls(GR_DeviceOp::LockVertexBuffer);
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0].b, 0u);
    EXPECT_EQ(locks[0].c, uint32_t{GR_LOCK_DISCARD});  // the first lock of the frame
    used.push_back(locks[0].a);
  }
  // Written in frame 0, then free again in frame 5: five buffers take turns.
  EXPECT_NE(used[0], textured);
  for (int i = 1; i < 5; ++i) EXPECT_NE(used[size_t(i)], used[size_t(i - 1)]);
  EXPECT_EQ(used[4], textured);
  EXPECT_EQ(used[5], used[0]);
}

// Quads handed out from room held ahead draw exactly the batches of the same
// quads asked for one by one: other requests between them, texture and
// state changes, a given-back tail and a batch filled to its limit.
TEST_F(BatchMethods, QuadsFromHeldRoomDrawTheBatchesOfQuadsAskedForOneByOne) {
  struct Draw {
    uint32_t primitives;
    GR_Texture texture;
    std::vector<uint8_t> vertices;
  };
  // The sequence, with each quad from `quad`; returns the draws.
  const auto run = [this](auto quad) {
    GR_VertexPool_FreeAll();  // each run from new buffers: the ring's growth is the same
    device->ClearLog();
    float x = 0;
    const auto quads = [&](GR_Texture texture, int n) {
      for (int i = 0; i < n; ++i, ++x) {
        GR_VertexTextured* v = quad(texture);
        ASSERT_NE(v, nullptr);
        for (int k = 0; k < 4; ++k) v[k] = {x, float(k), 0.5f, 0xFF00FF00u + uint32_t(k), float(k) / 4, 1};
      }
    };
    quads(kPage, 3);
    // The same batch asked for another way: it goes on right after the quads.
    auto* more = static_cast<GR_VertexTextured*>(GR_Batch_Alloc(GR_PT_QUADLIST, kPage, GR_VERTEX_TEXTURED, 4));
    if (more != nullptr) {
      for (int k = 0; k < 4; ++k) more[k] = {-1, -1, 0, 0xFFFFFFFFu, 0, 0};
    }
    quads(kPage, 2);
    GR_Batch_Unreserve(4);  // the last quad given back
    quads(kPage + 1, 2);
    GR_RenderStates().SetRenderState(GR_RS_ZENABLE, GR_RenderStates().GetRenderState(GR_RS_ZENABLE) ^ 1u);
    quads(kPage + 1, 1);
    quads(kPage, GR_Batch_MaxVertices() / 4 + 1);  // one over a batch's limit
    GR_Batch_Flush();
    std::vector<Draw> draws;
    for (const GR_RecordedDraw& d : device->draws) draws.push_back({d.primitives, d.texture, d.vertices});
    NextFrame();
    return draws;
  };
  for (int method : {GR_VB_METHOD_RING, GR_VB_METHOD_POOL, GR_VB_METHOD_SYSTEM_MEMORY}) {
    SCOPED_TRACE(method);
    GR_Batch_SetVertexBufferMethod(method);
    const std::vector<Draw> oneByOne = run([](GR_Texture texture) {
      return static_cast<GR_VertexTextured*>(GR_Batch_Alloc(GR_PT_QUADLIST, texture, GR_VERTEX_TEXTURED, 4));
    });
    const std::vector<Draw> held = run(GR_Batch_AllocQuad);
    ASSERT_GE(oneByOne.size(), 5u);
    EXPECT_EQ(oneByOne[0].primitives, 10u);  // 3 + 1 + 2 quads, less the one given back
    ASSERT_EQ(held.size(), oneByOne.size());
    for (size_t i = 0; i < held.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(held[i].primitives, oneByOne[i].primitives);
      EXPECT_EQ(held[i].texture, oneByOne[i].texture);
      EXPECT_TRUE(held[i].vertices == oneByOne[i].vertices);
    }
  }
}

TEST_F(BatchMethods, AChangeOfMethodDrawsTheOpenBatchAndBadValuesAreIgnored) {
  GR_Batch_SetVertexBufferMethod(GR_VB_METHOD_SYSTEM_MEMORY);
  Quad(0);
  GR_Batch_SetVertexBufferMethod(GR_VB_METHOD_POOL);
  EXPECT_EQ(Draws(), 1u);
  EXPECT_EQ(GR_Batch_VertexBufferMethod(), GR_VB_METHOD_POOL);
  for (int bad : {-1, 3}) {
    GR_Batch_SetVertexBufferMethod(bad);
    EXPECT_EQ(GR_Batch_VertexBufferMethod(), GR_VB_METHOD_POOL);
  }
}

TEST_F(BatchMethods, AManualClearIsAQuadOverTheTargetThatLeavesTheStateAsItWas) {
  float projection[16];
  std::memcpy(projection, device->transforms[1], sizeof projection);
  GR_Batch_SetManualClears(true);
  GR_D3D_Clear(0xFF336699u, 1.0f, 1);
  GR_Batch_SetManualClears(false);
  GR_Batch_Flush();
  EXPECT_EQ(device->CountCalls(GR_DeviceOp::Clear), 0u);
  ASSERT_EQ(Draws(), 1u);
  const GR_RecordedDraw& d = device->draws[0];
  EXPECT_EQ(d.type, uint32_t{D3DPT_TRIANGLESTRIP});
  EXPECT_EQ(d.primitives, 2u);
  ASSERT_EQ(d.vertices.size(), 4u * 16u);
  GR_VertexColour corner;
  std::memcpy(&corner, d.vertices.data() + 3 * 16, 16);
  EXPECT_EQ(corner.x, 1.0f);
  EXPECT_EQ(corner.y, 1.0f);
  EXPECT_EQ(corner.z, 1.0f);
  EXPECT_EQ(corner.colour, 0xFF996633u);  // ARGB
  EXPECT_EQ(device->renderStates[D3DRS_ALPHABLENDENABLE], 1u);
  EXPECT_EQ(device->renderStates[D3DRS_ZENABLE], 0u);
  EXPECT_EQ(device->renderStates[D3DRS_COLORWRITEENABLE], 15u);
  EXPECT_EQ(std::memcmp(projection, device->transforms[1], sizeof projection), 0);
  EXPECT_TRUE(GR_GetHalfPixelCorrection());
}

}  // namespace
