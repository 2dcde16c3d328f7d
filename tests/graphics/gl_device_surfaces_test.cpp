// The device's surfaces on OpenGL under Xvfb: scaled rectangle copies, the
// back buffer copied out, depth-stencil surfaces swapped under a target,
// default-pool textures filled by UpdateTexture, a multisampled back buffer,
// and the screen read into a bitmap.
#include <algorithm>
#include <functional>
#include <vector>

#include "gl_fixture.h"
#include "support/heap_bytes.h"

namespace {

class GLPixelsDevice : public GLPixels {
 protected:
  // A render target whose pixels (ARGB) are given by f.
  template <typename F>
  GR_Texture Target(int32_t w, int32_t h, F f) {
    return Texture(w, h, f, GR_TEXTURE_RENDERTARGET);
  }
  std::vector<uint32_t> Read(GR_Texture target, int32_t w, int32_t h) {
    std::vector<uint32_t> out(size_t(w * h));
    EXPECT_TRUE(device->ReadTargetPixels(target, 0, 0, w, h, out.data()));
    return out;
  }
  // A triangle in the draw colour, untextured.
  void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, float z, uint32_t argb) {
    auto* v = static_cast<GR_VertexColour*>(GR_Batch_Alloc(D3DPT_TRIANGLELIST, 0, GR_VERTEX_COLOUR, 3));
    v[0] = {x0, y0, z, argb};
    v[1] = {x1, y1, z, argb};
    v[2] = {x2, y2, z, argb};
  }
};

uint32_t BlockCode(int32_t x, int32_t y) {
  return 0xFF000000u | uint32_t(40 * x + 20) << 16 | uint32_t(40 * y + 20) << 8;
}

TEST_F(GLPixelsDevice, StretchRectScalesByPointAndByLine) {
  const GR_Texture source = Target(4, 2, BlockCode);
  const GR_Texture doubled = Target(8, 4, [](int32_t, int32_t) { return 0u; });
  ASSERT_TRUE(device->StretchRect(source, {0, 0, 4, 2}, doubled, {0, 0, 8, 4}, D3DTEXF_POINT));
  const std::vector<uint32_t> point = Read(doubled, 8, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 8; ++x) ASSERT_EQ(point[size_t(y * 8 + x)], BlockCode(x / 2, y / 2)) << x << "," << y;

  // Black and white side by side, stretched by line: the pixels between blend.
  const GR_Texture pair = Target(2, 1, [](int32_t x, int32_t) { return x == 0 ? 0xFF000000u : 0xFFFFFFFFu; });
  const GR_Texture wide = Target(8, 1, [](int32_t, int32_t) { return 0u; });
  ASSERT_TRUE(device->StretchRect(pair, {0, 0, 2, 1}, wide, {0, 0, 8, 1}, D3DTEXF_LINEAR));
  const std::vector<uint32_t> line = Read(wide, 8, 1);
  EXPECT_EQ(line[0] & 0xFF, 0u);
  EXPECT_EQ(line[7] & 0xFF, 0xFFu);
  for (int32_t x = 3; x <= 4; ++x) {
    EXPECT_GT(line[size_t(x)] & 0xFF, 0x20u) << x;
    EXPECT_LT(line[size_t(x)] & 0xFF, 0xE0u) << x;
  }
  for (int32_t x = 1; x < 8; ++x) EXPECT_GE(line[size_t(x)] & 0xFF, line[size_t(x - 1)] & 0xFF) << x;
  // Within one target the rectangles may overlap.
  ASSERT_TRUE(device->StretchRect(doubled, {0, 0, 6, 4}, doubled, {2, 0, 8, 4}, D3DTEXF_POINT));
  const std::vector<uint32_t> shifted = Read(doubled, 8, 4);
  for (int32_t x = 2; x < 8; ++x) EXPECT_EQ(shifted[size_t(x)], BlockCode((x - 2) / 2, 0)) << x;
}

