// The device's surfaces, pools and copies on the recording back end: rectangle
// copies with scaling, the back buffer handle, depth-stencil surfaces, texture
// pools with UpdateTexture, priorities, multisample counts, the adapter test,
// and the screen read into a bitmap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "graphics/graphics_setup.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"
#include "recording_fixture.h"

namespace {

// ARGB words of a w x h render target filled pixel by pixel through a lock.
template <typename F>
GR_Texture FilledTarget(GR_RecordingDevice& device, int32_t w, int32_t h, F f) {
  const GR_Texture t = device.CreateTexture(w, h, GR_TEXTURE_RENDERTARGET);
  GR_LockedRect rect;
  EXPECT_TRUE(device.LockRect(t, &rect));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) reinterpret_cast<uint32_t*>(rect.bits + y * rect.pitch)[x] = f(x, y);
  device.UnlockRect(t);
  return t;
}

uint32_t Code(int32_t x, int32_t y) { return 0xFF000000u | uint32_t(y) << 8 | uint32_t(x); }

}  // namespace

using DeviceSurfacesTest = RecordingTest;

TEST_F(DeviceSurfacesTest, StretchRectCopiesAndScalesByTheNearestPixel) {
  struct Case {
    const char* name;
    GR_DeviceRect from, to;
    // The source pixel expected at destination (x, y), relative to `to`.
    int32_t (*sourceX)(int32_t), (*sourceY)(int32_t);
  };
  const Case cases[] = {
      {"same size", {1, 2, 5, 4}, {0, 0, 4, 2}, [](int32_t x) { return 1 + x; }, [](int32_t y) { return 2 + y; }},
      {"twice as large",
       {2, 2, 4, 4},
       {1, 1, 5, 5},
       [](int32_t x) { return 2 + x / 2; },
       [](int32_t y) { return 2 + y / 2; }},
      {"half as large",
       {0, 0, 8, 4},
       {0, 0, 4, 2},
       [](int32_t x) { return 2 * x + 1; },
       [](int32_t y) { return 2 * y + 1; }},
      {"mirrors nothing", {3, 0, 4, 1}, {0, 0, 3, 1}, [](int32_t) { return 3; }, [](int32_t) { return 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GR_Texture source = FilledTarget(*device, 8, 8, Code);
    const GR_Texture destination = FilledTarget(*device, 8, 8, [](int32_t, int32_t) { return 0u; });
    ASSERT_TRUE(device->StretchRect(source, c.from, destination, c.to, D3DTEXF_POINT));
    const std::vector<uint32_t>& out = *device->TexturePixels(destination);
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) {
        const bool inside = x >= c.to.left && x < c.to.right && y >= c.to.top && y < c.to.bottom;
        const uint32_t expected = inside ? Code(c.sourceX(x - c.to.left), c.sourceY(y - c.to.top)) : 0u;
        ASSERT_EQ(out[size_t(y * 8 + x)], expected) << x << "," << y;
      }
  }
}

TEST_F(DeviceSurfacesTest, StretchRectWithinOneTargetReadsBeforeItWrites) {
  const GR_Texture t = FilledTarget(*device, 8, 1, Code);
  ASSERT_TRUE(device->StretchRect(t, {0, 0, 4, 1}, t, {2, 0, 6, 1}, D3DTEXF_LINEAR));
  const std::vector<uint32_t>& out = *device->TexturePixels(t);
  const int32_t expected[8] = {0, 1, 0, 1, 2, 3, 6, 7};
  for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(out[size_t(x)], Code(expected[x], 0)) << x;
}

TEST_F(DeviceSurfacesTest, StretchRectRefusesWhatItCannotCopy) {
  const GR_Texture target = FilledTarget(*device, 8, 8, Code);
  const GR_Texture plain = device->CreateTexture(8, 8, GR_TEXTURE_PLAIN);
  struct Case {
    const char* name;
    GR_Texture source;
    GR_DeviceRect from;
    GR_Texture destination;
    GR_DeviceRect to;
  };
  const Case cases[] = {
      {"source rectangle past the edge", target, {4, 4, 9, 8}, 0, {0, 0, 5, 4}},
      {"negative destination", target, {0, 0, 2, 2}, 0, {-1, 0, 1, 2}},
      {"empty source", target, {2, 2, 2, 4}, 0, {0, 0, 2, 2}},
      {"inverted destination", target, {0, 0, 2, 2}, 0, {2, 2, 0, 0}},
      {"plain texture source", plain, {0, 0, 2, 2}, 0, {0, 0, 2, 2}},
      {"plain texture destination", target, {0, 0, 2, 2}, plain, {0, 0, 2, 2}},
      {"unknown handle", 0x7777, {0, 0, 2, 2}, 0, {0, 0, 2, 2}},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(device->StretchRect(c.source, c.from, c.destination, c.to, D3DTEXF_POINT)) << c.name;
}

TEST_F(DeviceSurfacesTest, TheBackBufferIsARenderTargetByItsHandle) {
  const GR_Texture back = device->GetBackBuffer();
  const GR_Texture surface = FilledTarget(*device, 4, 4, Code);
  ASSERT_TRUE(device->StretchRect(surface, {0, 0, 4, 4}, back, {10, 20, 14, 24}, D3DTEXF_POINT));
  uint32_t pixel = 0;
  ASSERT_TRUE(device->ReadTargetPixels(back, 13, 21, 1, 1, &pixel));
  EXPECT_EQ(pixel, Code(3, 1));
  ASSERT_TRUE(device->SetRenderTarget(surface));
  ASSERT_TRUE(device->SetRenderTarget(back));
  EXPECT_EQ(device->GetRenderTarget(), back);
}

TEST_F(DeviceSurfacesTest, DepthStencilSurfacesGoWithTheirTarget) {
  const GR_DepthStencil backDepth = device->GetDepthStencilSurface();
  ASSERT_NE(backDepth, 0u);
  const GR_Texture surface = device->CreateTexture(32, 16, GR_TEXTURE_RENDERTARGET);
  ASSERT_TRUE(device->SetRenderTarget(surface));
  const GR_DepthStencil surfaceDepth = device->GetDepthStencilSurface();
  EXPECT_NE(surfaceDepth, 0u);
  EXPECT_NE(surfaceDepth, backDepth);

  const GR_DepthStencil large = device->CreateDepthStencilSurface(64, 64);
  const GR_DepthStencil small = device->CreateDepthStencilSurface(16, 16);
  struct Case {
    const char* name;
    GR_DepthStencil surface;
    bool taken;
  };
  const Case cases[] = {
      {"large enough", large, true},
      {"smaller than the target", small, false},
      {"none", 0, true},
      {"unknown", 0x4321, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(device->SetRenderTarget(surface));
    EXPECT_EQ(device->SetDepthStencilSurface(c.surface), c.taken) << c.name;
    EXPECT_EQ(device->GetDepthStencilSurface(), c.taken ? c.surface : surfaceDepth) << c.name;
  }
  // A new target brings its own; releasing the one set falls back to it.
  ASSERT_TRUE(device->SetDepthStencilSurface(large));
  ASSERT_TRUE(device->SetRenderTarget(0));
  EXPECT_EQ(device->GetDepthStencilSurface(), backDepth);
  ASSERT_TRUE(device->SetRenderTarget(surface));
  ASSERT_TRUE(device->SetDepthStencilSurface(large));
  device->ReleaseDepthStencilSurface(large);
  EXPECT_EQ(device->GetDepthStencilSurface(), surfaceDepth);
  // The surfaces made with targets go only with them.
  device->ReleaseDepthStencilSurface(surfaceDepth);
  EXPECT_TRUE(device->SetDepthStencilSurface(surfaceDepth));
  device->ReleaseDepthStencilSurface(small);
}

TEST_F(DeviceSurfacesTest, TheRenderTargetStackPutsBackTheDepthStencilSurfaceDrawnWith) {
  TextureD3D* texture = GR_Texture_Create(32, 32, true, GR_FORMAT_A8R8G8B8);
  ASSERT_NE(texture, nullptr);
  const GR_DepthStencil shared = device->CreateDepthStencilSurface(640, 480);
  ASSERT_TRUE(device->SetDepthStencilSurface(shared));  // on the back buffer
  ASSERT_TRUE(GR_D3D_PushRenderTarget());
  ASSERT_TRUE(GR_D3D_SetRenderTarget(0, texture));
  EXPECT_NE(device->GetDepthStencilSurface(), shared);
  ASSERT_TRUE(GR_D3D_PopRenderTarget());
  EXPECT_EQ(device->GetRenderTarget(), 0u);
  EXPECT_EQ(device->GetDepthStencilSurface(), shared);
  GR_Texture_Destroy(texture);
  device->ReleaseDepthStencilSurface(shared);
}

TEST_F(DeviceSurfacesTest, TexturePoolsDecideWhatLocksAndWhatDraws) {
  struct Case {
    GR_TexturePool pool;
    bool locks;
    bool binds;
  };
  const Case cases[] = {
      {GR_POOL_MANAGED, true, true},
      {GR_POOL_DEFAULT, false, true},
      {GR_POOL_SYSTEMMEM, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.pool));
    const GR_Texture t = device->CreatePoolTexture(4, 4, c.pool);
    ASSERT_NE(t, 0u);
    GR_LockedRect rect;
    EXPECT_EQ(device->LockRect(t, &rect), c.locks);
    device->SetTexture(1, t);
    EXPECT_EQ(device->textures[1], c.binds ? t : 0u);
    device->ReleaseTexture(t);
    // A whole write goes where a lock does; a texture never written reads as zeros.
    const GR_Texture written = device->CreatePoolTexture(2, 2, c.pool), blank = device->CreatePoolTexture(2, 2, c.pool);
    const std::vector<uint32_t> image = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u}, zeros(4, 0u);
    EXPECT_EQ(device->WriteTexture(written, image.data()), c.locks);
    EXPECT_EQ(*device->TexturePixels(written), c.locks ? image : zeros);
    EXPECT_EQ(*device->TexturePixels(blank), zeros);
    device->ReleaseTexture(written);
    device->ReleaseTexture(blank);
  }
  EXPECT_EQ(device->CreatePoolTexture(4, 4, GR_TexturePool(3)), 0u);
}

TEST_F(DeviceSurfacesTest, UpdateTextureCopiesSystemMemoryIntoTheDefaultPool) {
  const GR_Texture staging = device->CreatePoolTexture(4, 2, GR_POOL_SYSTEMMEM);
  GR_LockedRect rect;
  ASSERT_TRUE(device->LockRect(staging, &rect));
  for (int32_t i = 0; i < 8; ++i) reinterpret_cast<uint32_t*>(rect.bits)[i] = 0xFF000000u + uint32_t(i);
  device->UnlockRect(staging);
  const GR_Texture resident = device->CreatePoolTexture(4, 2, GR_POOL_DEFAULT);
  const GR_Texture managed = device->CreatePoolTexture(4, 2, GR_POOL_MANAGED);
  const GR_Texture otherSize = device->CreatePoolTexture(2, 4, GR_POOL_DEFAULT);
  struct Case {
    const char* name;
    GR_Texture source, destination;
    bool copied;
  };
  const Case cases[] = {
      {"system memory to default", staging, resident, true},
      {"into a managed texture", staging, managed, false},
      {"from a default texture", resident, otherSize, false},
      {"another size", staging, otherSize, false},
      {"unknown source", 0x5555, resident, false},
  };
  for (const Case& c : cases) EXPECT_EQ(device->UpdateTexture(c.source, c.destination), c.copied) << c.name;
  const std::vector<uint32_t>& pixels = *device->TexturePixels(resident);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(pixels[size_t(i)], 0xFF000000u + uint32_t(i));
}

TEST_F(DeviceSurfacesTest, TexturesOfADefaultPoolDeviceAreFilledThroughStaging) {
  device->resourcePool = GR_POOL_DEFAULT;
  const uint32_t image[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80FFFFFFu};
  TextureD3D* texture = GR_Texture_CreateFromPixels(image, 2, 2, nullptr);
  ASSERT_NE(texture, nullptr);
  EXPECT_GE(device->CountCalls(GR_DeviceOp::UpdateTexture), 1u);
  EXPECT_EQ(device->CountCalls(GR_DeviceOp::CreateTexture), 0u);  // plain CreateTexture is the managed pool
  const std::vector<uint32_t>& pixels = *device->TexturePixels(texture->device);
  EXPECT_EQ(pixels[0], image[0]);
  EXPECT_EQ(pixels[1], image[1]);
  EXPECT_EQ(pixels[2], image[2]);
  EXPECT_EQ(pixels[3], image[3]);
  // A change to the memory image reaches the device the same way.
  texture->memory[3] = 0xFF123456u;
  ASSERT_TRUE(GR_Texture_UploadRegion(texture, 1, 1, 1, 1));
  EXPECT_EQ((*device->TexturePixels(texture->device))[3], 0xFF123456u);
  GR_Texture_Destroy(texture);
}

TEST_F(DeviceSurfacesTest, PriorityIsKeptAndPreloadReachesTheDevice) {
  const GR_Texture t = device->CreateTexture(4, 4, GR_TEXTURE_PLAIN);
  EXPECT_EQ(device->SetPriority(t, 7), 0u);
  EXPECT_EQ(device->SetPriority(t, 2), 7u);
  EXPECT_EQ(device->SetPriority(0x9999, 1), 0u);

  const uint32_t pixel = 0xFFFFFFFFu;
  TextureD3D* record = GR_Texture_CreateFromPixels(&pixel, 1, 1, nullptr);
  const int32_t id = GR_Texture_AddD3D(record, 1, 1);
  device->ClearLog();
  GR_Texture_Preload(id);
  GR_Texture_SetPriority(id, 5);
  GR_Texture_Preload(id + 100);  // no such slot: nothing
  ASSERT_EQ(device->CountCalls(GR_DeviceOp::PreLoad), 1u);
  ASSERT_EQ(device->CountCalls(GR_DeviceOp::SetPriority), 1u);
  EXPECT_EQ(device->SetPriority(record->device, 0), 5u);
  GR_Texture_Free(id);
}

TEST_F(DeviceSurfacesTest, TheBackBufferTakesOnlyOfferedSampleCounts) {
  device->multisampleLevels = 2 | 4;
  struct Case {
    uint32_t asked, got;
  };
  const Case cases[] = {{4, 4}, {2, 2}, {8, 0}, {16, 0}, {0, 0}, {3, 0}};
  for (const Case& c : cases) {
    device->SetMultisampleType(c.asked);
    ASSERT_TRUE(device->Reset(640, 480));
    EXPECT_EQ(device->MultisampleType(), c.got) << c.asked;
  }
  // A multisampled back buffer takes no single-sample depth surface and no copy.
  device->SetMultisampleType(4);
  ASSERT_TRUE(device->Reset(640, 480));
  const GR_DepthStencil single = device->CreateDepthStencilSurface(640, 480);
  EXPECT_FALSE(device->SetDepthStencilSurface(single));
  const GR_Texture surface = device->CreateTexture(4, 4, GR_TEXTURE_RENDERTARGET);
  EXPECT_FALSE(device->StretchRect(surface, {0, 0, 4, 4}, 0, {0, 0, 4, 4}, D3DTEXF_POINT));
  EXPECT_TRUE(device->StretchRect(0, {0, 0, 4, 4}, surface, {0, 0, 4, 4}, D3DTEXF_POINT));
}

TEST(DeviceAdapter, IntelIsFoundInAnyCase) {
  struct Case {
    const char* description;
    bool intel;
  };
  const Case cases[] = {
      {"Intel Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
      {"INTEL HD 4000", true},
      {"Mesa llvmpipe (LLVM 15.0.6, 256 bits)", false},
      {"NVIDIA Corporation NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"", false},
      {"AMD Radeon (intelligent edition)", true},  // the test is the name's letters, as the driver's would be
  };
  for (const Case& c : cases) EXPECT_EQ(GR_IsIntelAdapter(c.description), c.intel) << c.description;
}

TEST_F(DeviceSurfacesTest, ScreenCopyToBitmapClipsToTheVisibleRegion) {
  // Back buffer pixels coded by position.
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      GR_SetViewport(x, y, 1, 1);
      device->Clear(D3DCLEAR_TARGET, Code(x, y), 1.0f, 0);
    }
  GR_SetViewport(0, 0, 640, 480);
  GR_View_SetVisibleRegion(0, 0, 100, 60, 0);
  struct Case {
    const char* name;
    int32_t x, y, w, h;
    int32_t readX, readY, width, height;  // width 0: none
  };
  const Case cases[] = {
      {"inside", 2, 3, 4, 2, 2, 3, 4, 2},
      {"negative x starts at 0 with the width asked", -10, 0, 50, 50, 0, 0, 50, 50},
      {"cut at the region's right and bottom", 90, 50, 20, 20, 90, 50, 10, 10},
      {"past the region", 100, 0, 5, 5, 0, 0, 0, 0},
      {"empty", 1, 1, 0, 3, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CBitmap32> bitmap = GR_Screen_CopyToBitmap(c.x, c.y, c.w, c.h);
    if (c.width == 0) {
      EXPECT_EQ(bitmap, nullptr);
      continue;
    }
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, c.width);
    EXPECT_EQ(bitmap->height, c.height);
    for (int32_t y = 0; y < std::min(c.height, 8 - c.readY); ++y)
      for (int32_t x = 0; x < std::min(c.width, 8 - c.readX); ++x)
        ASSERT_EQ(bitmap->At(x, y), Code(c.readX + x, c.readY + y)) << x << "," << y;
  }
}

// The scene ends before the present, so that a wait for the frame's turn
// (the display's pacing) can come between the two.
TEST_F(DeviceSurfacesTest, ClearsFillTheViewportCutToEachTargetBound) {
  struct Case {
    const char* name;
    GR_Viewport viewport;
    int32_t left, top, right, bottom;  // what is filled on an 8 x 6 target
  };
  const Case cases[] = {
      {"inside", {2, 1, 3, 2, 0, 1}, 2, 1, 5, 3},
      {"the whole target", {0, 0, 8, 6, 0, 1}, 0, 0, 8, 6},
      {"cut at the right and bottom", {5, 4, 10, 10, 0, 1}, 5, 4, 8, 6},
      {"from above and left of it", {-3, -2, 5, 4, 0, 1}, 0, 0, 2, 2},
      {"past it", {8, 0, 4, 4, 0, 1}, 0, 0, 0, 0},
  };
  const uint32_t colour = 0x80402010u;  // four different bytes
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GR_Texture first = FilledTarget(*device, 8, 6, Code);
    const GR_Texture second = FilledTarget(*device, 8, 6, Code);
    ASSERT_TRUE(device->SetRenderTarget(first));
    ASSERT_TRUE(device->SetRenderTargetAt(1, second));
    device->SetViewport(c.viewport);
    device->Clear(D3DCLEAR_TARGET, colour, 1.0f, 0);
    for (GR_Texture t : {first, second}) {
      const std::vector<uint32_t>& out = *device->TexturePixels(t);
      for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x) {
          const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
          ASSERT_EQ(out[size_t(y * 8 + x)], inside ? colour : Code(x, y)) << x << "," << y;
        }
    }
    ASSERT_TRUE(device->SetRenderTargetAt(1, 0));
    ASSERT_TRUE(device->SetRenderTarget(0));
    const GR_Texture free = FilledTarget(*device, 8, 6, Code);
    ASSERT_TRUE(device->ClearRenderTarget(free, colour));
    const std::vector<uint32_t>& cleared = *device->TexturePixels(free);
    EXPECT_EQ(std::count(cleared.begin(), cleared.end(), colour), 8 * 6);
  }
}

