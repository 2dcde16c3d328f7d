#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets/sprite.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// A sprite made at run time from `frames` bitmaps of w x h, masks built by
// shape kind over the full image.
std::unique_ptr<CSprite> MakeSprite(int32_t w, int32_t h, int32_t ox, int32_t oy, int32_t shape,
                                    std::vector<CBitmap32> frames = {}) {
  auto sprite = std::make_unique<CSprite>();
  sprite->width = w;
  sprite->height = h;
  sprite->xOrigin = ox;
  sprite->yOrigin = oy;
  if (frames.empty()) frames.emplace_back(w, h, kOpaque);
  sprite->numFrames = int32_t(frames.size());
  sprite->bitmaps = std::move(frames);
  sprite->SetCollisionMask(true, 1, 0, 0, 0, 0, shape, 0);
  return sprite;
}

// 10 x 10, origin (5, 5); only the left half (x <= 4) opaque.
CBitmap32 LeftHalf() {
  CBitmap32 bitmap(10, 10, 0);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 5; ++x) bitmap.Set(x, y, kOpaque);
  }
  return bitmap;
}

std::unique_ptr<CSprite> ShapeSprite(int32_t shape) {
  if (shape == MASK_PRECISE) return MakeSprite(10, 10, 5, 5, MASK_PRECISE, {LeftHalf()});
  return MakeSprite(10, 10, 5, 5, shape);
}

const char* ShapeName(int32_t shape) {
  static const char* names[] = {"precise", "rectangle", "ellipse", "diamond"};
  return names[shape];
}

// The instance box of a 10 x 10 sprite with origin (5, 5) at (100, 100),
// unrotated, as the instance code computes it.
BBox InstanceBox(float xscale, float yscale) {
  auto edge = [](float scale, int32_t* lo, int32_t* hi) {
    int32_t a = int32_t(std::lround(-5 * scale + 100));
    int32_t b = int32_t(std::lround(10 * scale + float(a)));
    if (b < a) std::swap(a, b);
    *lo = a;
    *hi = b - 1;
  };
  BBox box;
  edge(xscale, &box.left, &box.right);
  edge(yscale, &box.top, &box.bottom);
  return box;
}

// --- Building ----------------------------------------------------------------

TEST(SpriteMasks, ShapeKindsFillTheBox) {
  const struct {
    int32_t shape;
    int x, y;
    bool solid;
  } cases[] = {
      {MASK_RECTANGLE, 0, 0, true}, {MASK_RECTANGLE, 9, 9, true}, {MASK_ELLIPSE, 0, 4, true},
      {MASK_ELLIPSE, 0, 0, false},  {MASK_ELLIPSE, 4, 0, true},   {MASK_ELLIPSE, 9, 9, false},
      {MASK_DIAMOND, 4, 0, true},   {MASK_DIAMOND, 2, 2, true},   {MASK_DIAMOND, 1, 1, false},
      {MASK_DIAMOND, 2, 1, false},  {MASK_PRECISE, 4, 9, true},   {MASK_PRECISE, 5, 0, false},
  };
  for (const auto& c : cases) {
    const auto sprite = ShapeSprite(c.shape);
    ASSERT_TRUE(sprite->masksReady);
    const CollisionMask* mask = sprite->MaskForFrame(0);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->bits[size_t(c.y * 10 + c.x)], c.solid ? 1 : 0) << ShapeName(c.shape) << " at " << c.x << "," << c.y;
  }
}

TEST(SpriteMasks, ManualBoxIsClampedIntoTheFrame) {
  auto sprite = MakeSprite(32, 32, 0, 0, MASK_RECTANGLE);
  sprite->SetCollisionMask(true, 2, -5, -5, 1000, 1000, MASK_RECTANGLE, 0);
  EXPECT_EQ(sprite->bbox.left, 0);
  EXPECT_EQ(sprite->bbox.top, 0);
  EXPECT_EQ(sprite->bbox.right, 31);
  EXPECT_EQ(sprite->bbox.bottom, 31);
}

