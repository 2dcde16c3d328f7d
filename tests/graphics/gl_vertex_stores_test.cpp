// Dynamic vertex buffers on the OpenGL device, with their stores kept mapped
// and without (as a driver without buffer storage), driven from the render
// thread and not: the same locks draw the same pixels, frame after frame,
// with stores renamed while earlier frames are still being drawn; and the
// stores a burst of frames in flight made go back once idle.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "gl_fixture.h"
#include "graphics/gl_vertex_buffers.h"
#include "graphics/graphics_setup.h"
#include "support/video.h"

namespace {

constexpr int32_t kFrameWidth = 64, kFrameHeight = 48;
constexpr uint32_t kBackground = 0xFF204060u;
constexpr uint32_t kPlain = 0, kDiscard = GR_LOCK_DISCARD, kNoOverwrite = GR_LOCK_NOOVERWRITE;

struct ColouredVertex {
  float x, y, z;
  uint32_t argb;
};
constexpr uint32_t kRectBytes = 6 * sizeof(ColouredVertex);

// A lock of the rectangle at `slot` with `flags`, written to cover cell
// `cell` of a 4 x 2 grid in `argb`, then drawn.
struct Step {
  uint32_t slot, flags;
  int cell;
  uint32_t argb;
};

// Frames that wrap the buffer like the batcher's ring, lock it without
// flags after drawing from the same bytes, and discard it several times a
// frame; no frame clears, so every cell shows the last rectangle drawn there.
const std::vector<std::vector<Step>> kStoreFrames = {
    {{0, kDiscard, 0, 0xFFFF0000u}, {1, kNoOverwrite, 1, 0xFF00FF00u}},
    {{0, kDiscard, 2, 0xFF0000FFu}, {1, kNoOverwrite, 3, 0xFFFFFF00u}, {0, kPlain, 4, 0xFFFF00FFu}},
    {{0, kDiscard, 5, 0xFF00FFFFu}, {1, kNoOverwrite, 6, 0xFFFFFFFFu}, {2, kNoOverwrite, 7, 0xFF808080u}},
    {{0, kDiscard, 0, 0xFF400000u}, {0, kDiscard, 1, 0xFF004000u}, {0, kDiscard, 2, 0xFF000040u}},
    {{1, kDiscard, 3, 0xFF404000u}, {2, kNoOverwrite, 4, 0xFF400040u}},
    {{0, kDiscard, 5, 0xFF004040u}},
    {{3, kDiscard, 6, 0xFFC0C0C0u}, {3, kPlain, 7, 0xFF102030u}},
};

void WriteCell(ColouredVertex* v, int cell, uint32_t argb) {
  // Clip space: the cell's pixels (16 x 24) from x left to right, y top down.
  const float x0 = float(cell % 4 * 16) / 32.0f - 1.0f, x1 = x0 + 0.5f;
  const float y0 = 1.0f - float(cell / 4 * 24) / 24.0f, y1 = y0 - 1.0f;
  const float xs[6] = {x0, x1, x0, x1, x1, x0}, ys[6] = {y0, y0, y1, y0, y1, y1};
  for (int i = 0; i < 6; ++i) v[i] = {xs[i], ys[i], 0.0f, argb};
}

struct Drive {
  bool mapped, threaded;
  uint32_t bufferBytes;
};

// The pixels after every frame of kStoreFrames, or none when no device starts.
std::vector<uint32_t> Draw(const Drive& run) {
  GR_DeviceDef def = GR_DefaultDeviceDef();
  def.backend = "opengl";
  def.width = kFrameWidth;
  def.height = kFrameHeight;
  def.mappedVertexStores = run.mapped;
  std::unique_ptr<GraphicsDevice> device = GR_CreateDevice(def);
  if (device == nullptr) return {};
  if (run.threaded) device = GR_DriveFromRenderThread(std::move(device));
  GraphicsDevice& d = *device;
  const GR_VertexBuffer buffer = d.CreateDynamicVertexBuffer(run.bufferBytes);
  EXPECT_NE(buffer, 0u);
  // The device keeps the stores mapped only when asked to (and the driver
  // offers buffer storage, as Mesa's does).
  if (!run.threaded) {
    EXPECT_EQ(d.MapVertexStore(buffer, 0, false) != nullptr, run.mapped);
  }
  d.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  d.SetRenderState(D3DRS_LIGHTING, 0);
  d.SetTexture(0, 0);
  d.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  d.Clear(D3DCLEAR_TARGET, kBackground, 1.0f, 0);
  for (const auto& frame : kStoreFrames) {
    d.BeginScene();
    for (const Step& step : frame) {
      const uint32_t offset = step.slot * kRectBytes;
      auto* v = static_cast<ColouredVertex*>(d.LockVertexBuffer(buffer, offset, kRectBytes, step.flags));
      EXPECT_NE(v, nullptr);
      if (v == nullptr) continue;
      WriteCell(v, step.cell, step.argb);
      d.UnlockVertexBuffer(buffer, kRectBytes);
      d.DrawPrimitive(D3DPT_TRIANGLELIST, 2, buffer, offset, sizeof(ColouredVertex));
    }
    d.EndScene();
    d.Present();
  }
  std::vector<uint32_t> pixels(size_t(kFrameWidth) * kFrameHeight);
  EXPECT_TRUE(d.ReadPixels(0, 0, kFrameWidth, kFrameHeight, pixels.data()));
  d.ReleaseVertexBuffer(buffer);
  return pixels;
}

TEST(GLPixelsVertexStores, LocksDrawTheSamePixelsWithStoresMappedOrNot) {
  REQUIRE_VIDEO_OR_SKIP();
  std::map<int, uint32_t> last;
  for (const auto& frame : kStoreFrames)
    for (const Step& step : frame) last[step.cell] = step.argb;

  std::vector<uint32_t> reference;
  // The second size leaves room for one store only: a discard while the
  // GPU may still read it renews the store.
  for (const uint32_t bytes : {4 * kRectBytes, uint32_t{40} << 20}) {
    for (const Drive run :
         {Drive{false, false, bytes}, Drive{true, false, bytes}, Drive{false, true, bytes}, Drive{true, true, bytes}}) {
      SCOPED_TRACE(testing::Message() << (run.mapped ? "mapped" : "unmapped") << (run.threaded ? ", threaded" : "")
                                      << ", " << bytes << " bytes");
      const std::vector<uint32_t> pixels = Draw(run);
      if (pixels.empty()) {
        if (testing_support::VideoRequired()) FAIL() << "no OpenGL 3.3 context under the X server";
        GTEST_SKIP() << "no OpenGL 3.3 context";
      }
      for (const auto& [cell, argb] : last) {
        const int x = cell % 4 * 16 + 8, y = cell / 4 * 24 + 12;
        EXPECT_EQ(pixels[size_t(y) * kFrameWidth + x], argb) << "cell " << cell;
      }
      if (reference.empty()) reference = pixels;
      EXPECT_TRUE(pixels == reference);
    }
  }
}

}  // namespace

