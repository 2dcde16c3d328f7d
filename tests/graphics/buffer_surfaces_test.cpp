// buffer_get_surface and buffer_set_surface on the recording back end: rows
// copied into a buffer with the gaps between them, a surface written back
// whole, and what is refused (no buffer, no surface, rows past the buffer).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/buffer.h"
#include "data/buffer_table.h"
#include "graphics/texture.h"
#include "recording_fixture.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"

namespace {

class BufferSurfaces : public RecordingTest {
 protected:
  static void SetUpTestSuite() {
    if (Builtin_Find("buffer_get_surface") < 0) {
      InitBufferFunctions();
      InitBufferSurfaceFunctions();
    }
  }
  void SetUp() override {
    RecordingTest::SetUp();
    ArmReturningErrors();
    // A 2 x 2 surface: green, with its second row's first pixel red.
    surface = GR_Surface_Create(2, 2, -1);
    ASSERT_TRUE(GR_Surface_SetTarget(surface));
    GR_D3D_Clear(0xFF00FF00u, 1.0f, 7);
    ASSERT_TRUE(GR_Surface_ResetTarget());
    const uint32_t red = 0xFFFF0000u;
    GR_Texture_WritePixels(&red, GR_Texture_GetD3D(GR_Surface_GetTexture(surface)), 0, 1, 1, 1);
  }
  void TearDown() override {
    GR_Surface_Free(surface, true);
    Buffer_FreeAll();
    Error_ResetState();
    RecordingTest::TearDown();
  }
  std::vector<uint32_t> SurfacePixels() const {
    int32_t w = 0, h = 0;
    return GR_Texture_ReadBack(GR_Surface_GetTexture(surface), &w, &h);
  }
  static std::vector<uint8_t> Bytes(int32_t buffer) {
    const IBuffer* b = Buffer_GetFromIndex(buffer);
    return std::vector<uint8_t>(b->m_Data, b->m_Data + b->m_Size);
  }

  int32_t surface = -1;
};

TEST_F(BufferSurfaces, RowsGoIntoTheBufferWithTheirGapsAndComeBack) {
  const std::vector<uint32_t> pixels = SurfacePixels();
  ASSERT_EQ(pixels.size(), 4u);
  // From offset 1, rows 3 bytes apart: 1 + 8 + 3 + 8 = 20 bytes.
  const int32_t buffer = Buffer_Create(20, buffer_fixed, 1);
  CallBuiltin("buffer_get_surface", {double(buffer), double(surface), 0.0, 1.0, 3.0});
  std::vector<uint8_t> expected(20, 0);
  std::memcpy(&expected[1], &pixels[0], 8);
  std::memcpy(&expected[12], &pixels[2], 8);
  EXPECT_EQ(Bytes(buffer), expected);
  EXPECT_EQ(Buffer_GetFromIndex(buffer)->m_UsedSize, 20);

  // The rows swapped in the buffer and written back from offset 12.
  const int32_t whole = Buffer_Create(28, buffer_fixed, 1);
  IBuffer* b = Buffer_GetFromIndex(whole);
  std::memcpy(b->m_Data + 12, &pixels[2], 8);
  std::memcpy(b->m_Data + 20, &pixels[0], 8);
  CallBuiltin("buffer_set_surface", {double(whole), double(surface), 0.0, 12.0, 0.0});
  EXPECT_EQ(SurfacePixels(), (std::vector<uint32_t>{pixels[2], pixels[3], pixels[0], pixels[1]}));
  EXPECT_EQ(LastErrorReport(), "");
}

TEST_F(BufferSurfaces, NothingMovesUnlessEveryRowFitsTheBuffer) {
  const std::vector<uint32_t> pixels = SurfacePixels();
  const int32_t buffer = Buffer_Create(19, buffer_fixed, 1);  // one byte short of the gap's rows
  struct Case {
    const char* builtin;
    double offset, gap;
  };
  const Case cases[] = {
      {"buffer_get_surface", 0, 12}, {"buffer_get_surface", 4, 0}, {"buffer_get_surface", -1, 0},
      {"buffer_get_surface", 0, -1}, {"buffer_set_surface", 4, 0}, {"buffer_set_surface", -1, 0},
  };
  for (const Case& c : cases) {
    CallBuiltin(c.builtin, {double(buffer), double(surface), 0.0, c.offset, c.gap});
    EXPECT_EQ(Bytes(buffer), std::vector<uint8_t>(19, 0)) << c.builtin << " " << c.offset << " " << c.gap;
    EXPECT_EQ(SurfacePixels(), pixels) << c.builtin << " " << c.offset;
  }
  EXPECT_EQ(LastErrorReport(), "");
}

TEST_F(BufferSurfaces, AMissingBufferOrSurfaceIsAnError) {
  const int32_t buffer = Buffer_Create(16, buffer_fixed, 1);
  struct Case {
    double buffer, surface;
    const char* report;
  };
  const Case cases[] = {
      {99, double(surface), "Illegal Buffer Index 99"},
      {double(buffer), 77, "surface does not exist 77"},
  };
  for (const char* builtin : {"buffer_get_surface", "buffer_set_surface"}) {
    for (const Case& c : cases) {
      ArmReturningErrors();
      CallBuiltin(builtin, {c.buffer, c.surface, 0.0, 0.0, 0.0});
      EXPECT_NE(LastErrorReport().find(c.report), std::string::npos) << builtin << ": " << LastErrorReport();
    }
  }
  EXPECT_EQ(Bytes(buffer), std::vector<uint8_t>(16, 0));
}

}  // namespace
