// Builtin argument getters: conversions by kind and the messages naming the
// running builtin.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "core/builtins.h"
#include "core/value.h"
#include "support/script_value.h"
#include "test_support.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using test_support::Bool;
using test_support::I32;
using test_support::I64;
using test_support::Kind;
using test_support::Real;
RValue Pointer(uintptr_t p) {
  RValue v = Kind(VALUE_PTR);
  v.ptr = reinterpret_cast<void*>(p);
  return v;
}

// Runs `body` as the builtin "test_builtin" through the call bridge, which
// records it as the running builtin.
std::function<void(RValue* args)> g_body;
void TestBuiltin(RValue&, CInstance*, CInstance*, int, RValue* args) { g_body(args); }

void RunAsBuiltin(RValue* args, int argc, std::function<void(RValue* args)> body) {
  g_body = std::move(body);
  RValue* pointers[4] = {};
  for (int i = 0; i < argc; ++i) pointers[i] = &args[i];
  RValue result = RValue_MakeUndefined();
  Builtin_CallByIndex(nullptr, nullptr, result, argc, Builtin_Find("test_builtin"), pointers);
  RValue_FreeToUndefined(&result);
}

class ArgsTest : public test_support::ErrorCapture {
 protected:
  void SetUp() override {
    ErrorCapture::SetUp();
    Builtin_Free();
    Builtin_Register("test_builtin", TestBuiltin, -1);
  }
  void TearDown() override {
    Builtin_Free();
    ErrorCapture::TearDown();
  }

  // Runs `get` on `v` as argument `index` of three inside the builtin;
  // returns the message ("" when none).
  template <typename Get>
  std::string Message(Get get, const RValue& v, int index = 0) {
    Rearm();
    RValue args[3] = {RValue_MakeUndefined(), RValue_MakeUndefined(), RValue_MakeUndefined()};
    args[index] = v;
    RunAsBuiltin(args, 3, [&](RValue* a) { get(a, index); });
    return test_support::LastError();
  }
};

// A table of one getter's accepted values.
template <typename T>
struct Accepts {
  RValue v;
  T expected;
};