// Clears of whole surfaces are written only when the pixels are read: every
// way of reading (and of writing a part) must still see each clear in turn.
// A run of clears, writes and reads of two targets and the back buffer,
// against a plain copy of their pixels.
TEST(RecordingDeviceClears, EveryReadSeesTheClearsBeforeIt) {
  constexpr int32_t kW = 6, kH = 4;
  GR_RecordingDevice device(kW, kH);
  const GR_Texture targets[2] = {device.CreateTexture(kW, kH, GR_TEXTURE_RENDERTARGET),
                                 device.CreateTexture(kW, kH, GR_TEXTURE_RENDERTARGET)};
  // What each surface must hold: the back buffer (0) and the two targets.
  std::vector<uint32_t> model[3] = {std::vector<uint32_t>(kW * kH, 0xFF000000u), std::vector<uint32_t>(kW * kH, 0),
                                    std::vector<uint32_t>(kW * kH, 0)};
  const auto handle = [&](int which) { return which == 0 ? GR_Texture(0) : targets[which - 1]; };
  const auto fill = [&](int which, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    for (int32_t y = std::max(0, y0); y < std::min(kH, y1); ++y)
      for (int32_t x = std::max(0, x0); x < std::min(kW, x1); ++x) model[which][size_t(y * kW + x)] = colour;
  };
  std::mt19937 random(7);
  const auto pick = [&](int n) { return int(random() % uint32_t(n)); };
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE(step);
    const int which = pick(3);
    // Colours from a few, so that a clear often repeats the colour owed.
    const uint32_t colour = 0x10203040u * uint32_t(1 + pick(3));
    switch (pick(7)) {
      case 0:
      case 1: {  // a clear of the viewport, the whole surface or a part of it
        const bool whole = pick(2) == 0;
        const GR_Viewport v = whole ? GR_Viewport{0, 0, kW, kH, 0, 1}
                                    : GR_Viewport{pick(kW), pick(kH), 1 + pick(kW), 1 + pick(kH), 0, 1};
        ASSERT_TRUE(device.SetRenderTarget(handle(which)));
        device.SetViewport(v);
        device.Clear(D3DCLEAR_TARGET, colour, 1.0f, 0);
        fill(which, v.x, v.y, v.x + v.width, v.y + v.height, colour);
        break;
      }
      case 2:  // a clear of a target not drawn into
        if (which == 0) break;
        ASSERT_TRUE(device.SetRenderTarget(0));
        ASSERT_TRUE(device.ClearRenderTarget(handle(which), colour));
        fill(which, 0, 0, kW, kH, colour);
        break;
      case 3: {  // one pixel written through a lock
        if (which == 0) break;
        GR_LockedRect rect;
        ASSERT_TRUE(device.LockRect(handle(which), &rect));
        const int32_t x = pick(kW), y = pick(kH);
        std::memcpy(rect.bits + y * rect.pitch + x * 4, &colour, 4);
        device.UnlockRect(handle(which));
        fill(which, x, y, x + 1, y + 1, colour);
        break;
      }
      case 4: {  // a part of one surface copied into another
        const int other = (which + 1 + pick(2)) % 3;
        const int32_t x = pick(kW), y = pick(kH);
        const GR_DeviceRect from{x, y, x + 1, y + 1}, to{0, 0, kW, 1};
        ASSERT_TRUE(device.StretchRect(handle(which), from, handle(other), to, D3DTEXF_POINT));
        fill(other, 0, 0, kW, 1, model[which][size_t(y * kW + x)]);
        break;
      }
      default: {  // read back, each way in turn
        std::vector<uint32_t> read(kW * kH);
        switch (pick(3)) {
          case 0: ASSERT_TRUE(device.ReadTargetPixels(handle(which), 0, 0, kW, kH, read.data())); break;
          case 1:
            ASSERT_TRUE(device.SetRenderTarget(handle(which)));
            ASSERT_TRUE(device.ReadPixels(0, 0, kW, kH, read.data()));
            break;
          default:
            if (which == 0) ASSERT_TRUE(device.ReadTargetPixels(0, 0, 0, kW, kH, read.data()));
            else read = *device.TexturePixels(handle(which));
        }
        ASSERT_EQ(read, model[which]) << "surface " << which;
      }
    }
  }
  for (int which = 1; which < 3; ++which) {
    std::vector<uint32_t> read(kW * kH);
    ASSERT_TRUE(device.ReadTexture(handle(which), read.data()));
    EXPECT_EQ(read, model[which]);
  }
}

