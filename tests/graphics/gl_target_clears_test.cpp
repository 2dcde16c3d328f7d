// A render target's whole clear on the OpenGL back end (a new target's,
// ClearRenderTarget's, and a whole clear of it as the current target) waits
// for the target's first use: whichever use comes first, the pixels are
// those of the clear made at once, and a target freed unused, or cleared
// whole as it is first drawn into, gives the driver no clear of its own.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gl_fixture.h"

namespace {

constexpr int32_t kSide = 16;
constexpr uint32_t kWhite = 0xFFFFFFFFu;  // ARGB and engine colour alike
constexpr uint32_t kGreenArgb = 0xFF00FF00u;
constexpr uint32_t kRedArgb = 0xFFFF0000u;

uint32_t Pattern(int32_t i, int32_t j) {  // opaque, distinct per texel (ARGB)
  return 0xFF000000u | uint32_t(i * 16) << 16 | uint32_t(j * 16) << 8 | 0x80u;
}

class GLPixelsTargetClears : public GLPixels {
 protected:
  void TearDown() override {
    GR_GL_SetHoldTargetClears(true);
    GLPixels::TearDown();
  }

  std::vector<uint32_t> Read(GR_Texture target) {
    std::vector<uint32_t> out(size_t(kSide * kSide));
    EXPECT_TRUE(device->ReadTargetPixels(target, 0, 0, kSide, kSide, out.data()));
    return out;
  }

  // `draw` into the target, its view pixel for pixel; the back buffer current after.
  void DrawInto(GR_Texture target, const std::function<void()>& draw) {
    GR_Batch_Flush();
    ASSERT_TRUE(device->SetRenderTarget(target));
    GR_SetViewProjection(0, 0, kSide, kSide, 0);
    draw();
    GR_Batch_Flush();
    ASSERT_TRUE(device->SetRenderTarget(0));
    GR_SetViewProjection(0, 0, 64, 48, 0);
  }

  // One first use of a target cleared as new after drawing.
  struct Use {
    const char* name;
    std::function<void(GR_Texture target, std::vector<uint32_t>& seen)> use;  // what it shows goes to `seen`
    uint64_t heldClears;  // the target's whole clears the driver is given by the use (at once: one)
    uint32_t corner;      // the target's top left pixel after the use (ARGB)
    std::function<void(GR_Texture target)> before = nullptr;  // before it is cleared as new
    uint64_t helpers = 0;                                     // targets the use makes and first uses, each cleared once
  };
  struct Outcome {
    std::vector<uint32_t> seen;
    uint64_t clears = 0;
  };

  // A patterned target with near depth cleared as new (or by `clear`), then
  // `use`d; what it and the use show.
  Outcome Run(const Use& u, bool hold, const std::function<void(GR_Texture target)>& clear = nullptr) {
    GR_GL_SetHoldTargetClears(hold);
    const GR_Texture target = Texture(kSide, kSide, Pattern, GR_TEXTURE_RENDERTARGET);
    DrawInto(target, [this] { device->Clear(D3DCLEAR_ZBUFFER, 0, 0.0f, 0); });
    if (u.before) u.before(target);
    Outcome out;
    const uint64_t before = GR_GL_TargetClearsMade();
    if (clear) clear(target);
    else EXPECT_TRUE(device->ClearRenderTarget(target, 0));
    u.use(target, out.seen);
    GR_Batch_Flush();
    out.clears = GR_GL_TargetClearsMade() - before;
    const std::vector<uint32_t> after = Read(target);
    out.seen.insert(out.seen.end(), after.begin(), after.end());
    device->ReleaseTexture(target);
    return out;
  }

  // The back buffer's square at (20, 20) after drawing the target over it.
  void SeeItSampled(GR_Texture target, std::vector<uint32_t>& seen) {
    Quad(target, 20, 20, 20 + kSide, 20 + kSide);
    GR_Batch_Flush();
    for (int32_t y = 20; y < 20 + kSide; ++y)
      for (int32_t x = 20; x < 20 + kSide; ++x) seen.push_back(Pixel(x, y));
  }

