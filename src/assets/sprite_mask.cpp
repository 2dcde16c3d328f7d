// Collision masks of sprites: building them and the per-pixel tests that the
// instance collision code runs once bounding boxes have overlapped.
#include <algorithm>
#include <cmath>

#include "assets/sprite.h"

namespace {

constexpr float kPi = 3.1415927f;

// The mask byte at integer frame pixel (u, v); false outside the frame.
bool MaskByte(const CSprite& sprite, const CollisionMask* mask, int64_t u, int64_t v) {
  if (u < 0 || v < 0 || u >= sprite.width || v >= sprite.height || mask == nullptr) return false;
  const size_t at = size_t(v) * size_t(sprite.width) + size_t(u);
  return at < mask->bits.size() && mask->bits[at] == 1;
}

// Room pixel to frame pixel for the shape tests: position shifted by half a
// pixel, rotated by -angle, divided by the scales, rounded down.
struct ShapeMapping {
  ShapeMapping(const CSprite& sprite, int32_t x, int32_t y, float xscale, float yscale, float angle, bool rotate)
      : xs(float(x) - 0.5f),
        ys(float(y) - 0.5f),
        xscale(xscale),
        yscale(yscale),
        ox(float(sprite.xOrigin)),
        oy(float(sprite.yOrigin)) {
    if (rotate) {
      const float a = -angle * kPi / 180.0f;
      c = std::cos(a);
      s = std::sin(a);
    }
  }
  // False when the point falls outside the frame.
  bool Map(const CSprite& sprite, float px, float py, int64_t* u, int64_t* v) const {
    const float dx = px - xs, dy = py - ys;
    const float fu = (dx * c + dy * s) / xscale + ox;
    const float fv = (dy * c - dx * s) / yscale + oy;
    if (!(fu >= 0 && fu < float(sprite.width) && fv >= 0 && fv < float(sprite.height))) return false;
    *u = int64_t(fu);
    *v = int64_t(fv);
    return true;
  }
  float xs, ys, xscale, yscale, ox, oy;
  float c = 1, s = 0;
};

BBox Intersect(const BBox& a, const BBox& b) {
  return BBox{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

}  // namespace

// ===========================================================================
// Building and freeing
// ===========================================================================

const CollisionMask* CSprite::MaskForFrame(int32_t frame) const {
  if (masks.empty()) return nullptr;
  const int32_t n = int32_t(masks.size());
  int32_t i = frame % n;
  if (i < 0) i += n;
  return &masks[i];
}

void CSprite::UnpackMasks(int32_t) {
  if (masksReady || containerMaskCount == 0 || containerMaskData == nullptr) return;
  separateMasks = containerMaskCount == numFrames;
  const size_t rowBytes = (size_t(width) + 7) / 8;
  const size_t maskBytes = rowBytes * size_t(height);
  masks.assign(size_t(containerMaskCount), CollisionMask{});
  for (int32_t m = 0; m < containerMaskCount; ++m) {
    CollisionMask& mask = masks[m];
    mask.size = width * height;
    mask.bits.assign(size_t(width) * size_t(height), 0);
    const uint8_t* packed = containerMaskData + maskBytes * size_t(m);
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* row = packed + rowBytes * size_t(y);
      for (int32_t x = 0; x < width; ++x) {
        mask.bits[size_t(y) * size_t(width) + size_t(x)] = (row[x >> 3] >> (7 - (x & 7))) & 1;
      }
    }
  }
  masksReady = true;
}

void CSprite::FreeMasks() {
  if (!masksReady) return;
  masks.clear();
  masksReady = false;
}

void CSprite::BuildPreciseMasks() {
  FreeMasks();
  if (!precise || !transparent || numFrames <= 0 || kind != SPRITE_KIND_BITMAP) return;
  if (bitmaps.empty()) return;  // frames on the container's pages hold no pixels here
  masks.assign(size_t(numFrames), CollisionMask{});
  for (int32_t f = 0; f < numFrames; ++f) {
    CollisionMask& mask = masks[f];
    mask.size = width * height;
    mask.bits.assign(size_t(width) * size_t(height), 0);
    if (size_t(f) >= bitmaps.size()) continue;
    const CBitmap32& bitmap = bitmaps[f];
    for (int32_t y = 0; y < std::min(height, bitmap.height); ++y) {
      for (int32_t x = 0; x < std::min(width, bitmap.width); ++x) {
        mask.bits[size_t(y) * size_t(width) + size_t(x)] = (bitmap.At(x, y) >> 24) > 0 ? 1 : 0;
      }
    }
  }
  masksReady = true;
}

void CSprite::SetPrecise(bool value) {
  if (value == precise) return;
  precise = value;
  if (kind == SPRITE_KIND_BITMAP) BuildPreciseMasks();
}

void CSprite::BuildMask(const CollisionMask* previous, CollisionMask& target, const CBitmap32* bitmap, int32_t shape,
                        uint32_t tolerance) const {
  target.size = width * height;
  target.bits.assign(size_t(width) * size_t(height), 0);
  auto set = [&](int32_t x, int32_t y) { target.bits[size_t(y) * size_t(width) + size_t(x)] = 1; };
  if (shape == MASK_PRECISE) {
    if (bitmap != nullptr) {
      for (int32_t y = 0; y < std::min(height, bitmap->height); ++y) {
        for (int32_t x = 0; x < std::min(width, bitmap->width); ++x) {
          if ((bitmap->At(x, y) & 0xFF000000u) > tolerance) set(x, y);
        }
      }
    }
  } else {
    // Only pixels inside the frame are filled, whatever the box says.
    const int32_t left = std::max(bbox.left, 0), top = std::max(bbox.top, 0);
    const int32_t right = std::min(bbox.right, width - 1), bottom = std::min(bbox.bottom, height - 1);
    const int32_t cx = (bbox.left + bbox.right) / 2, cy = (bbox.top + bbox.bottom) / 2;
    const double rx = cx - bbox.left + 0.5, ry = cy - bbox.top + 0.5;
    for (int32_t y = top; y <= bottom; ++y) {
      for (int32_t x = left; x <= right; ++x) {
        bool solid = true;
        if (shape == MASK_ELLIPSE || shape == MASK_DIAMOND) {
          if (!(rx > 0 && ry > 0)) continue;
          const double nx = (x - cx) / rx, ny = (y - cy) / ry;
          solid = shape == MASK_ELLIPSE ? nx * nx + ny * ny < 1 : std::fabs(nx) + std::fabs(ny) < 1;
        }
        if (solid) set(x, y);
      }
    }
  }
  if (previous != nullptr) {
    const size_t n = std::min(previous->bits.size(), target.bits.size());
    for (size_t i = 0; i < n; ++i) {
      if (previous->bits[i]) target.bits[i] = 1;
    }
  }
}

void CSprite::SetCollisionMask(bool separate, int32_t mode, int32_t left, int32_t top, int32_t right, int32_t bottom,
                               int32_t shape, uint32_t tolerance) {
  if (kind == SPRITE_KIND_VECTOR) return;
  FreeMasks();
  if (bitmaps.empty()) return;  // frames on the container's pages: no pixels to build from
  const int32_t frames = std::max(numFrames, 0);

  switch (mode) {
    case 0: {
      BBox box{width, height, -1, -1};
      bool any = false;
      for (int32_t f = 0; f < frames && size_t(f) < bitmaps.size(); ++f) {
        const CBitmap32& bitmap = bitmaps[f];
        BBox opaque{bitmap.width, bitmap.height, -1, -1};
        bool frameOpaque = false;
        for (int32_t y = 0; y < bitmap.height; ++y) {
          for (int32_t x = 0; x < bitmap.width; ++x) {
            const uint32_t pixel = bitmap.At(x, y);
            if ((pixel & 0xFF000000u) > tolerance) {
              any = true;
              box = BBox{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
            }
            if ((pixel >> 24) != 0) {
              frameOpaque = true;
              opaque = BBox{std::min(opaque.left, x), std::min(opaque.top, y), std::max(opaque.right, x),
                            std::max(opaque.bottom, y)};
            }
          }
        }
        // Own page entries are trimmed to the frame's visible pixels.
        if (ownsPageEntries && size_t(f) < ownPageEntries.size()) {
          TexturePageEntry& e = ownPageEntries[f];
          if (frameOpaque) {
            e.sourceX = int16_t(e.sourceX + opaque.left);
            e.sourceY = int16_t(e.sourceY + opaque.top);
            e.targetX = int16_t(opaque.left);
            e.targetY = int16_t(opaque.top);
            e.sourceWidth = e.targetWidth = int16_t(opaque.right - opaque.left + 1);
            e.sourceHeight = e.targetHeight = int16_t(opaque.bottom - opaque.top + 1);
          } else {
            e.targetX = 0;
            e.targetY = 0;
            e.targetWidth = 1;
            e.targetHeight = 1;
          }
        }
      }
      bbox = any ? box : BBox{};
      break;
    }
    case 1: bbox = BBox{0, 0, width - 1, height - 1}; break;
    case 2:
      bbox = BBox{std::clamp(left, 0, std::max(width - 1, 0)), std::clamp(top, 0, std::max(height - 1, 0)),
                  std::clamp(right, 0, std::max(width - 1, 0)), std::clamp(bottom, 0, std::max(height - 1, 0))};
      break;
    default: break;
  }

  masks.assign(size_t(frames), CollisionMask{});
  for (int32_t f = 0; f < frames; ++f) {
    const CBitmap32* bitmap = size_t(f) < bitmaps.size() ? &bitmaps[f] : nullptr;
    const CollisionMask* previous = (!separate && f > 0) ? &masks[0] : nullptr;
    BuildMask(previous, masks[f], bitmap, shape, tolerance);
  }
  masksReady = true;
}

void CSprite::SetVectorMasks(const uint8_t* const* data, const int32_t* lengths, int32_t count) {
  FreeMasks();
  if (!precise || count <= 0) return;
  const size_t pixels = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
  masks.assign(size_t(count), CollisionMask{});
  for (int32_t m = 0; m < count; ++m) {
    CollisionMask& mask = masks[m];
    mask.size = int32_t(pixels);
    mask.bits.assign(pixels, 0);
    size_t at = 0;
    for (int32_t i = 0; i < lengths[m] && at < pixels; ++i) {
      const uint8_t b = data[m][i];
      const size_t run = std::min<size_t>((b & 0x7F) + 1, pixels - at);
      std::fill_n(mask.bits.begin() + ptrdiff_t(at), run, uint8_t(b >> 7));
      at += run;
    }
  }
  masksReady = true;
}

// ===========================================================================
// Tests
// ===========================================================================

bool CSprite::PreciseCollision(int32_t frame1, const BBox& box1, int32_t x1, int32_t y1, float xscale1, float yscale1,
                               float angle1, CSprite* sprite2, int32_t frame2, const BBox& box2, int32_t x2, int32_t y2,
                               float xscale2, float yscale2, float angle2) {
  if (sprite2 == nullptr || numFrames <= 0 || sprite2->numFrames <= 0) return false;
  UnpackMasks(frame1);
  sprite2->UnpackMasks(frame2);
  const CollisionMask* mask1 = MaskForFrame(frame1);
  const CollisionMask* mask2 = sprite2->MaskForFrame(frame2);
  if (xscale1 == 0 || yscale1 == 0 || xscale2 == 0 || yscale2 == 0) return false;  // no extent
  const float rx1 = float(1.0 / double(xscale1)), ry1 = float(1.0 / double(yscale1));
  const float rx2 = float(1.0 / double(xscale2)), ry2 = float(1.0 / double(yscale2));
  const BBox region = Intersect(box1, box2);
  const bool noAngle = angle1 == 0 && angle2 == 0;
  const bool unit = noAngle && xscale1 == 1 && yscale1 == 1 && xscale2 == 1 && yscale2 == 1;
  if (!unit) {
    // Mirrored frames line up with their drawn image one pixel over.
    if (xscale1 < 0) --x1;
    if (yscale1 < 0) --y1;
    if (xscale2 < 0) --x2;
    if (yscale2 < 0) --y2;
  }
  const float a1 = -angle1 * kPi / 180.0f, a2 = -angle2 * kPi / 180.0f;
  const float c1 = std::cos(a1), s1 = std::sin(a1), c2 = std::cos(a2), s2 = std::sin(a2);

  // A frame point hits when inside the frame and solid (or the masks are not ready).
  auto hits = [](const CSprite& sprite, const CollisionMask* mask, float u, float v) {
    if (!(u >= 0 && u < float(sprite.width) && v >= 0 && v < float(sprite.height))) return false;
    if (!sprite.masksReady) return true;
    return MaskByte(sprite, mask, int64_t(u), int64_t(v));
  };
  for (int64_t x = region.left; x <= region.right; ++x) {
    for (int64_t y = region.top; y <= region.bottom; ++y) {
      float u1, v1, u2, v2;
      if (unit) {
        u1 = float(x - x1 + xOrigin);
        v1 = float(y - y1 + yOrigin);
        u2 = float(x - x2 + sprite2->xOrigin);
        v2 = float(y - y2 + sprite2->yOrigin);
      } else if (noAngle) {
        u1 = std::trunc(float(x - x1) * rx1 + float(xOrigin));
        v1 = std::trunc(float(y - y1) * ry1 + float(yOrigin));
        u2 = std::trunc(float(x - x2) * rx2 + float(sprite2->xOrigin));
        v2 = std::trunc(float(y - y2) * ry2 + float(sprite2->yOrigin));
      } else {
        const float dx1 = float(x - x1), dy1 = float(y - y1);
        const float dx2 = float(x - x2), dy2 = float(y - y2);
        u1 = (dx1 * c1 + dy1 * s1) * rx1 + float(xOrigin);
        v1 = (dy1 * c1 - dx1 * s1) * ry1 + float(yOrigin);
        u2 = (dx2 * c2 + dy2 * s2) * rx2 + float(sprite2->xOrigin);
        v2 = (dy2 * c2 - dx2 * s2) * ry2 + float(sprite2->yOrigin);
      }
      if (hits(*this, mask1, u1, v1) && hits(*sprite2, mask2, u2, v2)) return true;
    }
  }
  return false;
}

// The shape tests start alike: masks not ready means the boxes decided; no
// frames (or a zero scale) means nothing to hit.
#define SHAPE_TEST_PROLOGUE(frame)                                \
  UnpackMasks(frame);                                             \
  if (!masksReady) return true;                                   \
  if (numFrames <= 0 || xscale == 0 || yscale == 0) return false; \
  const CollisionMask* mask = MaskForFrame(frame)

bool CSprite::PointCollision(int32_t frame, const BBox&, int32_t x, int32_t y, float xscale, float yscale, float angle,
                             int32_t px, int32_t py) {
  SHAPE_TEST_PROLOGUE(frame);
  const ShapeMapping mapping(*this, x, y, xscale, yscale, angle, std::fabs(angle) >= 0.0001f);
  int64_t u, v;
  return mapping.Map(*this, float(px), float(py), &u, &v) && MaskByte(*this, mask, u, v);
}

bool CSprite::RectangleCollision(int32_t frame, const BBox& box, int32_t x, int32_t y, float xscale, float yscale,
                                 float angle, const BBox& rect) {
  SHAPE_TEST_PROLOGUE(frame);
  const BBox region = Intersect(box, rect);
  if (xscale == 1 && yscale == 1 && std::fabs(angle) < 0.0001f) {
    const float xs = float(x) - 0.5f, ys = float(y) - 0.5f;
    for (int64_t px = region.left; px <= region.right; ++px) {
      for (int64_t py = region.top; py <= region.bottom; ++py) {
        const float fu = float(px) - xs + float(xOrigin), fv = float(py) - ys + float(yOrigin);
        // Rounded toward zero: anything above -1 lands on column or row 0.
        if (!(fu > -1 && fu < float(width) && fv > -1 && fv < float(height))) continue;
        if (MaskByte(*this, mask, int64_t(fu), int64_t(fv))) return true;
      }
    }
    return false;
  }
  const ShapeMapping mapping(*this, x, y, xscale, yscale, angle, true);
  for (int64_t px = region.left; px <= region.right; ++px) {
    for (int64_t py = region.top; py <= region.bottom; ++py) {
      int64_t u, v;
      if (mapping.Map(*this, float(px), float(py), &u, &v) && MaskByte(*this, mask, u, v)) return true;
    }
  }
  return false;
}

bool CSprite::EllipseCollision(int32_t frame, const BBox& box, int32_t x, int32_t y, float xscale, float yscale,
                               float angle, const BBox& rect) {
  SHAPE_TEST_PROLOGUE(frame);
  const int32_t cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
  const int32_t rx = (rect.right - rect.left) / 2, ry = (rect.bottom - rect.top) / 2;
  // A zero radius leaves the ellipse its centre line on that axis.
  auto term = [](int64_t d, int32_t r) -> float {
    if (r == 0) return d == 0 ? 0.0f : HUGE_VALF;
    const float n = float(d) / float(r);
    return n * n;
  };
  const BBox region = Intersect(box, rect);
  const bool plain = xscale == 1 && yscale == 1 && std::fabs(angle) < 0.0001f;
  const ShapeMapping mapping(*this, x, y, xscale, yscale, angle, true);
  for (int64_t px = region.left; px <= region.right; ++px) {
    for (int64_t py = region.top; py <= region.bottom; ++py) {
      const float sum = term(px - cx, rx) + term(py - cy, ry);
      if (plain) {
        if (!(std::round(sum) <= 1.0f)) continue;
        if (MaskByte(*this, mask, px - x + xOrigin, py - y + yOrigin)) return true;
      } else {
        if (!(sum <= 1.0f)) continue;
        int64_t u, v;
        if (mapping.Map(*this, float(px), float(py), &u, &v) && MaskByte(*this, mask, u, v)) return true;
      }
    }
  }
  return false;
}

bool CSprite::LineCollision(int32_t frame, const BBox& box, int32_t x, int32_t y, float xscale, float yscale,
                            float angle, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x1 == x2 || y1 == y2) {
    return RectangleCollision(frame, box, x, y, xscale, yscale, angle,
                              BBox{x1, std::min(y1, y2), x2, std::max(y1, y2)});
  }
  SHAPE_TEST_PROLOGUE(frame);
  const ShapeMapping mapping(*this, x, y, xscale, yscale, angle, true);
  int64_t u, v;
  if (std::abs(int64_t(x2) - x1) < std::abs(int64_t(y2) - y1)) {
    if (y1 > y2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const float slope = float(x2 - x1) / float(y2 - y1);
    for (int64_t py = std::max(box.top, y1); py <= std::min(box.bottom, y2); ++py) {
      const float px = float(py - y1) * slope + float(x1);
      if (mapping.Map(*this, px, float(py), &u, &v) && MaskByte(*this, mask, u, v)) return true;
    }
  } else {
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const float slope = float(y2 - y1) / float(x2 - x1);
    for (int64_t px = std::max(box.left, x1); px <= std::min(box.right, x2); ++px) {
      const float py = float(px - x1) * slope + float(y1);
      if (mapping.Map(*this, float(px), py, &u, &v) && MaskByte(*this, mask, u, v)) return true;
    }
  }
  return false;
}
