#include "packed_vertices.h"

#include <emmintrin.h>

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
  const __m128 units = _mm_mul_ps(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(uv))),
                                  _mm_set1_ps(kUnits));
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

uint32_t GR_PackedStride(const GraphicsDevice::Packed2DForm& form) {
  return form.oneColour ? uint32_t(sizeof(OneColour)) : uint32_t(sizeof(Packed));
}