TEST(SpriteMasks, AutomaticBoxAndTolerance) {
  CBitmap32 bitmap(10, 10, 0);
  bitmap.Set(2, 3, 0x11000000u);
  bitmap.Set(7, 5, 0x10000000u);
  auto sprite = MakeSprite(10, 10, 0, 0, MASK_PRECISE, {bitmap});
  sprite->SetCollisionMask(true, 0, 0, 0, 0, 0, MASK_PRECISE, 0);
  EXPECT_EQ(sprite->bbox.left, 2);
  EXPECT_EQ(sprite->bbox.top, 3);
  EXPECT_EQ(sprite->bbox.right, 7);
  EXPECT_EQ(sprite->bbox.bottom, 5);
  // Compared with alpha in the top byte, unsigned.
  sprite->SetCollisionMask(true, 0, 0, 0, 0, 0, MASK_PRECISE, 0x10FFFFFFu);
  EXPECT_EQ(sprite->MaskForFrame(0)->bits[3 * 10 + 2], 1);
  EXPECT_EQ(sprite->MaskForFrame(0)->bits[5 * 10 + 7], 0);
  EXPECT_EQ(sprite->bbox.right, 2);
  // Nothing passes: an empty box.
  sprite->SetCollisionMask(true, 0, 0, 0, 0, 0, MASK_PRECISE, 0xFF000000u);
  EXPECT_EQ(sprite->bbox.right, 0);
  EXPECT_EQ(sprite->bbox.bottom, 0);
}

TEST(SpriteMasks, SharedMasksAddTheFirstFrame) {
  CBitmap32 a(4, 1, 0), b(4, 1, 0);
  a.Set(0, 0, kOpaque);
  b.Set(3, 0, kOpaque);
  auto sprite = MakeSprite(4, 1, 0, 0, MASK_PRECISE, {a, b});
  sprite->SetCollisionMask(false, 1, 0, 0, 0, 0, MASK_PRECISE, 0);
  EXPECT_EQ(sprite->masks[1].bits, (std::vector<uint8_t>{1, 0, 0, 1}));
  sprite->SetCollisionMask(true, 1, 0, 0, 0, 0, MASK_PRECISE, 0);
  EXPECT_EQ(sprite->masks[1].bits, (std::vector<uint8_t>{0, 0, 0, 1}));
}

TEST(SpriteMasks, FramesWrapOntoMasks) {
  auto sprite = MakeSprite(2, 2, 0, 0, MASK_RECTANGLE, {CBitmap32(2, 2), CBitmap32(2, 2), CBitmap32(2, 2)});
  EXPECT_EQ(sprite->MaskForFrame(-1), &sprite->masks[2]);
  EXPECT_EQ(sprite->MaskForFrame(7), &sprite->masks[1]);
  sprite->masks.resize(1);  // one shared mask
  EXPECT_EQ(sprite->MaskForFrame(-1), &sprite->masks[0]);
}

TEST(SpriteMasks, RunLengthMasksStopAtTheEndOfTheMask) {
  CSprite sprite;
  sprite.width = 4;
  sprite.height = 2;
  const uint8_t runs[] = {0x82, 0x01, 0xFF, 0xFF};
  const uint8_t* data[] = {runs};
  const int32_t lengths[] = {4};
  sprite.SetVectorMasks(data, lengths, 1);
  ASSERT_TRUE(sprite.masksReady);
  EXPECT_EQ(sprite.masks[0].bits, (std::vector<uint8_t>{1, 1, 1, 0, 0, 1, 1, 1}));
  sprite.precise = false;
  sprite.SetVectorMasks(data, lengths, 1);
  EXPECT_FALSE(sprite.masksReady);
}