template <typename T, typename Get>
void ExpectAll(Get get, std::initializer_list<Accepts<T>> cases, const char* name) {
  int i = -1;
  for (const Accepts<T>& c : cases) {
    ++i;
    RValue args[1] = {c.v};
    if constexpr (std::is_floating_point_v<T>) {
      if (std::isnan(double(c.expected))) {
        EXPECT_TRUE(std::isnan(double(get(args, 0)))) << name << " case " << i;
        continue;
      }
    }
    EXPECT_EQ(c.expected, get(args, 0)) << name << " case " << i << " kind " << c.v.kind;
  }
  EXPECT_FALSE(test_support::ErrorOccurred()) << name << ": " << test_support::LastError();
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST_F(ArgsTest, Arg_Bool) {
  ExpectAll<bool>(Arg_Bool,
                  {{Real(0.5), false},
                   {Real(0.51), true},
                   {Real(kNaN), false},
                   {I32(1), true},
                   {I32(0), false},
                   {I64(-1), false},
                   {I64(int64_t(1) << 40), true},
                   {Bool(0.0), false},
                   {Bool(0.3), true},
                   {Bool(kNaN), true}},
                  "Arg_Bool");
}

TEST_F(ArgsTest, Arg_Int32) {
  Value twelve("12");
  Value padded("\t 12 \n");
  Value junk("3x");
  Value twoNumbers("1 2");
  Value words("abc");
  Value nullText(static_cast<const char*>(nullptr));
  ExpectAll<int32_t>(Arg_Int32,
                     {{Real(-2.7), -2},
                      {Real(2.7), 2},
                      {Real(kNaN), 0},
                      {Real(kInf), 0},
                      {Real(-kInf), 0},
                      {Real(1e10), std::numeric_limits<int32_t>::min()},
                      {Bool(1.0), 1},
                      {I32(-7), -7},
                      {I64((int64_t(1) << 32) + 5), 5},
                      {twelve.raw(), 12},
                      {padded.raw(), 12},
                      {junk.raw(), 0},
                      {twoNumbers.raw(), 0},
                      {words.raw(), 0},
                      {nullText.raw(), 0},
                      {Kind(VALUE_STRING), 0}},
                     "Arg_Int32");
}

TEST_F(ArgsTest, Arg_UInt32) {
  Value seven(" 7.9");
  Value pixels("12px");
  ExpectAll<uint32_t>(Arg_UInt32,
                      {{Real(-1.0), 0xFFFFFFFFu},
                       {Real(4294967301.0), 5u},
                       {Real(kNaN), 0u},
                       {Real(kInf), 0u},
                       {Bool(1.0), 1u},
                       {I32(-1), 0xFFFFFFFFu},
                       {I64((int64_t(3) << 32) | 9), 9u},
                       {seven.raw(), 7u},
                       {pixels.raw(), 0u}},
                      "Arg_UInt32");
}

TEST_F(ArgsTest, Arg_Int64) {
  Value big("-10000000000");
  Value trailing("-10000000000x");
  ExpectAll<int64_t>(Arg_Int64,
                     {{Real(1e10), 10000000000},
                      {Real(-2.5), -2},
                      {Real(kNaN), 0},
                      {Real(kInf), 0},
                      {Real(1e300), std::numeric_limits<int64_t>::min()},
                      {I32(-1), -1},
                      {I64(std::numeric_limits<int64_t>::max()), std::numeric_limits<int64_t>::max()},
                      {big.raw(), -10000000000},
                      {trailing.raw(), 0}},
                     "Arg_Int64");
}

TEST_F(ArgsTest, Arg_Real) {
  Value half("2.5");
  Value hex("0x10");
  Value signedHex("-0x10");
  Value exponent("+1.5e2 ");
  Value fraction(".5");
  Value infinity("-Infinity");
  Value junk("2.5kg");
  Value lone("0x");
  Value blank(" \xC2\xA0");  // a space and a no-break space
  Value noBreak(
      "\xC2\xA0"
      "7\xE2\x80\xA8");  // no-break space and line separator around 7
  ExpectAll<double>(Arg_Real,
                    {{Real(1.25), 1.25},
                     {Real(kNaN), 0.0},
                     {Real(-kInf), 0.0},
                     {Bool(1.0), 1.0},
                     {I32(-3), -3.0},
                     {I64(int64_t(1) << 53), 9007199254740992.0},
                     {half.raw(), 2.5},
                     {hex.raw(), 16.0},
                     {signedHex.raw(), 0.0},
                     {exponent.raw(), 150.0},
                     {fraction.raw(), 0.5},
                     {infinity.raw(), 0.0},
                     {junk.raw(), 0.0},
                     {lone.raw(), 0.0},
                     {blank.raw(), 0.0},
                     {noBreak.raw(), 7.0}},
                    "Arg_Real");
}

TEST_F(ArgsTest, Arg_Float) {
  ExpectAll<float>(Arg_Float,
                   {{Real(0.1), 0.1f},
                    {Real(kNaN), 0.0f},
                    {Real(1e300), std::numeric_limits<float>::infinity()},
                    {Real(-1e300), -std::numeric_limits<float>::infinity()},
                    {Real(std::nextafter(0x1.ffffffp127, 0.0)), std::numeric_limits<float>::max()},
                    {Real(0x1.ffffffp127), std::numeric_limits<float>::infinity()},
                    {Real(double(std::numeric_limits<float>::max())), std::numeric_limits<float>::max()},
                    {Real(-double(std::numeric_limits<float>::max())), -std::numeric_limits<float>::max()},
                    {Real(std::numeric_limits<double>::infinity()), 0.0f},
                    {Real(1e-40), float(1e-40)},
                    {Bool(1.0), 1.0f},
                    {I32(16777217), 16777216.0f},
                    {I64(-5), -5.0f}},
                   "Arg_Float");
}

TEST_F(ArgsTest, Arg_PtrOrInt) {
  ExpectAll<int32_t>(Arg_PtrOrInt,
                     {{Real(3.9), 3},
                      {Real(-3.9), -3},
                      {I32(-8), -8},
                      {I64((int64_t(1) << 32) | 0x10), 0x10},
                      {Pointer((uintptr_t(0xABCD) << 32) | 0x1234), 0x1234}},
                     "Arg_PtrOrInt");
}

TEST_F(ArgsTest, ArgStringOfNumbersIsTheirTextForm) {
  BuiltinArgScope scope;
  const Accepts<const char*> cases[] = {
      {Real(2.0), "2"},
      {Real(2.5), "2.50"},
      {I32(-5), "-5"},
      {I64(1ll << 40), "1099511627776"},
      {Bool(1.0), "1"},
      {Bool(0.0), "0"},
      {Kind(VALUE_OBJECT), "null"},
  };
  for (const auto& c : cases) {
    RValue args[1] = {c.v};
    const char* text = Arg_String(args, 0);
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ(c.expected, text);
  }
  EXPECT_FALSE(test_support::ErrorOccurred());
}

TEST_F(ArgsTest, ArgStringOfAStringIsItsOwnText) {
  Value text("hello");
  EXPECT_EQ(text->str->text, Arg_String(text.get(), 0));
  RValue nullRecord = Kind(VALUE_STRING);
  EXPECT_EQ(nullptr, Arg_String(&nullRecord, 0));
  EXPECT_FALSE(test_support::ErrorOccurred());
}

TEST_F(ArgsTest, ArgStringTextsLiveUntilTheScopeCloses) {
  const size_t before = BuiltinArgTexts_Mark();
  {
    BuiltinArgScope outer;
    RValue args[2] = {Real(1.0), Real(2.0)};
    const char* first = Arg_String(args, 0);
    {
      BuiltinArgScope inner;  // a builtin called while this one runs
      RValue nested[1] = {Real(3.0)};
      EXPECT_STREQ("3", Arg_String(nested, 0));
      EXPECT_EQ(before + 2, BuiltinArgTexts_Mark());
    }
    EXPECT_EQ(before + 1, BuiltinArgTexts_Mark());
    const char* second = Arg_String(args, 1);
    EXPECT_STREQ("1", first);
    EXPECT_STREQ("2", second);
    // The arguments keep their kinds.
    EXPECT_EQ(VALUE_REAL, args[0].kind);
  }
  EXPECT_EQ(before, BuiltinArgTexts_Mark());
}

// ---------------------------------------------------------------------------
// Messages

TEST_F(ArgsTest, MessagesNameTheBuiltinPositionAndKind) {
  Value array;
  *RValue_ElementForWrite(array.get(), 0) = Real(1.0);
  Value text("s");

  RValue args[1] = {array.raw()};
  double got = -1.0;
  RunAsBuiltin(args, 1, [&](RValue* a) { got = Arg_Real(a, 0); });
  EXPECT_EQ(0.0, got);
  EXPECT_THAT(test_support::LastError(),
              HasSubstr("test_builtin argument 1 incorrect type (array) expecting a Number (ZRGR)"));

  EXPECT_THAT(Message(Arg_Bool, text.raw()),
              HasSubstr("test_builtin argument 1 incorrect type (string) expecting a Number (ZRGB)"));
  EXPECT_THAT(Message(Arg_Int32, array.raw(), 2),
              HasSubstr("test_builtin argument 3 incorrect type (array) expecting a Number (ZRGI32)"));
  EXPECT_THAT(Message(Arg_UInt32, RValue_MakeUndefined(), 1),
              HasSubstr("test_builtin argument 2 incorrect type (undefined) expecting a Number (ZRGU32)"));
  const std::string i64 = Message(Arg_Int64, Kind(VALUE_UNSET));
  EXPECT_THAT(i64, HasSubstr("test_builtin argument 1 incorrect type (unknown) expecting a Number"));
  EXPECT_THAT(i64, Not(HasSubstr("(ZRG")));
  EXPECT_THAT(Message(Arg_Float, text.raw()),
              HasSubstr("test_builtin argument 1 incorrect type (string) expecting a Number (ZRGF)"));
  EXPECT_THAT(Message(Arg_String, array.raw()),
              HasSubstr("test_builtin argument 1 incorrect type (array) expecting a String (ZRGS)"));
  EXPECT_THAT(Message(Arg_String, RValue_MakeUndefined()),
              HasSubstr("test_builtin argument 1 incorrect type (undefined) expecting a String (ZRGS)"));
  EXPECT_THAT(Message(Arg_PtrOrInt, Bool(1.0)),
              HasSubstr("test_builtin argument 1 incorrect type (bool) expecting a Number or Pointer"));
  // Objects have no number without the object-script runtime.
  EXPECT_THAT(Message(Arg_Int32, Kind(VALUE_OBJECT)),
              HasSubstr("test_builtin argument 1 incorrect type (object) expecting a Number (ZRGI32)"));
}

TEST_F(ArgsTest, RejectedArgumentsGiveTheDefaults) {
  Value text("s");
  RValue undefinedArg[1] = {RValue_MakeUndefined()};
  RValue textArg[1] = {text.raw()};
  EXPECT_EQ(-1, Arg_PtrOrInt(undefinedArg, 0));
  EXPECT_FALSE(Arg_Bool(undefinedArg, 0));
  EXPECT_EQ(0, Arg_Int32(undefinedArg, 0));
  EXPECT_EQ(0u, Arg_UInt32(undefinedArg, 0));
  EXPECT_EQ(0, Arg_Int64(undefinedArg, 0));
  EXPECT_EQ(0.0, Arg_Real(undefinedArg, 0));
  EXPECT_EQ(0.0f, Arg_Float(textArg, 0));
  EXPECT_EQ(nullptr, Arg_String(undefinedArg, 0));
}

TEST_F(ArgsTest, NoBuiltinRunningNamesNothing) {
  EXPECT_EQ(nullptr, Builtin_Running());
  RValue args[1] = {RValue_MakeUndefined()};
  Arg_Real(args, 0);
  EXPECT_THAT(test_support::LastError(), HasSubstr("ERROR in"));
  EXPECT_THAT(test_support::LastError(),
              HasSubstr("\n argument 1 incorrect type (undefined) expecting a Number (ZRGR)"));
}

TEST_F(ArgsTest, ArgStringTextsMadeInABuiltinLiveUntilItReturns) {
  const size_t before = BuiltinArgTexts_Mark();
  RValue args[2] = {Real(12.5), I32(3)};
  std::string seen;
  RunAsBuiltin(args, 2, [&](RValue* a) {
    const char* first = Arg_String(a, 0);
    const char* second = Arg_String(a, 1);
    EXPECT_EQ(before + 2, BuiltinArgTexts_Mark());
    seen = std::string(first) + "|" + second;
  });
  EXPECT_EQ("12.50|3", seen);
  EXPECT_EQ(before, BuiltinArgTexts_Mark());
}

}  // namespace
