#include "packed_vertices.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "graphics/pipeline.h"

namespace {

using Packed = GraphicsDevice::Packed2DVertex;
using OneColour = GraphicsDevice::Packed2DOneColourVertex;
static_assert(sizeof(Packed) == 16 && sizeof(OneColour) == 12 && sizeof(GR_VertexTextured) == 24);
static_assert(offsetof(Packed, v) == offsetof(Packed, u) + 2 && offsetof(OneColour, v) == offsetof(OneColour, u) + 2);

constexpr float kUnits = 32768.0f;  // 1/32768ths

// Both texture coordinates of a vertex (`uv` points at u, v follows) in
// 1/32768ths, u in the low half of `*word` and v in the high; false unless
// the packed form holds both exactly (a NaN never does). The pair goes
// through one vector check: one conversion round trip and one branch a
// vertex, where a check of each took two of each in a row.
inline bool UnitsOfBoth(const unsigned char* uv, uint32_t* word) {
  // Exact: the scale is a power of two.
  const __m128 units =
      _mm_mul_ps(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(uv))), _mm_set1_ps(kUnits));
  const __m128i whole = _mm_cvttps_epi32(units);
  const __m128 inRange = _mm_and_ps(_mm_cmpge_ps(units, _mm_setzero_ps()), _mm_cmple_ps(units, _mm_set1_ps(65535.0f)));
  const __m128 exact = _mm_and_ps(inRange, _mm_cmpeq_ps(_mm_cvtepi32_ps(whole), units));
  if ((_mm_movemask_ps(exact) & 3) != 3) return false;
  // Each lane's low 16 bits, u's then v's, into one word.
  *word = uint32_t(_mm_cvtsi128_si32(_mm_shufflelo_epi16(whole, _MM_SHUFFLE(3, 2, 2, 0))));
  return true;
}

inline uint32_t Bits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

template <typename T>
T Load(const unsigned char* bytes, int32_t i) {
  T v;
  std::memcpy(&v, bytes + size_t(i) * sizeof v, sizeof v);
  return v;
}

template <typename T>
void Store(unsigned char* bytes, int32_t i, const T& v) {
  std::memcpy(bytes + size_t(i) * sizeof v, &v, sizeof v);
}

// The first `count` vertices, packed in one colour, in the form with a colour
// each. Backwards: each lands at or after where it was.
void Widen(unsigned char* bytes, int32_t count, uint32_t colour) {
  for (int32_t i = count - 1; i >= 0; --i) {
    const auto p = Load<OneColour>(bytes, i);
    Store(bytes, i, Packed{p.x, p.y, colour, p.u, p.v});
  }
}

// The first `count` vertices back as they were written: every value packed
// was exact. Backwards, as Widen.
void Restore(unsigned char* bytes, int32_t count, bool oneColour, uint32_t colour, float z) {
  for (int32_t i = count - 1; i >= 0; --i) {
    Packed p;
    if (oneColour) {
      const auto q = Load<OneColour>(bytes, i);
      p = Packed{q.x, q.y, colour, q.u, q.v};
    } else {
      p = Load<Packed>(bytes, i);
    }
    Store(bytes, i, GR_VertexTextured{p.x, p.y, z, p.colour, float(p.u) / kUnits, float(p.v) / kUnits});
  }
}

}  // namespace

