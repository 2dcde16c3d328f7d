// The random generator against a WELL512a written from the published
// recurrence (Panneton, L'Ecuyer, Matsumoto, "Improved long-period generators
// based on linear recurrences modulo 2"), kept here as a shifting register.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "stdlib/random.h"

namespace {

// WELL512a: r = 16 words of w = 32 bits, p = 0, m1 = 13, m2 = 9, m3 = 5;
// T0 = M3(-16), T1 = M3(-15), T2 = M3(11), T3 = M0, T4 = M3(-2), T5 = M3(-18),
// T6 = M2(-28), T7 = M5(-5, a1) with a1 = 0xDA442D24.
// M2(t): shift by t (right for t > 0, left for t < 0); M3(t): v ^ M2(t)(v);
// M5(t, b): v ^ (M2(t)(v) & b); M0: zero.
class Well512Reference {
 public:
  Well512Reference(const std::array<uint32_t, 16>& v, uint32_t a1) : v_(v), a1_(a1) {}

  uint32_t Next() {
    const uint32_t z0 = v_[15];                                                    // v(i, r-1), p = 0
    const uint32_t z1 = M3(-16, v_[0]) ^ M3(-15, v_[13]);                          // T0 v(i,0) + T1 v(i,m1)
    const uint32_t z2 = M3(11, v_[9]) ^ 0u;                                        // T2 v(i,m2) + T3 v(i,m3)
    const uint32_t z3 = z1 ^ z2;                                                   // v(i+1, 1)
    const uint32_t z4 = M3(-2, z0) ^ M3(-18, z1) ^ M2(-28, z2) ^ M5(-5, a1_, z3);  // v(i+1, 0)
    std::array<uint32_t, 16> next{};
    next[0] = z4;
    next[1] = z3;
    for (int j = 2; j < 16; ++j) next[j] = v_[j - 1];
    v_ = next;
    return v_[0];  // the output is v(i+1, 0)
  }

 private:
  static uint32_t M2(int t, uint32_t v) { return t > 0 ? v >> t : v << -t; }
  static uint32_t M3(int t, uint32_t v) { return v ^ M2(t, v); }
  static uint32_t M5(int t, uint32_t b, uint32_t v) { return v ^ (M2(t, v) & b); }

  std::array<uint32_t, 16> v_;
  uint32_t a1_;
};

// The seeding sequence: x = (x * 214013 + 2531011) mod 2^32, read as a signed
// number, divided by 2^16 rounding down, keeping 31 bits.
std::array<uint32_t, 16> SeedWords(int32_t seed) {
  std::array<uint32_t, 16> words{};
  int64_t x = seed;
  for (auto& w : words) {
    int64_t next = (x * 214013 + 2531011) % 4294967296ll;
    if (next < 0) next += 4294967296ll;
    if (next >= 2147483648ll) next -= 4294967296ll;
    int64_t shifted = next >= 0 ? next / 65536 : -((-next + 65535) / 65536);
    x = shifted & 0x7FFFFFFF;
    w = uint32_t(x);
  }
  return words;
}

std::vector<uint32_t> Draw(int n) {
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(Random_Next());
  return out;
}

class RandomTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Random_SetOldVersion(false);
    Random_Seed(0);
  }
};

TEST_F(RandomTest, SeedZeroStartsWith38) {
  EXPECT_EQ(38u, SeedWords(0)[0]);
  // The first step reads word 0 (38) and words 13, 9 and 15.
  const std::array<uint32_t, 16> w = SeedWords(0);
  const uint32_t b = 38u ^ w[13] ^ (38u << 16) ^ (w[13] << 15);
  const uint32_t c = w[9] ^ (w[9] >> 11);
  const uint32_t a = b ^ c;
  const uint32_t d = a ^ ((a << 5) & 0xDA442D24u);
  const uint32_t first = w[15] ^ b ^ d ^ (w[15] << 2) ^ (b << 18) ^ (c << 28);
  Random_Seed(0);
  EXPECT_EQ(first, Random_Next());
}

TEST_F(RandomTest, MatchesThePublishedRecurrence) {
  for (int32_t seed : {0, 1, -1, 12345, 2147483647, -2147483647 - 1, 0x7FFF0000}) {
    Random_Seed(seed);
    EXPECT_EQ(seed, Random_GetSeed());
    Well512Reference reference(SeedWords(seed), 0xDA442D24u);
    for (int i = 0; i < 1000; ++i) {
      ASSERT_EQ(reference.Next(), Random_Next()) << "seed " << seed << " draw " << i;
    }
  }
}

TEST_F(RandomTest, OldVersionUsesTheOtherMask) {
  Random_SetOldVersion(true);
  Random_Seed(77);
  Well512Reference old(SeedWords(77), 0xDA442D20u);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(old.Next(), Random_Next()) << i;

  // The masks differ only in bit 2, which (a << 5) never has: both variants
  // draw the same numbers.
  Random_Seed(77);
  const std::vector<uint32_t> oldSequence = Draw(1000);
  Random_SetOldVersion(false);
  Random_Seed(77);
  EXPECT_EQ(oldSequence, Draw(1000));
}

TEST_F(RandomTest, SameSeedSameSequence) {
  Random_Seed(2024);
  const std::vector<uint32_t> first = Draw(100);
  Random_Seed(2024);
  EXPECT_EQ(first, Draw(100));
  Random_Seed(2025);
  EXPECT_NE(first, Draw(100));
}

TEST_F(RandomTest, RealScalesTheSameDraw) {
  Random_Seed(5);
  const double one = Random_Real(1.0);
  Random_Seed(5);
  const double two = Random_Real(2.0);
  EXPECT_EQ(2.0 * one, two);
  EXPECT_GE(one, 0.0);
  EXPECT_LT(one, 1.0);

  Random_Seed(5);
  const uint32_t word = Random_Next();
  EXPECT_EQ(double(word) / 4294967296.0, one);
}

TEST_F(RandomTest, IntIsTheDrawModuloTheMagnitude) {
  Random_Seed(9);
  const std::vector<uint32_t> words = Draw(4);
  Random_Seed(9);
  EXPECT_EQ(words[0] % 10u, Random_Int(10));
  EXPECT_EQ(words[1] % 10u, Random_Int(-10));
  EXPECT_EQ(words[2] % 2147483648u, Random_Int(-2147483647 - 1));
  EXPECT_EQ(0u, Random_Int(0));  // a number is still drawn
  const uint32_t fifth = Random_Next();
  Random_Seed(9);
  Draw(4);
  EXPECT_EQ(fifth, Random_Next());
}

}  // namespace
