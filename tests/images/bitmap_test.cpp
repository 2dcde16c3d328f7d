#include <gtest/gtest.h>

#include <array>

#include "images/bitmap32.h"

namespace {

TEST(Bitmap32, OpaqueBoundsWidenFromTheFarCorner) {
  // A wholly transparent bitmap keeps the start values, left above right.
  const BBox none = CBitmap32(8, 4, 0).GetOpaqueBounds();
  EXPECT_EQ((std::array<int32_t, 4>{none.left, none.top, none.right, none.bottom}),
            (std::array<int32_t, 4>{7, 3, 0, 0}));
  CBitmap32 bitmap(8, 4, 0);
  bitmap.Set(2, 1, 0x01000000u);
  bitmap.Set(5, 2, 0xFF000000u);
  const BBox box = bitmap.GetOpaqueBounds();
  EXPECT_EQ((std::array<int32_t, 4>{box.left, box.top, box.right, box.bottom}), (std::array<int32_t, 4>{2, 1, 5, 2}));
  const BBox invalid = CBitmap32().GetOpaqueBounds();
  EXPECT_EQ(invalid.left + invalid.top + invalid.right + invalid.bottom, 0);
}

TEST(Bitmap32, FilledAndSubRectangles) {
  const CBitmap32 red = CBitmap32::CreateFilled(0, -3, 0x0000FF);
  ASSERT_TRUE(red.valid);
  EXPECT_EQ(red.width, 1);
  EXPECT_EQ(red.pixels, (std::vector<uint32_t>{0xFFFF0000u}));
  CBitmap32 ten(10, 10, 0);
  for (int i = 0; i < 100; ++i) ten.pixels[size_t(i)] = uint32_t(i);
  EXPECT_FALSE(CBitmap32::CreateSubRect(ten, 5, 5, 6, 5).valid);
  const CBitmap32 part = CBitmap32::CreateSubRect(ten, 5, 5, 5, 5);
  ASSERT_TRUE(part.valid);
  EXPECT_EQ(part.At(0, 0), 55u);
  EXPECT_EQ(part.At(4, 4), 99u);
}

TEST(Bitmap32, BackgroundRemovalBleedingAndSmoothing) {
  CBitmap32 one(1, 1, 0xFF123456u);
  one.RemoveBackground();
  EXPECT_EQ(one.pixels[0] >> 24, 0u);

  // The bottom-left colour goes; transparent pixels take a neighbour's colour.
  CBitmap32 b(3, 1, 0xFF000000u);
  b.Set(1, 0, 0xFFABCDEFu);
  b.RemoveBackground();
  EXPECT_EQ(b.pixels, (std::vector<uint32_t>{0x00ABCDEFu, 0xFFABCDEFu, 0x00ABCDEFu}));

  // An opaque pixel with two transparent neighbours: 0xFF - 2 * 0x20.
  CBitmap32 s(3, 1, 0);
  s.Set(1, 0, 0xFF000000u);
  s.SmoothEdges();
  EXPECT_EQ(s.At(1, 0) >> 24, 0xBFu);
}

TEST(Bitmap32, GradientsLerpAndResize) {
  const CBitmap32 g = CBitmap32::CreateGradient(4, 1, 0x000000, 0x0000FF, GRADIENT_HORIZONTAL);
  // t = 0, 0.25, 0.5, 0.75: the last column is not colour 2.
  EXPECT_EQ(g.pixels, (std::vector<uint32_t>{0xFF000000u, 0xFF400000u, 0xFF800000u, 0xFFBF0000u}));
  EXPECT_EQ(Colour_Lerp(0, 0xFFFFFF, 0.5), 0x808080u);
  CBitmap32 r(2, 1, 0);
  r.pixels = {1, 2};
  r.Resize(4, 2);
  EXPECT_EQ(r.pixels, (std::vector<uint32_t>{1, 1, 2, 2, 1, 1, 2, 2}));
  CBitmap32 a(1, 1, 0xFFFFFFFFu), grey(1, 1, 0xFF303030u);
  a.SetAlphaFromBitmap(grey);
  EXPECT_EQ(a.pixels[0], 0x30FFFFFFu);
}

TEST(Bitmap32, RgbaBytesForPngWriting) {
  CBitmap32 b(1, 1, 0x80112233u);
  EXPECT_EQ(b.ToRGBA(), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x80}));
}

}  // namespace
