#include "stdlib/random.h"

#include <array>

namespace {

constexpr uint32_t kMaskStandard = 0xDA442D24u;
constexpr uint32_t kMaskOld = 0xDA442D20u;

struct RandomState {
  std::array<uint32_t, 16> state{};
  int32_t index = 0;
  int32_t seed = 0;
  uint32_t mask = kMaskStandard;
};

constexpr RandomState Seeded(int32_t seed, uint32_t mask) {
  RandomState r;
  r.seed = seed;
  r.mask = mask;
  int32_t x = seed;
  for (uint32_t& word : r.state) {
    // x * 214013 + 2531011 with 32-bit wrap-around, then an arithmetic shift.
    const int32_t next = int32_t(uint32_t(x) * 214013u + 2531011u);
    x = (next >> 16) & 0x7FFFFFFF;
    word = uint32_t(x);
  }
  r.index = 0;
  return r;
}

// Seeded with 0 before anything runs: constant initialisation, so no other
// static initialiser can draw from an unseeded generator.
constinit RandomState g_random = Seeded(0, kMaskStandard);

}  // namespace

void Random_Seed(int32_t seed) { g_random = Seeded(seed, g_random.mask); }

int32_t Random_GetSeed() { return g_random.seed; }

void Random_SetOldVersion(bool old) { g_random.mask = old ? kMaskOld : kMaskStandard; }

uint32_t Random_Next() {
  auto& s = g_random.state;
  uint32_t index = uint32_t(g_random.index);
  uint32_t a = s[index];
  uint32_t c = s[(index + 13) & 15];
  const uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
  c = s[(index + 9) & 15];
  c ^= c >> 11;
  a = s[index] = b ^ c;
  const uint32_t d = a ^ ((a << 5) & g_random.mask);
  index = (index + 15) & 15;
  a = s[index];
  s[index] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
  g_random.index = int32_t(index);
  return s[index];
}

double Random_Real(double x) {
  const double r = double(Random_Next()) * (1.0 / 4294967296.0);
  return x == 1.0 ? r : r * x;
}

uint32_t Random_Int(int32_t n) {
  const uint32_t draw = Random_Next();
  const uint32_t modulus = n < 0 ? 0u - uint32_t(n) : uint32_t(n);
  return modulus == 0 ? 0 : draw % modulus;
}