TEST(SpriteMasks, PreciseSwitchBuildsAlphaMasks) {
  auto sprite = MakeSprite(10, 10, 5, 5, MASK_RECTANGLE, {LeftHalf()});
  sprite->SetPrecise(false);
  EXPECT_FALSE(sprite->masksReady);
  sprite->SetPrecise(true);
  ASSERT_TRUE(sprite->masksReady);
  EXPECT_EQ(sprite->MaskForFrame(0)->bits[4], 1);
  EXPECT_EQ(sprite->MaskForFrame(0)->bits[5], 0);
}

// --- Tests against shapes -------------------------------------------------------

// Point tests of each mask kind at (100, 100), across scale and rotation.
TEST(SpriteMasks, PointTestsAcrossScaleAndRotation) {
  const struct {
    int32_t shape;
    float xscale, yscale, angle;
    int px, py;
    bool hit;
  } cases[] = {
      // Unscaled: room pixel (95 + u, 95 + v) is frame pixel (u, v).
      {MASK_RECTANGLE, 1, 1, 0, 95, 95, true},
      {MASK_RECTANGLE, 1, 1, 0, 94, 95, false},
      {MASK_RECTANGLE, 1, 1, 0, 104, 104, true},
      {MASK_RECTANGLE, 1, 1, 0, 105, 104, false},
      {MASK_ELLIPSE, 1, 1, 0, 95, 95, false},
      {MASK_ELLIPSE, 1, 1, 0, 99, 95, true},
      {MASK_ELLIPSE, 1, 1, 0, 95, 99, true},
      {MASK_DIAMOND, 1, 1, 0, 99, 95, true},
      {MASK_DIAMOND, 1, 1, 0, 97, 97, true},
      {MASK_DIAMOND, 1, 1, 0, 96, 96, false},
      {MASK_PRECISE, 1, 1, 0, 99, 97, true},
      {MASK_PRECISE, 1, 1, 0, 100, 97, false},
      // Doubled: the frame covers 90..109.
      {MASK_RECTANGLE, 2, 2, 0, 90, 90, true},
      {MASK_RECTANGLE, 2, 2, 0, 89, 90, false},
      {MASK_RECTANGLE, 2, 2, 0, 109, 109, true},
      {MASK_RECTANGLE, 2, 2, 0, 110, 109, false},
      {MASK_PRECISE, 2, 2, 0, 99, 97, true},
      {MASK_PRECISE, 2, 2, 0, 100, 97, false},
      {MASK_ELLIPSE, 2, 2, 0, 91, 91, false},
      {MASK_ELLIPSE, 2, 2, 0, 99, 91, true},
      // Mirrored: the solid half moves to the right.
      {MASK_PRECISE, -1, 1, 0, 100, 97, true},
      {MASK_PRECISE, -1, 1, 0, 99, 97, false},
      // Quarter turn: the solid half is below the position.
      {MASK_PRECISE, 1, 1, 90, 100, 100, true},
      {MASK_PRECISE, 1, 1, 90, 100, 99, false},
      {MASK_PRECISE, 1, 1, 90, 103, 104, true},
      {MASK_PRECISE, 1, 1, 90, 103, 105, false},
      {MASK_RECTANGLE, 1, 1, 45, 100, 93, true},  // a corner pushed out by the turn
      {MASK_RECTANGLE, 1, 1, 45, 95, 95, false},  // a corner cut off by it
      {MASK_DIAMOND, 1, 1, 45, 97, 97, true},
  };
  for (const auto& c : cases) {
    auto sprite = ShapeSprite(c.shape);
    EXPECT_EQ(
        sprite->PointCollision(0, InstanceBox(c.xscale, c.yscale), 100, 100, c.xscale, c.yscale, c.angle, c.px, c.py),
        c.hit)
        << ShapeName(c.shape) << " scale " << c.xscale << "," << c.yscale << " angle " << c.angle << " at " << c.px
        << "," << c.py;
  }
}