TEST_F(GLPixelsDevice, TheBackBufferCopiesOutByItsHandle) {
  GR_SetViewport(10, 5, 4, 3);
  GR_D3D_Clear(0xFF0000FFu, 1.0f, 1);  // red
  GR_SetViewport(0, 0, 64, 48);
  GR_Batch_Flush();
  const GR_Texture copy = Target(6, 5, [](int32_t, int32_t) { return 0u; });
  ASSERT_TRUE(device->StretchRect(device->GetBackBuffer(), {9, 4, 15, 9}, copy, {0, 0, 6, 5}, D3DTEXF_POINT));
  const std::vector<uint32_t> out = Read(copy, 6, 5);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      const bool red = x >= 1 && x < 5 && y >= 1 && y < 4;
      EXPECT_EQ(EngineOf(out[size_t(y * 6 + x)]), red ? 0xFF0000FFu : kBackground) << x << "," << y;
    }
}

TEST_F(GLPixelsDevice, ADepthStencilSurfaceSetOnATargetDecidesItsDepthTest) {
  const GR_Texture surface = Target(8, 8, [](int32_t, int32_t) { return 0xFF000000u; });
  const GR_DepthStencil near = device->CreateDepthStencilSurface(16, 16);
  ASSERT_NE(near, 0u);
  GR_Batch_Flush();
  ASSERT_TRUE(device->SetRenderTarget(surface));
  const GR_DepthStencil own = device->GetDepthStencilSurface();
  device->Clear(D3DCLEAR_ZBUFFER, 0, 1.0f, 0);  // its own: far
  ASSERT_TRUE(device->SetDepthStencilSurface(near));
  device->Clear(D3DCLEAR_ZBUFFER, 0, 0.0f, 0);  // the other: near
  GR_RenderStates().SetRenderState(GR_RS_ZENABLE, 1);
  GR_SetViewProjection(0, 0, 8, 8, 0);
  Triangle(0, 0, 16, 0, 0, 16, 0.5f, 0xFFFFFFFFu);  // behind the near depth: hidden
  GR_Batch_Flush();
  EXPECT_EQ(Read(surface, 8, 8)[0], 0xFF000000u);
  ASSERT_TRUE(device->SetDepthStencilSurface(own));
  Triangle(0, 0, 16, 0, 0, 16, 0.5f, 0xFFFFFFFFu);  // in front of the far depth: drawn
  GR_Batch_Flush();
  EXPECT_EQ(Read(surface, 8, 8)[0], 0xFFFFFFFFu);
  GR_RenderStates().SetRenderState(GR_RS_ZENABLE, 0);
  GR_Batch_Flush();
  ASSERT_TRUE(device->SetRenderTarget(0));
  device->ReleaseDepthStencilSurface(near);
  device->ReleaseTexture(surface);
}

// A target cleared as new: transparent black, its own depth far again; the
// current target and its viewport stay. One drawn into now is refused.
TEST_F(GLPixelsDevice, ATargetClearedAsNewHoldsNothingAndItsDepthIsFar) {
  const GR_Texture surface = Target(8, 8, [](int32_t, int32_t) { return 0xFF00FF00u; });
  const GR_Texture plain = Texture(8, 8, [](int32_t, int32_t) { return 0xFF00FF00u; });
  GR_Batch_Flush();
  ASSERT_TRUE(device->SetRenderTarget(surface));
  device->Clear(D3DCLEAR_ZBUFFER, 0, 0.0f, 0);          // near: every draw behind it
  EXPECT_FALSE(device->ClearRenderTarget(surface, 0));  // drawn into now
  ASSERT_TRUE(device->SetRenderTarget(0));
  device->SetViewport(GR_Viewport{2, 2, 10, 10, 0.0f, 1.0f});
  EXPECT_FALSE(device->ClearRenderTarget(0, 0));
  EXPECT_FALSE(device->ClearRenderTarget(plain, 0));
  ASSERT_TRUE(device->ClearRenderTarget(surface, 0));
  EXPECT_EQ(Read(surface, 8, 8), std::vector<uint32_t>(64, 0u));
  EXPECT_EQ(device->GetRenderTarget(), 0u);
  device->Clear(D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);  // still the back buffer's viewport
  EXPECT_EQ(Pixel(1, 1), kBackground);
  EXPECT_EQ(Pixel(2, 2), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(12, 12), kBackground);

  ASSERT_TRUE(device->SetRenderTarget(surface));
  GR_RenderStates().SetRenderState(GR_RS_ZENABLE, 1);
  GR_SetViewProjection(0, 0, 8, 8, 0);
  Triangle(0, 0, 16, 0, 0, 16, 0.5f, 0xFFFFFFFFu);  // in front of the far depth: drawn
  GR_Batch_Flush();
  EXPECT_EQ(Read(surface, 8, 8)[0], 0xFFFFFFFFu);
  GR_RenderStates().SetRenderState(GR_RS_ZENABLE, 0);
  GR_Batch_Flush();
  ASSERT_TRUE(device->SetRenderTarget(0));
  device->ReleaseTexture(surface);
  device->ReleaseTexture(plain);
}