// One pass, forward and in place: vertex i's packed bytes end before vertex
// i + 1's 24 begin. The draw starts in one colour and widens at its first
// other colour; a vertex that does not pack undoes what was packed.
bool GR_PackTextured2D(void* vertices, int32_t count, GraphicsDevice::Packed2DForm* form) {
  if (count <= 0) return false;
  auto* bytes = static_cast<unsigned char*>(vertices);
  const auto first = Load<GR_VertexTextured>(bytes, 0);
  // Bit for bit: -0 and 0 draw alike but a NaN never equals itself.
  const uint32_t z = Bits(first.z);
  bool oneColour = true;
  // Quads of one image repeat their corners' coordinates: each corner's last
  // pair and its packed word, checked bit for bit before converting again
  // (a NaN's bits never seed it). (0, 0) packs to 0.
  uint64_t cornerPairs[4] = {0, 0, 0, 0};
  uint32_t cornerWords[4] = {0, 0, 0, 0};
  for (int32_t i = 0; i < count; ++i) {
    const auto v = Load<GR_VertexTextured>(bytes, i);
    const unsigned char* uvAt = bytes + size_t(i) * sizeof v + offsetof(GR_VertexTextured, u);
    uint64_t pair;
    std::memcpy(&pair, uvAt, sizeof pair);
    uint32_t uv = cornerWords[i & 3];
    const bool repeated = pair == cornerPairs[i & 3];
    if (Bits(v.z) != z || (!repeated && !UnitsOfBoth(uvAt, &uv))) {
      Restore(bytes, i, oneColour, first.colour, first.z);
      return false;
    }
    cornerPairs[i & 3] = pair;
    cornerWords[i & 3] = uv;
    if (oneColour && v.colour != first.colour) {
      Widen(bytes, i, first.colour);
      oneColour = false;
    }
    // Written field by field, u and v as one word: a vertex built whole on
    // the stack reads its two halves back as one, which stalls the store.
    unsigned char* at = bytes + size_t(i) * (oneColour ? sizeof(OneColour) : sizeof(Packed));
    std::memcpy(at, &v.x, sizeof v.x);
    std::memcpy(at + 4, &v.y, sizeof v.y);
    if (!oneColour) std::memcpy(at + 8, &v.colour, sizeof v.colour);
    std::memcpy(at + (oneColour ? offsetof(OneColour, u) : offsetof(Packed, u)), &uv, sizeof uv);
  }
  *form = GraphicsDevice::Packed2DForm{first.z, oneColour, oneColour ? first.colour : 0};
  return true;
}