TEST(SpriteMasks, RectangleEllipseAndLineTests) {
  enum Kind { kRect, kEllipse, kLine };
  const struct {
    Kind test;
    int32_t shape;
    float scale, angle;
    BBox r;  // rectangle, ellipse rectangle, or line x1, y1, x2, y2
    bool hit;
  } cases[] = {
      {kRect, MASK_RECTANGLE, 1, 0, {90, 90, 94, 94}, false},
      {kRect, MASK_RECTANGLE, 1, 0, {90, 90, 95, 95}, true},
      {kRect, MASK_PRECISE, 1, 0, {100, 90, 110, 110}, false},
      {kRect, MASK_PRECISE, 1, 0, {99, 90, 110, 110}, true},
      {kRect, MASK_PRECISE, 2, 0, {100, 80, 120, 120}, false},
      {kRect, MASK_PRECISE, 2, 0, {99, 80, 120, 120}, true},
      {kRect, MASK_PRECISE, 1, 90, {90, 90, 110, 99}, false},
      {kRect, MASK_PRECISE, 1, 90, {90, 100, 110, 100}, true},
      {kRect, MASK_ELLIPSE, 1, 0, {90, 90, 95, 95}, false},
      {kEllipse, MASK_RECTANGLE, 1, 0, {97, 97, 101, 101}, true},
      {kEllipse, MASK_PRECISE, 1, 0, {100, 95, 110, 105}, false},
      {kEllipse, MASK_PRECISE, 1, 0, {96, 97, 100, 101}, true},
      {kEllipse, MASK_PRECISE, 1, 90, {90, 90, 110, 98}, false},
      {kEllipse, MASK_PRECISE, 1, 90, {95, 98, 105, 108}, true},
      {kLine, MASK_RECTANGLE, 1, 0, {80, 80, 120, 120}, true},
      {kLine, MASK_RECTANGLE, 1, 0, {80, 120, 120, 80}, true},
      {kLine, MASK_RECTANGLE, 1, 0, {80, 95, 90, 120}, false},
      {kLine, MASK_PRECISE, 1, 0, {100, 80, 104, 120}, false},
      {kLine, MASK_PRECISE, 1, 0, {96, 80, 98, 120}, true},
      {kLine, MASK_PRECISE, 1, 0, {80, 97, 120, 97}, true},     // horizontal: a rectangle
      {kLine, MASK_PRECISE, 1, 0, {101, 80, 101, 120}, false},  // vertical: a rectangle
      {kLine, MASK_PRECISE, 2, 0, {99, 80, 99, 120}, true},
      {kLine, MASK_PRECISE, 1, 90, {80, 99, 120, 98}, false},
      {kLine, MASK_PRECISE, 1, 90, {80, 101, 120, 102}, true},
  };
  for (const auto& c : cases) {
    auto sprite = ShapeSprite(c.shape);
    const BBox box = InstanceBox(c.scale, c.scale);
    bool hit = false;
    switch (c.test) {
      case kRect: hit = sprite->RectangleCollision(0, box, 100, 100, c.scale, c.scale, c.angle, c.r); break;
      case kEllipse: hit = sprite->EllipseCollision(0, box, 100, 100, c.scale, c.scale, c.angle, c.r); break;
      case kLine:
        hit = sprite->LineCollision(0, box, 100, 100, c.scale, c.scale, c.angle, c.r.left, c.r.top, c.r.right,
                                    c.r.bottom);
        break;
    }
    EXPECT_EQ(hit, c.hit) << "test " << int(c.test) << " " << ShapeName(c.shape) << " scale " << c.scale << " angle "
                          << c.angle << " shape " << c.r.left << "," << c.r.top << "," << c.r.right << ","
                          << c.r.bottom;
  }
}