  GR_DepthStencil otherDepth_ = 0;

  std::vector<Use> Uses() {
    return {
        {"nothing before the read", [](GR_Texture, std::vector<uint32_t>&) {}, 0, 0},
        {"drawn into", [this](GR_Texture t, std::vector<uint32_t>&) { DrawInto(t, [] { Fill(2, 2, 6, 6, kWhite); }); },
         1, 0},
        {"read back",
         [this](GR_Texture t, std::vector<uint32_t>& seen) {
           uint32_t pixel = 1;
           EXPECT_TRUE(device->ReadTargetPixels(t, 3, 3, 1, 1, &pixel));
           seen.push_back(pixel);
         },
         1, 0},
        {"locked and written",
         [this](GR_Texture t, std::vector<uint32_t>& seen) {
           GR_LockedRect rect;
           ASSERT_TRUE(device->LockRect(t, &rect));
           seen.push_back(reinterpret_cast<uint32_t*>(rect.bits)[5]);
           reinterpret_cast<uint32_t*>(rect.bits)[0] = kGreenArgb;
           device->UnlockRect(t);
         },
         1, kGreenArgb},
        {"copied from",
         [this](GR_Texture t, std::vector<uint32_t>& seen) {
           const GR_Texture other = Texture(kSide, kSide, Pattern, GR_TEXTURE_RENDERTARGET);
           EXPECT_TRUE(device->StretchRect(t, {0, 0, 4, 4}, other, {8, 8, 12, 12}, D3DTEXF_POINT));
           seen = Read(other);
           device->ReleaseTexture(other);
         },
         1, 0, nullptr, 1},
        {"copied into in part",
         [this](GR_Texture t, std::vector<uint32_t>&) {
           const GR_Texture green = Texture(
               4, 4, [](int32_t, int32_t) { return kGreenArgb; }, GR_TEXTURE_RENDERTARGET);
           EXPECT_TRUE(device->StretchRect(green, {0, 0, 4, 4}, t, {8, 8, 12, 12}, D3DTEXF_POINT));
           device->ReleaseTexture(green);
         },
         1, 0, nullptr, 1},
        {"given a whole image",
         [this](GR_Texture t, std::vector<uint32_t>&) {
           const GR_Texture staging = device->CreatePoolTexture(kSide, kSide, GR_POOL_SYSTEMMEM);
           GR_LockedRect rect;
           ASSERT_TRUE(device->LockRect(staging, &rect));
           for (int32_t i = 0; i < kSide * kSide; ++i) reinterpret_cast<uint32_t*>(rect.bits)[i] = kGreenArgb;
           device->UnlockRect(staging);
           EXPECT_TRUE(device->UpdateTexture(staging, t));
           device->ReleaseTexture(staging);
         },
         1, kGreenArgb},
        {"sampled", [this](GR_Texture t, std::vector<uint32_t>& seen) { SeeItSampled(t, seen); }, 1, 0},
        {"held by a stage as it is cleared, then sampled",
         [this](GR_Texture t, std::vector<uint32_t>& seen) { SeeItSampled(t, seen); }, 1, 0,
         [this](GR_Texture t) {
           Quad(t, 0, 0, 1, 1);
           GR_Batch_Flush();
         }},
        {"set as the target and cleared in part",
         [this](GR_Texture t, std::vector<uint32_t>&) {
           DrawInto(t, [this] {
             device->SetViewport(GR_Viewport{4, 4, 8, 8, 0.0f, 1.0f});
             device->Clear(D3DCLEAR_TARGET, kRedArgb, 1.0f, 0);
           });
         },
         1, 0},
        {"set as the target and its depth alone cleared whole",
         [this](GR_Texture t, std::vector<uint32_t>&) {
           DrawInto(t, [this] { device->Clear(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kRedArgb, 0.5f, 1); });
         },
         1, 0},
        {"set as the target and cleared whole",
         [this](GR_Texture t, std::vector<uint32_t>&) {
           DrawInto(t, [this] {
             device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kRedArgb, 1.0f, 0);
             Fill(2, 2, 6, 6, kWhite);
           });
         },
         0, kRedArgb},
        {"left holding another's depth surface as it is cleared, then its colour alone cleared whole and drawn "
         "testing depth",
         [this](GR_Texture t, std::vector<uint32_t>&) {
           DrawInto(t, [this] {
             device->Clear(D3DCLEAR_TARGET, kRedArgb, 1.0f, 0);
             GR_RenderStates().SetRenderState(GR_RS_ZENABLE, 1);
             Quad(0, 2, 2, 6, 6, 0.5f, kWhite);  // in front of its own depth, far again
             GR_Batch_Flush();
             GR_RenderStates().SetRenderState(GR_RS_ZENABLE, 0);
           });
           device->ReleaseDepthStencilSurface(otherDepth_);
         },
         0, kRedArgb,
         [this](GR_Texture t) {
           otherDepth_ = device->CreateDepthStencilSurface(kSide, kSide);
           DrawInto(t, [this] { ASSERT_TRUE(device->SetDepthStencilSurface(otherDepth_)); });
         }},
        {"drawn testing a depth surface cleared in another target",
         [this](GR_Texture t, std::vector<uint32_t>&) {
           const GR_DepthStencil depth = device->CreateDepthStencilSurface(kSide, kSide);
           const GR_Texture other = device->CreateTexture(kSide, kSide, GR_TEXTURE_RENDERTARGET);
           DrawInto(other, [&] {
             ASSERT_TRUE(device->SetDepthStencilSurface(depth));
             device->Clear(D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
             device->SetViewport(GR_Viewport{0, 0, 8, 8, 0.0f, 1.0f});
             device->Clear(D3DCLEAR_ZBUFFER, 0, 0.0f, 0);  // its top left quarter near
           });
           DrawInto(t, [&] {
             ASSERT_TRUE(device->SetDepthStencilSurface(depth));
             GR_RenderStates().SetRenderState(GR_RS_ZENABLE, 1);
             Quad(0, 0, 0, kSide, kSide, 0.5f, kWhite);  // behind the near quarter alone
             GR_Batch_Flush();
             GR_RenderStates().SetRenderState(GR_RS_ZENABLE, 0);
           });
           device->ReleaseTexture(other);
           device->ReleaseDepthStencilSurface(depth);
         },
         1, 0, nullptr, 1},
        {"set as the target and its colour alone cleared whole, then drawn testing depth",
         [this](GR_Texture t, std::vector<uint32_t>&) {
           DrawInto(t, [this] {
             device->Clear(D3DCLEAR_TARGET, kRedArgb, 1.0f, 0);
             GR_RenderStates().SetRenderState(GR_RS_ZENABLE, 1);
             Quad(0, 2, 2, 6, 6, 0.5f, kWhite);
             GR_Batch_Flush();
             GR_RenderStates().SetRenderState(GR_RS_ZENABLE, 0);
           });
         },
         0, kRedArgb},
        {"a companion of the target cleared in part",
         [this](GR_Texture t, std::vector<uint32_t>& seen) {
           const GR_Texture first = Texture(kSide, kSide, Pattern, GR_TEXTURE_RENDERTARGET);
           GR_Batch_Flush();
           ASSERT_TRUE(device->SetRenderTarget(first));
           ASSERT_TRUE(device->SetRenderTargetAt(1, t));
           device->SetViewport(GR_Viewport{4, 4, 8, 8, 0.0f, 1.0f});
           device->Clear(D3DCLEAR_TARGET, kRedArgb, 1.0f, 0);  // a clear reaches every target
           ASSERT_TRUE(device->SetRenderTarget(0));
           GR_SetViewProjection(0, 0, 64, 48, 0);
           seen = Read(first);
           device->ReleaseTexture(first);
         },
         1, 0, nullptr, 1},
    };
  }