namespace {

using Rect = GraphicsDevice::Packed2DRect;
using OneColourRect = GraphicsDevice::Packed2DOneColourRect;
static_assert(sizeof(Rect) == 28 && sizeof(OneColourRect) == 24);
static_assert(offsetof(Rect, top) == offsetof(Rect, left) + 4 && offsetof(Rect, bottom) == offsetof(Rect, right) + 4 &&
              offsetof(Rect, v0) == offsetof(Rect, u0) + 2 && offsetof(Rect, v1) == offsetof(Rect, u1) + 2 &&
              offsetof(Rect, u1) == offsetof(OneColourRect, u1) && offsetof(Rect, colour) == sizeof(OneColourRect));

// The first `count` records, in one colour, in the form with a colour each.
// Backwards: each lands at or after where it was.
void WidenRects(unsigned char* bytes, int32_t count, uint32_t colour) {
  for (int32_t i = count - 1; i >= 0; --i) {
    // The same fields first (above), moved in whole words, each read before
    // any is stored: a record built in other widths and read back stalls the
    // processor at every record.
    const unsigned char* from = bytes + size_t(i) * sizeof(OneColourRect);
    unsigned char* to = bytes + size_t(i) * sizeof(Rect);
    uint64_t words[3];
    std::memcpy(words, from, sizeof words);
    std::memcpy(to, words, sizeof words);
    std::memcpy(to + offsetof(Rect, colour), &colour, sizeof colour);
  }
}

// The first `count` records back as the quads they were: every value packed
// was exact. Backwards: quad i's 96 bytes start at or after record i's.
void RestoreQuads(unsigned char* bytes, int32_t count, bool oneColour, uint32_t colour, float z) {
  for (int32_t i = count - 1; i >= 0; --i) {
    Rect r;
    if (oneColour) {
      const auto q = Load<OneColourRect>(bytes, i);
      r = Rect{q.left, q.top, q.right, q.bottom, q.u0, q.v0, q.u1, q.v1, colour};
    } else {
      r = Load<Rect>(bytes, i);
    }
    const float u0 = float(r.u0) / kUnits, v0 = float(r.v0) / kUnits, u1 = float(r.u1) / kUnits,
                v1 = float(r.v1) / kUnits;
    const GR_VertexTextured quad[4] = {{r.left, r.top, z, r.colour, u0, v0},
                                       {r.right, r.top, z, r.colour, u1, v0},
                                       {r.right, r.bottom, z, r.colour, u1, v1},
                                       {r.left, r.bottom, z, r.colour, u0, v1}};
    std::memcpy(bytes + size_t(i) * sizeof quad, quad, sizeof quad);
  }
}

// The longest side a record may have, in texels: devices draw records of up
// to this many pixels a side in one piece.
constexpr float kLongestSide = 252;
constexpr float kSizeSlack = 1.0f / 256;

// Whether a rectangle's sides, wide x high units, show texelsWide x
// texelsHigh texels one to a unit: within the rasteriser's 1/256 pixel (a
// corner at a fractional place plus a whole size rounds to the float grid
// there), and within the longest side. False for a NaN or infinite side.
bool SidesFit(float wide, float high, float texelsWide, float texelsHigh) {
  return std::fabs(wide - texelsWide) <= kSizeSlack && std::fabs(high - texelsHigh) <= kSizeSlack &&
         wide <= kLongestSide && high <= kLongestSide;
}

// The texture side of the last quad: its two corners' coordinates, bit for
// bit, what they pack to and the size they show in texels. Quads of one
// image repeat them, so most quads skip the conversions.
struct TextureCorners {
  bool known = false;
  uint64_t topLeft = 0, bottomRight = 0;
  uint32_t topLeftWord = 0, bottomRightWord = 0;
  float wide = 0, high = 0;
};

// Whether quad `q` (top-left, top-right, bottom-right, bottom-left) is, bit
// for bit, the axis-aligned box its top-left and bottom-right corners span, in
// one z and one colour: as the drawers write a box. One vector check: corners
// that share a side compare their x, y, z and colour words and their texture
// pairs lane by lane, the lanes a side may differ in set aside.
inline bool WrittenAsBox(const GR_VertexTextured* q) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(q);
  auto words = [bytes](int corner) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + corner * sizeof(GR_VertexTextured)));
  };
  auto pair = [bytes](int corner) {
    return _mm_loadl_epi64(
        reinterpret_cast<const __m128i*>(bytes + corner * sizeof(GR_VertexTextured) + offsetof(GR_VertexTextured, u)));
  };
  const __m128i tl = words(0), tr = words(1), br = words(2), bl = words(3);
  // Lanes x, y, z, colour: the left and right sides share x, the top and
  // bottom y, every corner z and colour.
  const __m128i anyX = _mm_set_epi32(0, 0, 0, -1), anyY = _mm_set_epi32(0, 0, -1, 0);
  const __m128i sides = _mm_and_si128(_mm_cmpeq_epi32(tl, bl), _mm_cmpeq_epi32(tr, br));
  const __m128i edges = _mm_and_si128(_mm_cmpeq_epi32(tl, tr), _mm_cmpeq_epi32(br, bl));
  // Lanes (u, v) of two corners side by side: the left and right sides share
  // u, the top and bottom v.
  const __m128i uTL = pair(0), uTR = pair(1), uBR = pair(2), uBL = pair(3);
  const __m128i uSides = _mm_cmpeq_epi32(_mm_unpacklo_epi64(uTL, uTR), _mm_unpacklo_epi64(uBL, uBR));  // lanes 0 and 2
  const __m128i vEdges = _mm_cmpeq_epi32(_mm_unpacklo_epi64(uTL, uBL), _mm_unpacklo_epi64(uTR, uBR));  // lanes 1 and 3
  const __m128i anyV = _mm_set_epi32(-1, 0, -1, 0), anyU = _mm_set_epi32(0, -1, 0, -1);
  const __m128i all = _mm_and_si128(_mm_and_si128(_mm_or_si128(sides, anyY), _mm_or_si128(edges, anyX)),
                                    _mm_and_si128(_mm_or_si128(uSides, anyV), _mm_or_si128(vEdges, anyU)));
  return _mm_movemask_epi8(all) == 0xFFFF;
}

// The same by value, for a box written otherwise (-0 beside 0): equal
// coordinates, and one z and one colour bit for bit.
bool BoxByValue(const GR_VertexTextured* q) {
  if (q[0].y != q[1].y || q[2].y != q[3].y || q[0].x != q[3].x || q[1].x != q[2].x || q[0].u != q[3].u ||
      q[1].u != q[2].u || q[0].v != q[1].v || q[2].v != q[3].v)
    return false;
  for (int k = 1; k < 4; ++k)
    if (Bits(q[k].z) != Bits(q[0].z) || q[k].colour != q[0].colour) return false;
  return true;
}