// A target's own depth-stencil surface, made only once it is needed, holds
// what the clears gave it: a whole clear before it is made, and a clear of
// part of it after that.
TEST_F(GLPixelsDevice, ATargetsDepthHoldsItsClearsWholeAndInPart) {
  const GR_Texture surface = Target(8, 8, [](int32_t, int32_t) { return 0xFF000000u; });
  GR_Batch_Flush();
  ASSERT_TRUE(device->SetRenderTarget(surface));
  device->Clear(D3DCLEAR_ZBUFFER, 0, 0.25f, 0);  // all of it near
  device->SetViewport(GR_Viewport{0, 0, 4, 8, 0.0f, 1.0f});
  device->Clear(D3DCLEAR_ZBUFFER, 0, 1.0f, 0);  // its left half far again
  device->SetViewport(GR_Viewport{0, 0, 8, 8, 0.0f, 1.0f});
  GR_RenderStates().SetRenderState(GR_RS_ZENABLE, 1);
  GR_SetViewProjection(0, 0, 8, 8, 0);
  Triangle(0, 0, 16, 0, 0, 16, 0.5f, 0xFFFFFFFFu);
  GR_Batch_Flush();
  const std::vector<uint32_t> drawn = Read(surface, 8, 8);
  EXPECT_EQ(drawn[0], 0xFFFFFFFFu);  // in front of the far half
  EXPECT_EQ(drawn[5], 0xFF000000u);  // behind the near half
  GR_RenderStates().SetRenderState(GR_RS_ZENABLE, 0);
  GR_Batch_Flush();
  ASSERT_TRUE(device->SetRenderTarget(0));
  device->ReleaseTexture(surface);
}

// A render target's lock reads its pixels back each time, so the memory it
// reads them into is the lock's alone: given back at the unlock, with what
// was written through it in the target.
TEST_F(GLPixelsDevice, ARenderTargetHoldsItsLockedCopyOnlyWhileLocked) {
  constexpr int32_t kSide = 2048;  // a 16 MiB copy: far above what else comes and goes
  const GR_Texture target = device->CreateTexture(kSide, kSide, GR_TEXTURE_RENDERTARGET);
  ASSERT_NE(target, 0u);
  const size_t before = HeapBytesInUse();
  GR_LockedRect rect;
  ASSERT_TRUE(device->LockRect(target, &rect));
  EXPECT_GE(HeapBytesInUse(), before + size_t(kSide) * kSide * 4 / 2);
  reinterpret_cast<uint32_t*>(rect.bits)[0] = 0xFF00FF00u;
  device->UnlockRect(target);
  EXPECT_LT(HeapBytesInUse(), before + size_t(kSide) * kSide * 4 / 8);
  // Locked again, it shows what the last lock wrote.
  ASSERT_TRUE(device->LockRect(target, &rect));
  EXPECT_EQ(reinterpret_cast<uint32_t*>(rect.bits)[0], 0xFF00FF00u);
  device->UnlockRect(target);
  device->ReleaseTexture(target);
}