  // Every first use against the clear made at once: the same pixels and the
  // corner the table says; the clears the driver is given as the table says
  // too with `countHeldClears`.
  void ExpectEveryUseAsAtOnce(bool countHeldClears) {
    for (const Use& u : Uses()) {
      SCOPED_TRACE(u.name);
      const Outcome atOnce = Run(u, false);
      const Outcome held = Run(u, true);
      EXPECT_EQ(held.seen, atOnce.seen);
      EXPECT_EQ(atOnce.clears, 1u + u.helpers);
      if (countHeldClears) {
        EXPECT_EQ(held.clears, u.heldClears + u.helpers);
      }
      ASSERT_GE(held.seen.size(), size_t(kSide * kSide));
      EXPECT_EQ(held.seen[held.seen.size() - size_t(kSide * kSide)], u.corner);
    }
  }
};

TEST_F(GLPixelsTargetClears, EveryFirstUseShowsWhatAClearMadeAtOnceShows) { ExpectEveryUseAsAtOnce(true); }

// The same of a whole clear of the target as the current one, of every
// buffer: far and stencil 0 (held), and nearer (made at once).
TEST_F(GLPixelsTargetClears, EveryFirstUseAfterAWholeClearAsTheTargetShowsWhatAClearMadeAtOnceShows) {
  for (const float z : {1.0f, 0.25f}) {
    const auto clear = [this, z](GR_Texture t) {
      DrawInto(t,
               [this, z] { device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kGreenArgb, z, 0); });
    };
    for (const Use& u : Uses()) {
      SCOPED_TRACE(testing::Message() << u.name << ", depth " << z);
      EXPECT_EQ(Run(u, true, clear).seen, Run(u, false, clear).seen);
    }
  }
}