// A stream buffer discarded five times in a frame the GPU has not finished
// makes five stores; once frames are finished as they end, the stores no
// draw reads go back to the driver, mapped or not. A buffer whose stores a
// caller has mapped keeps them all: the caller names them by their place.
class GLPixelsStoreCount : public GLPixels {};

TEST_F(GLPixelsStoreCount, StoresOfABurstGoBackOnceNoDrawReadsThem) {
  if (device == nullptr) return;
  struct Case {
    const char* name;
    bool mapped, callerMaps;
    size_t storesAfter;
  };
  const Case cases[] = {
      {"unmapped", false, false, 1},
      {"mapped", true, false, 1},
      {"mapped by a caller", true, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GR_GLVertexBuffers buffers;
    buffers.KeepStoresMapped(c.mapped);
    const GR_VertexBuffer buffer = buffers.Create(nullptr, kRectBytes, true);
    ASSERT_NE(buffer, 0u);
    if (c.callerMaps) {
      ASSERT_NE(buffers.MapStore(buffer, 0, false), nullptr);
    }
    auto drawFrom = [&](uint32_t argb) {
      auto* v = static_cast<ColouredVertex*>(buffers.Lock(buffer, 0, kRectBytes, kDiscard));
      ASSERT_NE(v, nullptr);
      WriteCell(v, 0, argb);
      ASSERT_TRUE(buffers.Unlock(buffer));
      ASSERT_TRUE(buffers.BindForDraw(buffer, kRectBytes));
    };
    for (int i = 0; i < 5; ++i) drawFrom(0xFF000000u + uint32_t(i));
    buffers.EndFrame();
    EXPECT_EQ(buffers.StoreCount(buffer), 5u);
    for (uint64_t frame = 0; frame < 2 * GR_GLVertexBuffers::kIdleStoreFrames; ++frame) {
      drawFrom(0xFFFFFFFFu);
      glFinish();
      buffers.EndFrame();
    }
    EXPECT_EQ(buffers.StoreCount(buffer), c.storesAfter);
    drawFrom(0xFF00FF00u);  // the store kept still takes locks
    buffers.DestroyAll();
  }
}