TEST_F(GLPixelsDevice, ADefaultPoolTextureDrawsWhatUpdateTextureGaveIt) {
  const GR_Texture staging = device->CreatePoolTexture(2, 2, GR_POOL_SYSTEMMEM);
  const GR_Texture resident = device->CreatePoolTexture(2, 2, GR_POOL_DEFAULT);
  GR_LockedRect rect;
  ASSERT_TRUE(device->LockRect(staging, &rect));
  EXPECT_FALSE(device->LockRect(resident, &rect));
  ASSERT_TRUE(device->LockRect(staging, &rect));
  for (int32_t i = 0; i < 4; ++i) reinterpret_cast<uint32_t*>(rect.bits)[i] = TexelColour(i % 2, i / 2);
  device->UnlockRect(staging);
  ASSERT_TRUE(device->UpdateTexture(staging, resident));
  device->ReleaseTexture(staging);
  Quad(resident, 0, 0, 8, 8);
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(1, 1), EngineOf(TexelColour(0, 0)));
  EXPECT_EQ(Pixel(6, 1), EngineOf(TexelColour(1, 0)));
  EXPECT_EQ(Pixel(1, 6), EngineOf(TexelColour(0, 1)));
  EXPECT_EQ(Pixel(6, 6), EngineOf(TexelColour(1, 1)));
  device->ReleaseTexture(resident);
}

TEST_F(GLPixelsDevice, AMultisampledBackBufferSmoothsEdges) {
  const uint32_t levels = device->MultisampleLevels();
  if ((levels & 4) == 0) GTEST_SKIP() << "the driver offers no 4-sample buffers";
  auto edgePixels = [&] {
    GR_D3D_Clear(0xFF000000u, 1.0f, 7);
    Triangle(0, 0, 64, 0, 0, 48, 0, 0xFFFFFFFFu);  // a slanted edge across the buffer
    GR_Batch_Flush();
    int32_t partial = 0;
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        const uint32_t red = Pixel(x, y) & 0xFF;
        partial += red != 0 && red != 0xFF;
      }
    return partial;
  };
  EXPECT_EQ(device->MultisampleType(), 0u);
  EXPECT_EQ(edgePixels(), 0);
  ASSERT_TRUE(MultisampleBy4());
  EXPECT_EQ(device->MultisampleType(), 4u);
  EXPECT_GT(edgePixels(), 20);
  if (const char* dir = std::getenv("VESK_SCREENSHOT_DIR")) SaveScreenshot((std::string(dir) + "/msaa.png").c_str());
  // Read back and presented through the resolve; copies out still work.
  const GR_Texture copy = Target(4, 4, [](int32_t, int32_t) { return 0u; });
  EXPECT_TRUE(device->StretchRect(0, {0, 0, 4, 4}, copy, {0, 0, 4, 4}, D3DTEXF_POINT));
  EXPECT_EQ(Read(copy, 4, 4)[0], 0xFFFFFFFFu);
  // A copy into it lands in every sample: read back whole, and the edge
  // drawn meanwhile keeps it.
  const GR_Texture red = Target(4, 4, [](int32_t, int32_t) { return 0xFFFF0000u; });
  EXPECT_TRUE(device->StretchRect(red, {0, 0, 4, 4}, 0, {60, 44, 64, 48}, D3DTEXF_POINT));
  EXPECT_EQ(Pixel(61, 45), 0xFF0000FFu);
  EXPECT_GT(edgePixels(), 20);
  device->ReleaseTexture(copy);
  device->ReleaseTexture(red);
}

