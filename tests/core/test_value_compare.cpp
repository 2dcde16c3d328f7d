// The one ordering of script values and the map key hash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "core/value.h"

namespace {

struct Holder {
  RValue v;
  explicit Holder(RValue raw) : v(raw) {}
  explicit Holder(const char* text) { RValue_CreateString(&v, text); }
  ~Holder() { RValue_FreeToUndefined(&v); }
};

RValue Ptr(uintptr_t address) {
  RValue v = RValue_MakeUndefined();
  v.kind = VALUE_PTR;
  v.ptr = reinterpret_cast<void*>(address);
  return v;
}

struct Case {
  const char* what;
  RValue a;
  const char* aText;  // a string instead of `a` when set
  RValue b;
  const char* bText;
  double epsilon;
  int expected;
};

TEST(ValueCompare, PairTable) {
  const RValue none = RValue_MakeUndefined();
  const Case cases[] = {
      {"reals within epsilon", RValue_MakeReal(0.1), nullptr, RValue_MakeReal(0.1 + 1e-9), nullptr, 1e-8, 0},
      {"reals, epsilon 0", RValue_MakeReal(0.1), nullptr, RValue_MakeReal(0.1 + 1e-9), nullptr, 0.0, -1},
      {"real above real", RValue_MakeReal(2), nullptr, RValue_MakeReal(1), nullptr, 1e-8, 1},
      {"bool and real", RValue_MakeBool(true), nullptr, RValue_MakeReal(1), nullptr, 1e-8, 0},
      {"real 2^24+1 and int32 2^24 (single precision)", RValue_MakeReal(16777217.0), nullptr,
       RValue_MakeInt32(16777216), nullptr, 1e-8, 0},
      {"int32 2^24 and real 2^24+1", RValue_MakeInt32(16777216), nullptr, RValue_MakeReal(16777217.0), nullptr, 1e-8,
       0},
      {"real 1.5 and int32 1", RValue_MakeReal(1.5), nullptr, RValue_MakeInt32(1), nullptr, 1e-8, 1},
      {"real 1.9 and int64 1 (truncated)", RValue_MakeReal(1.9), nullptr, RValue_MakeInt64(1), nullptr, 1e-8, 0},
      {"int64 2 and real 2.7 (truncated)", RValue_MakeInt64(2), nullptr, RValue_MakeReal(2.7), nullptr, 1e-8, 0},
      {"int64 1 and real -0.5", RValue_MakeInt64(1), nullptr, RValue_MakeReal(-0.5), nullptr, 1e-8, 1},
      {"int32 min and int32 1", RValue_MakeInt32(INT32_MIN), nullptr, RValue_MakeInt32(1), nullptr, 1e-8, -1},
      {"int32 and int64", RValue_MakeInt32(-1), nullptr, RValue_MakeInt64(int64_t(1) << 40), nullptr, 1e-8, -1},
      {"int64 and int32", RValue_MakeInt64(5), nullptr, RValue_MakeInt32(5), nullptr, 1e-8, 0},
      {"int32 and bool", RValue_MakeInt32(1), nullptr, RValue_MakeBool(true), nullptr, 1e-8, 0},
      {"bool and int64", RValue_MakeBool(false), nullptr, RValue_MakeInt64(3), nullptr, 1e-8, -1},
      {"abc and abd", none, "abc", none, "abd", 1e-8, -1},
      {"same texts", none, "x", none, "x", 1e-8, 0},
      {"high byte after ASCII", none, "a\x80", none, "az", 1e-8, 1},
      {"real 1 and string 1", RValue_MakeReal(1), nullptr, none, "1", 1e-8, -1},
      {"string 1 and real 1", none, "1", RValue_MakeReal(1), nullptr, 1e-8, 1},
      {"int32 1 and string 1", RValue_MakeInt32(1), nullptr, none, "1", 1e-8, 1},
      {"string 1 and int32 1", none, "1", RValue_MakeInt32(1), nullptr, 1e-8, 1},
      {"undefined twice", none, nullptr, none, nullptr, 1e-8, 0},
      {"undefined and real", none, nullptr, RValue_MakeReal(0), nullptr, 1e-8, 1},
      {"real and undefined", RValue_MakeReal(0), nullptr, none, nullptr, 1e-8, -1},
      {"pointers equal", Ptr(0x1000), nullptr, Ptr(0x1000), nullptr, 1e-8, 0},
      {"lower pointer first gives 1", Ptr(0x1000), nullptr, Ptr(0x2000), nullptr, 1e-8, 1},
      {"higher pointer first gives -1", Ptr(0x2000), nullptr, Ptr(0x1000), nullptr, 1e-8, -1},
  };
  for (const Case& c : cases) {
    Holder a = c.aText ? Holder(c.aText) : Holder(c.a);
    Holder b = c.bText ? Holder(c.bText) : Holder(c.b);
    EXPECT_EQ(Value_Compare(&a.v, &b.v, c.epsilon), c.expected) << c.what;
  }
}

TEST(ValueCompare, ArraysEqualOnlyToThemselves) {
  RValue a = RValue_MakeUndefined(), b = RValue_MakeUndefined();
  RValue one = RValue_MakeReal(1);
  RValue_SetIndexed(&a, &one, 0);
  RValue_SetIndexed(&b, &one, 0);
  EXPECT_EQ(Value_Compare(&a, &b, 1e-8), 1);
  EXPECT_EQ(Value_Compare(&b, &a, 1e-8), 1);
  EXPECT_EQ(Value_Compare(&a, &a, 1e-8), 0);
  RValue_FreeToUndefined(&a);
  RValue_FreeToUndefined(&b);
}

TEST(ValueCompare, AbsentTexts) {
  RValue absent = RValue_MakeUndefined();
  RValue_CreateString(&absent, nullptr);
  Holder empty(""), text("a");
  if (absent.str != nullptr) {
    EXPECT_EQ(Value_Compare(&absent, &empty.v, 0), 0);
    EXPECT_EQ(Value_Compare(&absent, &text.v, 0), 1);
    EXPECT_EQ(Value_Compare(&text.v, &absent, 0), 1);
  }
  RValue noRecord = RValue_MakeUndefined();
  noRecord.kind = VALUE_STRING;
  noRecord.str = nullptr;
  EXPECT_EQ(Value_Compare(&noRecord, &empty.v, 0), 1);
  EXPECT_EQ(Value_Compare(&empty.v, &noRecord, 0), 1);
  RValue_FreeToUndefined(&absent);
}

TEST(ValueCompare, MarksAreIgnored) {
  RValue plain = RValue_MakeReal(3), marked = RValue_MakeReal(3);
  marked.kind |= KIND_MARK_MAP;
  EXPECT_EQ(Value_Compare(&plain, &marked, 0), 0);
  EXPECT_EQ(Value_Hash(&plain), Value_Hash(&marked));
}

// The CRC-32 register (no final inversion) as Python's zlib computes it.
uint32_t PythonRegister(const std::string& hexBytes) {
  const std::string cmd = "python3 -c \"import zlib;print(zlib.crc32(bytes.fromhex('" + hexBytes + "'))^0xFFFFFFFF)\"";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return 0;
  unsigned long value = 0;
  if (std::fscanf(p, "%lu", &value) != 1) value = 0;
  pclose(p);
  return uint32_t(value);
}

std::string HexOf(const void* data, size_t n) {
  static const char d[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<const uint8_t*>(data)[i];
    s += d[b >> 4];
    s += d[b & 15];
  }
  return s;
}

TEST(ValueHash, CrcRegisterOverTheBytes) {
  const double five = 5.0;
  RValue real5 = RValue_MakeReal(5.0), int5 = RValue_MakeInt32(5), long5 = RValue_MakeInt64(5);
  EXPECT_EQ(Value_Hash(&real5), PythonRegister(HexOf(&five, 8)));
  EXPECT_EQ(Value_Hash(&int5), Value_Hash(&real5));
  EXPECT_EQ(Value_Hash(&long5), Value_Hash(&real5));
  Holder abc("abc");
  EXPECT_EQ(Value_Hash(&abc.v), PythonRegister(HexOf("abc", 3)));
  RValue zero = RValue_MakeReal(0.0), negZero = RValue_MakeReal(-0.0);
  EXPECT_NE(Value_Hash(&zero), Value_Hash(&negZero));
  RValue none = RValue_MakeUndefined();
  EXPECT_EQ(Value_Hash(&none), 0u);
  Holder empty("");
  EXPECT_EQ(Value_Hash(&empty.v), 0xFFFFFFFFu);
}

}  // namespace