TEST(SpriteMasks, UnrotatedEllipsesRoundTheirSumRotatedOnesDoNot) {
  auto sprite = MakeSprite(40, 40, 0, 0, MASK_RECTANGLE);
  const BBox ellipse{0, 0, 10, 10};  // centre (5, 5), radii 5
  const BBox inside{10, 8, 10, 8};   // sum 1.36
  const BBox outside{10, 9, 10, 9};  // sum 1.64
  EXPECT_TRUE(sprite->EllipseCollision(0, inside, 0, 0, 1, 1, 0, ellipse));
  EXPECT_FALSE(sprite->EllipseCollision(0, outside, 0, 0, 1, 1, 0, ellipse));
  EXPECT_FALSE(sprite->EllipseCollision(0, inside, 0, 0, 1, 1, 0.01f, ellipse));
  EXPECT_FALSE(sprite->EllipseCollision(0, outside, 0, 0, 1, 1, 0.01f, ellipse));
  // A zero-height ellipse is its centre line.
  EXPECT_TRUE(sprite->EllipseCollision(0, BBox{0, 0, 39, 39}, 0, 0, 1, 1, 0, BBox{2, 5, 8, 5}));
}

TEST(SpriteMasks, SpriteAgainstSprite) {
  auto a = MakeSprite(1, 1, 0, 0, MASK_PRECISE);
  auto b = MakeSprite(1, 1, 0, 0, MASK_PRECISE);
  const BBox at{5, 5, 5, 5};
  EXPECT_TRUE(a->PreciseCollision(0, at, 5, 5, 1, 1, 0, b.get(), 0, at, 5, 5, 1, 1, 0));
  EXPECT_FALSE(a->PreciseCollision(0, at, 5, 5, 1, 1, 0, nullptr, 0, at, 5, 5, 1, 1, 0));

  const struct {
    float xscale, angle;
    int px, py;
    bool hit;
  } cases[] = {
      {1, 0, 99, 97, true},    {1, 0, 100, 97, false},  // solid half on the left
      {-1, 0, 100, 97, true},  {-1, 0, 99, 97, false},  // mirrored through the lowered position
      {2, 0, 99, 97, true},    {2, 0, 100, 97, false},   {2, 0, 90, 97, true},    {2, 0, 89, 97, false},
      {1, 90, 100, 101, true}, {1, 90, 100, 100, false}, {1, 90, 100, 99, false},
  };
  auto half = ShapeSprite(MASK_PRECISE);
  auto dot = MakeSprite(1, 1, 0, 0, MASK_PRECISE);
  for (const auto& c : cases) {
    const BBox box1 = InstanceBox(c.xscale, 1);
    const BBox box2{c.px, c.py, c.px, c.py};
    EXPECT_EQ(half->PreciseCollision(0, box1, 100, 100, c.xscale, 1, c.angle, dot.get(), 0, box2, c.px, c.py, 1, 1, 0),
              c.hit)
        << "scale " << c.xscale << " angle " << c.angle << " at " << c.px << "," << c.py;
  }
}

TEST(SpriteMasks, SpritesWithoutMasksCollideByTheirBoxes) {
  CSprite sprite;
  sprite.width = 8;
  sprite.height = 8;
  sprite.numFrames = 1;
  const BBox box{0, 0, 7, 7};
  EXPECT_TRUE(sprite.PointCollision(0, box, 0, 0, 1, 1, 0, 3, 3));
  EXPECT_TRUE(sprite.RectangleCollision(0, box, 0, 0, 1, 1, 0, box));
  EXPECT_TRUE(sprite.EllipseCollision(0, box, 0, 0, 1, 1, 0, box));
  EXPECT_TRUE(sprite.LineCollision(0, box, 0, 0, 1, 1, 0, 0, 0, 7, 5));
  auto other = MakeSprite(8, 8, 0, 0, MASK_RECTANGLE);
  EXPECT_TRUE(sprite.PreciseCollision(0, box, 0, 0, 1, 1, 0, other.get(), 0, box, 0, 0, 1, 1, 0));
  // No frames: nothing to hit.
  CSprite empty;
  empty.masksReady = true;
  EXPECT_FALSE(empty.PointCollision(0, box, 0, 0, 1, 1, 0, 0, 0));
}

}  // namespace