// Render targets made while the device multisamples take its samples: what
// is drawn into one is resolved before it is read, copied, drawn from or
// locked; what is written into it (a copy, a lock) stays under later drawing;
// the targets drawn together must share the count.
TEST_F(GLPixelsDevice, RenderTargetsTakeTheDevicesSamplesAndAreResolvedBeforeUse) {
  if ((device->MultisampleLevels() & 4) == 0) GTEST_SKIP() << "the driver offers no 4-sample buffers";
  const GR_Texture single = Target(32, 32, [](int32_t, int32_t) { return 0u; });
  ASSERT_TRUE(MultisampleBy4());
  const GR_Texture target = Target(32, 32, [](int32_t, int32_t) { return 0xFF000000u; });
  const GR_Texture companion = Target(32, 32, [](int32_t, int32_t) { return 0u; });
  // The blended pixels of a triangle's edge.
  const auto partialIn = [&](const std::vector<uint32_t>& pixels) {
    int32_t partial = 0;
    for (uint32_t p : pixels) partial += (p & 0xFF) != 0 && (p & 0xFF) != 0xFF;
    return partial;
  };
  // A triangle drawn into the target, then back to the back buffer.
  const auto drawInto = [&](float x0, float y0, float x1, float y1, float x2, float y2, uint32_t argb) {
    ASSERT_TRUE(device->SetRenderTarget(target));
    GR_SetViewProjection(0, 0, 32, 32, 0);
    Triangle(x0, y0, x1, y1, x2, y2, 0, argb);
    GR_Batch_Flush();
    ASSERT_TRUE(device->SetRenderTarget(0));
    GR_SetViewProjection(0, 0, 64, 48, 0);
  };
  drawInto(0, 0, 32, 0, 0, 24, 0xFFFFFFFFu);
  const std::vector<uint32_t> drawn = Read(target, 32, 32);
  EXPECT_GT(partialIn(drawn), 10);
  // Locked, it shows the same resolved pixels; drawn from, too.
  GR_LockedRect rect;
  ASSERT_TRUE(device->LockRect(target, &rect));
  EXPECT_EQ(
      std::vector<uint32_t>(reinterpret_cast<uint32_t*>(rect.bits), reinterpret_cast<uint32_t*>(rect.bits) + 32 * 32),
      drawn);
  // A written corner (through the lock) stays when more is drawn.
  reinterpret_cast<uint32_t*>(rect.bits + 31 * rect.pitch)[31] = 0xFF00FF00u;
  device->UnlockRect(target);
  drawInto(20, 20, 22, 20, 20, 22, 0xFF0000FFu);
  EXPECT_EQ(Read(target, 32, 32)[31 * 32 + 31], 0xFF00FF00u);
  Quad(target, 0, 0, 32, 32);
  GR_Batch_Flush();
  int32_t partialOnScreen = 0;
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) partialOnScreen += (Pixel(x, y) & 0xFF) != 0 && (Pixel(x, y) & 0xFF) != 0xFF;
  EXPECT_GT(partialOnScreen, 10);
  // Companions: the same count only.
  ASSERT_TRUE(device->SetRenderTarget(target));
  EXPECT_TRUE(device->SetRenderTargetAt(1, companion));
  EXPECT_FALSE(device->SetRenderTargetAt(2, single));
  ASSERT_TRUE(device->SetRenderTarget(0));
  for (GR_Texture t : {single, target, companion}) device->ReleaseTexture(t);
}

