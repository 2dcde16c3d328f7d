// Particles on a real back buffer (ctest runs this suite under xvfb-run):
// the pixels a shape particle covers, and additive blending's colour.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "graphics/graphics_setup.h"
#include "graphics/pipeline.h"
#include "images/bitmap32.h"
#include "images/image_decode.h"
#include "particle_fixture.h"
#include "support/video.h"

namespace {

// A 128 x 128 back buffer showing the room from (-32, -32), so a particle
// reaching left of and above the room's origin is seen whole.
constexpr int kSide = 128;
constexpr int kOrigin = -32;
constexpr uint32_t kBackground = 0xFF204060u;  // red 0x60, green 0x40, blue 0x20

class ParticlePixels : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    REQUIRE_VIDEO_OR_SKIP();
    GR_DeviceDef def = GR_DefaultDeviceDef();
    def.backend = "opengl";
    def.width = kSide;
    def.height = kSide;
    device = GR_CreateDevice(def);
    if (device == nullptr) {
      if (testing_support::VideoRequired()) FAIL() << "no OpenGL 3.3 context under the X server";
      GTEST_SKIP() << "no display or OpenGL 3.3 context";
    }
    GR_Graphics_Init(device.get());
    GR_SetViewport(0, 0, kSide, kSide);
    GR_State_ApplyDefaults();
    GR_SetTextureInterpolation(false);
    Particle_CreateShapeTextures();
    GR_D3D_StartFrame();
    GR_SetViewProjection(kOrigin, kOrigin, kSide, kSide, 0);
    GR_D3D_Clear(kBackground, 1.0f, 7);
  }
  void TearDown() override {
    if (device != nullptr) {
      GR_D3D_EndFrame(true);
      Particle_Shutdown();
      GR_Graphics_Init(nullptr);
      device.reset();
    }
    ParticleTest::TearDown();
  }
  // The engine colour 0xAABBGGRR of the pixel under room point (x, y).
  uint32_t Room(int x, int y) {
    GR_Batch_Flush();
    return GR_Screen_GetPixel(x - kOrigin, y - kOrigin) & 0xFFFFFF;
  }
  void Save(const char* path) {
    GR_Batch_Flush();
    CBitmap32 frame(kSide, kSide);
    ASSERT_TRUE(device->ReadPixels(0, 0, kSide, kSide, frame.pixels.data()));
    frame.Resize(kSide * 4, kSide * 4);
    std::vector<uint8_t> rgba = frame.ToRGBA();
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0xFF;
    std::vector<uint8_t> png;
    ASSERT_TRUE(PNG_Encode(rgba.data(), kSide * 4, kSide * 4, &png));
    if (FILE* f = std::fopen(path, "wb")) {
      std::fwrite(png.data(), 1, png.size(), f);
      std::fclose(f);
    }
  }
  std::unique_ptr<GraphicsDevice> device;
};

void ExpectNear(uint32_t got, uint32_t want, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
    EXPECT_NEAR(a, b, tolerance) << std::hex << "got 0x" << got << " want 0x" << want;
  }
}

TEST_F(ParticlePixels, ASquareParticleAt10_9And20_7CoversMinus22Minus12To42And52) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetShape(t, 2);
  ParticleType_SetColour1(t, 0x00FFFF);  // yellow
  const int32_t ps = ParticleSystem_Create();
  ParticleSystem_CreateParticles(ps, 10.9f, 20.7f, t, 1);
  ParticleSystem_Draw(ps);
  if (const char* dir = std::getenv("VESK_SCREENSHOT_DIR")) Save((std::string(dir) + "/particle_square.png").c_str());
  const uint32_t yellow = 0x00FFFF, background = kBackground & 0xFFFFFF;
  // Inside at every corner, outside one pixel beyond each edge.
  for (auto [x, y] : {std::pair{-22, -12}, {41, -12}, {-22, 51}, {41, 51}, {10, 20}}) {
    EXPECT_EQ(Room(x, y), yellow) << x << "," << y;
  }
  for (auto [x, y] : {std::pair{-23, 20}, {42, 20}, {10, -13}, {10, 52}}) {
    EXPECT_EQ(Room(x, y), background) << x << "," << y;
  }
}

TEST_F(ParticlePixels, AdditiveBlendingAddsTheColourTimesItsAlpha) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetShape(t, 2);
  ParticleType_SetColour1(t, 0x402010);  // red 0x10, green 0x20, blue 0x40
  ParticleType_SetAlpha1(t, 0.5f);
  ParticleType_SetBlend(t, true);
  const int32_t normal = ParticleType_Create();
  ParticleType_SetShape(normal, 2);
  ParticleType_SetColour1(normal, 0x402010);
  ParticleType_SetAlpha1(normal, 0.5f);
  const int32_t ps = ParticleSystem_Create();
  ParticleSystem_CreateParticles(ps, 0, 0, t, 1);         // covers -32..31
  ParticleSystem_CreateParticles(ps, 64, 64, normal, 1);  // covers 32..95
  ParticleSystem_Draw(ps);
  // Background plus half the colour: red 0x60 + 0x08, green 0x40 + 0x10, blue 0x20 + 0x20.
  ExpectNear(Room(0, 0), 0x405068, 1);
  // Normal blending: halfway between background and colour.
  ExpectNear(Room(64, 64), 0x303038, 1);
}

}  // namespace
