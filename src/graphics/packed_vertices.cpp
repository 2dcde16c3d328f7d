#include "packed_vertices.h"

#include <cstring>

#include "graphics/batch.h"
#include "graphics/device.h"

namespace {

using Packed = GraphicsDevice::Packed2DVertex;
static_assert(sizeof(Packed) == 16);

constexpr float kUnits = 32768.0f;  // 1/32768ths

bool Exact(float coordinate) {
  const float units = coordinate * kUnits;  // exact: a power of two
  return units >= 0.0f && units <= 65535.0f && float(uint16_t(units)) == units;
}

}  // namespace

bool GR_PackTextured2D(void* vertices, int32_t count, float* z) {
  if (count <= 0) return false;
  auto* from = static_cast<const GR_VertexTextured*>(vertices);
  const float first = from[0].z;
  for (int32_t i = 0; i < count; ++i) {
    const GR_VertexTextured& v = from[i];
    // Bit for bit: -0 and 0 draw alike but a NaN never equals itself.
    if (std::memcmp(&v.z, &first, sizeof first) != 0 || !Exact(v.u) || !Exact(v.v)) return false;
  }
  // Forward in place: vertex i's 16 bytes end before vertex i + 1's 24 begin.
  auto* bytes = static_cast<unsigned char*>(vertices);
  for (int32_t i = 0; i < count; ++i) {
    GR_VertexTextured v;
    std::memcpy(&v, bytes + size_t(i) * sizeof v, sizeof v);
    const Packed p{v.x, v.y, v.colour, uint16_t(v.u * kUnits), uint16_t(v.v * kUnits)};
    std::memcpy(bytes + size_t(i) * sizeof p, &p, sizeof p);
  }
  *z = first;
  return true;
}