// Whether quad `q` of a quad list (top-left, top-right, bottom-right,
// bottom-left) goes as a record, and its sides; false where it is not
// an axis-aligned rectangle in one colour and one z with axis-aligned texture
// coordinates that pack exactly, one texel to a unit each way (a sprite
// drawn at its own size: what a device draws in its cheaper way lands on the
// very texels the two triangles would).
// A mirrored one (in its corners or its texture) stays a quad: where a pixel
// centre meets a texel edge, its triangles settle the tie on the side other
// than a point's exact coordinate does (a texel row or column over).
bool PacksAsRect(const GR_VertexTextured* q, uint32_t z, float texelsWide, float texelsHigh, TextureCorners* t,
                 float* wideOut, float* highOut) {
  // Bits alike are values alike but for NaN, which the order below refuses.
  if (!WrittenAsBox(q) && !BoxByValue(q)) return false;
  if (!(q[0].x <= q[2].x && q[0].y <= q[2].y && q[0].u <= q[2].u && q[0].v <= q[2].v)) return false;
  // Bit for bit, as the vertices' z: a NaN never matches.
  if (Bits(q[0].z) != z) return false;
  uint64_t topLeft, bottomRight;
  std::memcpy(&topLeft, &q[0].u, sizeof topLeft);
  std::memcpy(&bottomRight, &q[2].u, sizeof bottomRight);
  if (!t->known || topLeft != t->topLeft || bottomRight != t->bottomRight) {
    if (!UnitsOfBoth(reinterpret_cast<const unsigned char*>(&q[0].u), &t->topLeftWord) ||
        !UnitsOfBoth(reinterpret_cast<const unsigned char*>(&q[2].u), &t->bottomRightWord))
      return false;  // the pack stops here
    t->known = true;
    t->topLeft = topLeft, t->bottomRight = bottomRight;
    t->wide = (q[2].u - q[0].u) * texelsWide;
    t->high = (q[2].v - q[0].v) * texelsHigh;
  }
  const float wide = std::fabs(q[2].x - q[0].x), high = std::fabs(q[2].y - q[0].y);
  *wideOut = wide, *highOut = high;
  return SidesFit(wide, high, t->wide, t->high);
}

// Whether a place lies exactly half a unit past a whole one: only there
// does a pixel centre meet a column edge (a near miss, a float's step off,
// the triangles' rounding settles as the exact coordinate does but for the
// rarest cases, as in framebuffers of ours).
bool OnHalfUnit(float at) {
  const float twice = at * 2;  // exact: an odd whole number then
  if (!(std::fabs(twice) < 2147483648.0f)) return false;
  const auto whole = int32_t(twice);
  return float(whole) == twice && (whole & 1) != 0;
}

// What a draw of rectangles tells the device of them, gathered one
// rectangle (wide x high units at x `left`, its texels from column u0 in
// 1/32768ths) at a time.
class RectsSummary {
 public:
  explicit RectsSummary(int32_t texelsWide) : unitsToTexels_(float(texelsWide) / kUnits) {}
  void Add(float wide, float high, float left, float u0) {
    const float longer = std::max(wide, high);
    largest_ = std::max(largest_, longer);
    area_ += wide * high;
    squares_ += (longer + 2) * (longer + 2);
    halfUnitColumns_ = halfUnitColumns_ || OnHalfUnit(left - u0 * unitsToTexels_);
  }
  GraphicsDevice::Packed2DForm Form(float z, bool oneColour, uint32_t colour) const {
    return GraphicsDevice::Packed2DForm{z, oneColour, colour, true, largest_, halfUnitColumns_, area_, squares_};
  }

 private:
  float unitsToTexels_;
  float largest_ = 0, area_ = 0, squares_ = 0;
  bool halfUnitColumns_ = false;
};

}  // namespace