// A back buffer made anew reads black, whatever was cleared into the old one.
TEST(RecordingDeviceClears, AResetBackBufferReadsBlackAtItsNewSize) {
  GR_RecordingDevice device(4, 2);
  device.Clear(D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
  for (const auto& [w, h] : {std::pair{4, 2}, std::pair{3, 5}}) {
    device.Clear(D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
    ASSERT_TRUE(device.Reset(w, h));
    std::vector<uint32_t> read(size_t(w * h), 1);
    ASSERT_TRUE(device.ReadPixels(0, 0, w, h, read.data()));
    EXPECT_EQ(read, std::vector<uint32_t>(size_t(w * h), 0xFF000000u)) << w << " x " << h;
  }
}

// Without its log the device still keeps what the calls set and draw into.
TEST(RecordingDeviceLog, UnloggedCallsKeepTheirStateAndLogNothing) {
  GR_RecordingDevice device(4, 4);
  device.logging = false;
  const GR_Texture target = device.CreateTexture(4, 4, GR_TEXTURE_RENDERTARGET);
  ASSERT_TRUE(device.SetRenderTarget(target));
  device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device.SetFVF(D3DFVF_XYZRHW);
  const float vertices[3 * 4] = {};
  device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 16);
  device.Clear(D3DCLEAR_TARGET, 0xFF112233u, 1.0f, 0);
  device.Present();
  EXPECT_TRUE(device.calls.empty());
  EXPECT_TRUE(device.draws.empty());
  EXPECT_EQ(device.renderStates[D3DRS_ALPHABLENDENABLE], 1u);
  EXPECT_EQ(device.GetRenderTarget(), target);
  EXPECT_EQ(*device.TexturePixels(target), std::vector<uint32_t>(16, 0xFF112233u));
  device.logging = true;
  device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 16);
  EXPECT_EQ(device.CountCalls(GR_DeviceOp::DrawPrimitiveUP), 1u);
  EXPECT_EQ(device.draws.size(), 1u);
}

TEST_F(DeviceSurfacesTest, TheSceneEndsBeforeThePresent) {
  ASSERT_TRUE(GR_D3D_EndScene());
  std::vector<GR_DeviceOp> log;
  for (const GR_DeviceCall& call : device->calls) log.push_back(call.op);
  EXPECT_NE(std::find(log.begin(), log.end(), GR_DeviceOp::EndScene), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), GR_DeviceOp::Present), log.end());
  ASSERT_TRUE(GR_D3D_Present(true));
  EXPECT_EQ(device->CountCalls(GR_DeviceOp::Present), 1u);
  // Without a present asked for, the frame still ends and nothing is shown.
  GR_D3D_StartFrame();
  ASSERT_TRUE(GR_D3D_EndScene());
  ASSERT_TRUE(GR_D3D_Present(false));
  EXPECT_EQ(device->CountCalls(GR_DeviceOp::Present), 1u);
  GR_D3D_StartFrame();
}
