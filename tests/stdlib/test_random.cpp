// Random builtins with a fixed seed, against a WELL512a generator written
// independently in Python.
#include <cmath>
#include <set>

#include "stdlib/random.h"
#include "stdlib_test_util.h"

namespace {

constexpr const char* kWell512 = R"(
M32 = 0xFFFFFFFF
class Well:
    def __init__(self, seed, mask=0xDA442D24):
        self.s = []
        x = seed & M32
        for _ in range(16):
            x = (x * 214013 + 2531011) & M32
            x = ((x - (1 << 32) if x & 0x80000000 else x) >> 16) & 0x7FFFFFFF
            self.s.append(x)
        self.i = 0
        self.mask = mask
    def next(self):
        s, i = self.s, self.i
        a = s[i]; c = s[(i + 13) & 15]
        b = (a ^ c ^ (a << 16) ^ (c << 15)) & M32
        c = s[(i + 9) & 15]; c ^= c >> 11
        a = s[i] = (b ^ c) & M32
        d = (a ^ ((a << 5) & self.mask)) & M32
        i = (i + 15) & 15
        a = s[i]
        s[i] = (a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28)) & M32
        self.i = i
        return s[i]
    def real(self): return self.next() / 2.0**32
    def mod63(self, n):
        lo = self.next(); hi = self.next() & 0x7FFFFFFF
        v = (hi << 32) | lo
        return (v % abs(n)) * (-1 if n < 0 else 1)
)";

TEST(Random, FixedSeedSequencesMatchAnIndependentGenerator) {
  const std::vector<double> expected = PythonNumbers(std::string(kWell512) + R"(
w = Well(12345)
for _ in range(5): print(repr(w.real() * 10))                 # random(10)
for _ in range(5): print(repr(3 + w.real() * (8 - 3)))        # random_range(8, 3)
for _ in range(5): print(w.mod63(100 + 1))                    # irandom(100)
for _ in range(5): print(w.mod63(-7 - 1))                     # irandom(-7)
for _ in range(5): print(-4 + w.mod63(9 - (-4) + 1))          # irandom_range(9, -4)
for _ in range(5): print(w.next() % 4)                        # choose of four
w = Well(0xFFFFFFF0, 0xDA442D20)
for _ in range(3): print(w.next())                            # old mask, large seed
)");
  ASSERT_EQ(expected.size(), 33u);
  Call("random_use_old_version", {R(0)});
  Call("random_set_seed", {R(12345)});
  EXPECT_EQ(Call("random_get_seed").Real(), 12345.0);
  size_t k = 0;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Call("random", {R(10)}).Real(), expected[k++]);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Call("random_range", {R(8), R(3)}).Real(), expected[k++]);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Call("irandom", {R(100)}).Real(), expected[k++]);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Call("irandom", {R(-7)}).Real(), expected[k++]);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Call("irandom_range", {R(9), R(-4)}).Real(), expected[k++]);
  const char* names[] = {"a", "b", "c", "d"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Call("choose", {S("a"), S("b"), S("c"), S("d")}).Text(), names[int(expected[k++])]);
  }

  Call("random_use_old_version", {R(1)});
  Call("random_set_seed", {R(4294967280.0)});
  EXPECT_EQ(Call("random_get_seed").Real(), 4294967280.0);  // kept unsigned
  for (int i = 0; i < 3; ++i) EXPECT_EQ(double(Random_Next()), expected[k++]);
  Call("random_use_old_version", {R(0)});
}

TEST(Random, RangesHoldTheirBounds) {
  Call("random_set_seed", {R(7)});
  std::set<double> seenNegative, seenRange;
  for (int i = 0; i < 400; ++i) {
    EXPECT_EQ(Call("irandom", {R(0)}).Real(), 0.0);
    const double n = Call("irandom", {R(-3)}).Real();
    EXPECT_TRUE(n >= -3 && n <= 0) << n;
    seenNegative.insert(n);
    const double r = Call("irandom_range", {R(5), R(2)}).Real();
    EXPECT_TRUE(r >= 2 && r <= 5) << r;
    seenRange.insert(r);
    const double x = Call("random", {R(-2)}).Real();
    EXPECT_TRUE(x <= 0 && x > -2) << x;
    const int32_t d = Math_IRandomRange(10, -10);
    EXPECT_TRUE(d >= -10 && d <= 10) << d;
  }
  EXPECT_EQ(seenNegative, (std::set<double>{-3, -2, -1, 0}));
  EXPECT_EQ(seenRange, (std::set<double>{2, 3, 4, 5}));
  // The extremes of the 64-bit range neither overflow nor divide by zero.
  const double big = Call("irandom_range", {I64(INT64_MIN), I64(INT64_MAX)}).Real();
  EXPECT_TRUE(std::isfinite(big));
  EXPECT_LE(Call("irandom", {I64(INT64_MIN)}).Real(), 0.0);
  EXPECT_GE(Call("irandom", {I64(INT64_MAX)}).Real(), 0.0);
  EXPECT_EQ(Math_RandomMod63(0), 0);
}

TEST(Random, RandomizeSeedsAndReturnsTheSeed) {
  const double seed = Call("randomize").Real();
  EXPECT_GE(seed, 0.0);
  EXPECT_EQ(Call("random_get_seed").Real(), seed);
  EXPECT_EQ(FindBuiltin("randomise"), FindBuiltin("randomize"));
}

}  // namespace