// One pass, forward and in place: record i ends before quad i + 1 begins.
bool GR_PackRects2D(void* vertices, int32_t count, int32_t texelsWide, int32_t texelsHigh,
                    GraphicsDevice::Packed2DForm* form) {
  if (count <= 0 || count % 4 != 0) return false;
  auto* bytes = static_cast<unsigned char*>(vertices);
  const auto first = Load<GR_VertexTextured>(bytes, 0);
  const uint32_t z = Bits(first.z);
  bool oneColour = true;
  RectsSummary summary(texelsWide);
  TextureCorners corners;
  const int32_t quads = count / 4;
  for (int32_t i = 0; i < quads; ++i) {
    // Read in place, as the batch wrote them: nothing is stored over quad i
    // before the record is made.
    const auto* q = reinterpret_cast<const GR_VertexTextured*>(bytes + size_t(i) * 4 * sizeof(GR_VertexTextured));
    float wide, high;
    if (!PacksAsRect(q, z, float(texelsWide), float(texelsHigh), &corners, &wide, &high)) {
      RestoreQuads(bytes, i, oneColour, first.colour, first.z);
      return false;
    }
    // u0 is the low half of the top-left word (the record's u0, v0).
    summary.Add(wide, high, q[0].x, float(corners.topLeftWord & 0xFFFF));
    const uint32_t colour = q[0].colour;
    if (oneColour && colour != first.colour) {
      WidenRects(bytes, i, first.colour);
      oneColour = false;
    }
    // Straight from the corners, as the record lays them out: (left, top) is
    // the top-left corner's (x, y), (right, bottom) the bottom-right's, and
    // (u0, v0) and (u1, v1) their packed words. Quad i is read before record
    // i lands over any of it (only the first record overlaps its quad).
    unsigned char* at = bytes + size_t(i) * (oneColour ? sizeof(OneColourRect) : sizeof(Rect));
    uint64_t topLeft, bottomRight;
    std::memcpy(&topLeft, &q[0].x, sizeof topLeft);
    std::memcpy(&bottomRight, &q[2].x, sizeof bottomRight);
    std::memcpy(at + offsetof(Rect, left), &topLeft, sizeof topLeft);
    std::memcpy(at + offsetof(Rect, right), &bottomRight, sizeof bottomRight);
    std::memcpy(at + offsetof(Rect, u0), &corners.topLeftWord, sizeof corners.topLeftWord);
    std::memcpy(at + offsetof(Rect, u1), &corners.bottomRightWord, sizeof corners.bottomRightWord);
    if (!oneColour) std::memcpy(at + offsetof(Rect, colour), &colour, sizeof colour);
  }
  *form = summary.Form(first.z, oneColour, oneColour ? first.colour : 0);
  return true;
}

uint32_t GR_PackedStride(const GraphicsDevice::Packed2DForm& form) {
  if (form.rects) return form.oneColour ? uint32_t(sizeof(OneColourRect)) : uint32_t(sizeof(Rect));
  return form.oneColour ? uint32_t(sizeof(OneColour)) : uint32_t(sizeof(Packed));
}

bool GR_PackTexturePair(float u, float v, uint32_t* word) {
  const float pair[2] = {u, v};
  return UnitsOfBoth(reinterpret_cast<const unsigned char*>(pair), word);
}

// Records of one image repeat their texture coordinates: those, and the
// texels they show, are looked at again only when they change. Each field
// is read where it lies: a record read whole and then in parts would stall
// on every record.
bool GR_SummariseRects2D(const void* records, int32_t count, int32_t texelsWide, int32_t texelsHigh, float z,
                         uint32_t colour, GraphicsDevice::Packed2DForm* form) {
  const auto* bytes = static_cast<const unsigned char*>(records);
  RectsSummary summary(texelsWide);
  uint64_t lastCorners = 0;
  float wideTexels = 0, highTexels = 0, u0 = 0;
  for (int32_t i = 0; i < count; ++i) {
    const unsigned char* at = bytes + size_t(i) * sizeof(OneColourRect);
    float box[4];  // left, top, right, bottom
    uint64_t corners;
    std::memcpy(box, at + offsetof(OneColourRect, left), sizeof box);
    std::memcpy(&corners, at + offsetof(OneColourRect, u0), sizeof corners);
    const float left = box[0], top = box[1], right = box[2], bottom = box[3];
    if (i == 0 || corners != lastCorners) {
      OneColourRect r;
      std::memcpy(&r.u0, &corners, sizeof corners);
      if (r.u0 > r.u1 || r.v0 > r.v1) return false;
      // As GR_PackRects2D finds them from the quad's coordinates.
      wideTexels = (float(r.u1) / kUnits - float(r.u0) / kUnits) * float(texelsWide);
      highTexels = (float(r.v1) / kUnits - float(r.v0) / kUnits) * float(texelsHigh);
      u0 = float(r.u0);
      lastCorners = corners;
    }
    const float wide = right - left, high = bottom - top;
    if (!(left <= right && top <= bottom) || !SidesFit(wide, high, wideTexels, highTexels)) return false;
    summary.Add(wide, high, left, u0);
  }
  *form = summary.Form(z, true, colour);
  return true;
}

void GR_UnpackRects2D(void* records, int32_t count, uint32_t colour, float z) {
  RestoreQuads(static_cast<unsigned char*>(records), count, true, colour, z);
}