// An image given to a multisampled target by UpdateTexture is in its
// samples too: every later use shows the image, whether the target was new
// or drawn into before, and drawing goes on over the image.
TEST_F(GLPixelsDevice, AnImageGivenToAMultisampledTargetIsWhatEveryUseShows) {
  if (!MultisampleBy4()) GTEST_SKIP() << "the driver offers no 4-sample buffers";
  constexpr int32_t kSide = 16;
  const auto image = [](int32_t x, int32_t y) {
    return 0xFF000000u | uint32_t(x * 16) << 16 | uint32_t(y * 16) << 8 | 0x80u;
  };
  std::vector<uint32_t> expected(size_t(kSide * kSide));
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x) expected[size_t(y * kSide + x)] = image(x, y);
  const GR_Texture staging = device->CreatePoolTexture(kSide, kSide, GR_POOL_SYSTEMMEM);
  GR_LockedRect rect;
  ASSERT_TRUE(device->LockRect(staging, &rect));
  std::copy(expected.begin(), expected.end(), reinterpret_cast<uint32_t*>(rect.bits));
  device->UnlockRect(staging);
  const auto drawInto = [&](GR_Texture target, float x0, float y0, float x1, uint32_t argb) {
    ASSERT_TRUE(device->SetRenderTarget(target));
    GR_SetViewProjection(0, 0, kSide, kSide, 0);
    Triangle(x0, y0, x1, y0, x0, y0 + (x1 - x0), 0, argb);
    GR_Batch_Flush();
    ASSERT_TRUE(device->SetRenderTarget(0));
    GR_SetViewProjection(0, 0, 64, 48, 0);
  };
  // What each use shows of the target, pixel by pixel.
  struct Use {
    const char* name;
    std::function<std::vector<uint32_t>(GR_Texture)> shown;
  };
  const Use uses[] = {
      {"read back", [&](GR_Texture t) { return Read(t, kSide, kSide); }},
      {"locked",
       [&](GR_Texture t) {
         GR_LockedRect locked;
         EXPECT_TRUE(device->LockRect(t, &locked));
         std::vector<uint32_t> out(size_t(kSide * kSide));
         for (int32_t y = 0; y < kSide; ++y)
           std::copy_n(reinterpret_cast<const uint32_t*>(locked.bits + y * locked.pitch), kSide,
                       &out[size_t(y * kSide)]);
         device->UnlockRect(t);
         return out;
       }},
      {"drawn from",
       [&](GR_Texture t) {
         Quad(t, 0, 0, kSide, kSide);
         GR_Batch_Flush();
         std::vector<uint32_t> out(size_t(kSide * kSide));
         for (int32_t y = 0; y < kSide; ++y)
           for (int32_t x = 0; x < kSide; ++x) out[size_t(y * kSide + x)] = EngineOf(Pixel(x, y));
         return out;
       }},
      {"copied out",
       [&](GR_Texture t) {
         const GR_Texture copy = device->CreateTexture(kSide, kSide, GR_TEXTURE_RENDERTARGET);
         EXPECT_TRUE(device->StretchRect(t, {0, 0, kSide, kSide}, copy, {0, 0, kSide, kSide}, D3DTEXF_POINT));
         std::vector<uint32_t> out = Read(copy, kSide, kSide);
         device->ReleaseTexture(copy);
         return out;
       }},
      {"drawn on",
       [&](GR_Texture t) {
         drawInto(t, 12, 12, 14, 0xFF0000FFu);  // a small triangle in a corner
         std::vector<uint32_t> out = Read(t, kSide, kSide);
         for (int32_t y = 11; y < kSide; ++y)
           for (int32_t x = 11; x < kSide; ++x) out[size_t(y * kSide + x)] = image(x, y);  // not compared
         return out;
       }},
  };
  for (const bool drawnBefore : {false, true})
    for (const Use& use : uses) {
      const GR_Texture target = device->CreateTexture(kSide, kSide, GR_TEXTURE_RENDERTARGET);
      if (drawnBefore) drawInto(target, 0, 0, 2 * kSide, 0xFFFFFFFFu);
      ASSERT_TRUE(device->UpdateTexture(staging, target));
      EXPECT_EQ(use.shown(target), expected) << use.name << (drawnBefore ? ", drawn into before" : ", new");
      device->ReleaseTexture(target);
    }
  device->ReleaseTexture(staging);
}

TEST_F(GLPixelsDevice, TheScreenCopiedToABitmapMatchesItsPixels) {
  for (int32_t i = 0; i < 4; ++i) {
    GR_SetViewport(8 * i, 4, 8, 8);
    GR_D3D_Clear(0xFF000000u | uint32_t(0x40 * i + 0x20), 1.0f, 1);
  }
  GR_SetViewport(0, 0, 64, 48);
  GR_SetViewProjection(0, 0, 64, 48, 0);
  std::unique_ptr<CBitmap32> bitmap = GR_Screen_CopyToBitmap(-4, 2, 40, 8);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_EQ(bitmap->width, 40);
  ASSERT_EQ(bitmap->height, 8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(EngineOf(bitmap->At(x, y)), Pixel(x, 2 + y)) << x << "," << y;
  EXPECT_EQ(GR_Screen_CopyToBitmap(64, 0, 4, 4), nullptr);
}

}  // namespace