// The samples of a multisampled target take the held clear as its texture
// does, and an image given to it as well. (Its depth-stencil surface is made
// with its samples, so where depth is tested the driver is given other
// clears than a single-sampled target's.)
TEST_F(GLPixelsTargetClears, EveryFirstUseOfAMultisampledTargetShowsWhatAClearMadeAtOnceShows) {
  if (!MultisampleBy4()) GTEST_SKIP() << "the driver offers no 4-sample buffers";
  ExpectEveryUseAsAtOnce(false);
}

// New targets made and freed unused, and spares taken and freed unused, give
// the driver no clear at all.
TEST_F(GLPixelsTargetClears, TargetsFreedUnusedAreNeverCleared) {
  for (const bool hold : {false, true}) {
    SCOPED_TRACE(hold ? "held" : "at once");
    GR_GL_SetHoldTargetClears(hold);
    const uint64_t before = GR_GL_TargetClearsMade();
    for (int32_t n = 0; n < 4; ++n) {
      const GR_Texture target = device->CreateTexture(40 + n, 30, GR_TEXTURE_RENDERTARGET);
      ASSERT_NE(target, 0u);
      EXPECT_TRUE(device->ClearRenderTarget(target, 0));
      device->ReleaseTexture(target);
    }
    EXPECT_EQ(GR_GL_TargetClearsMade() - before, hold ? 0u : 8u);
  }
}

// A new target shows transparent black wherever its first drawing left it.
TEST_F(GLPixelsTargetClears, ANewTargetDrawnIntoIsTransparentBlackAroundTheDrawing) {
  const GR_Texture target = device->CreateTexture(kSide, kSide, GR_TEXTURE_RENDERTARGET);
  DrawInto(target, [] { Fill(2, 2, 6, 6, kWhite); });
  const std::vector<uint32_t> pixels = Read(target);
  EXPECT_EQ(pixels[0], 0u);
  EXPECT_EQ(pixels[3 * kSide + 3], kWhite);
  EXPECT_EQ(pixels[kSide * kSide - 1], 0u);
  device->ReleaseTexture(target);
}

}  // namespace
