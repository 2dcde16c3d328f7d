// The operators, comparisons and conversions as bytecode, against the
// compiled code's operators where the two agree, and the edge cases where
// the instruction set has rules of its own.
#include <cmath>
#include <cstring>

#include "core/operators.h"
#include "core/value.h"
#include "vm_fixture.h"

using namespace vm_testing;

namespace {

const std::map<std::string, int32_t> kArgs = {{"a0", 0}, {"a1", 1}, {"a2", 2}};

RValue Str(const char* text) {
  RValue v;
  RValue_CreateString(&v, text);
  return v;
}

// Runs `op` on two value operands (left first) through the interpreter.
RValue RunBinary(const char* op, RValue left, RValue right) {
  TestCode code(std::string("push.v -13.a0\npush.v -13.a1\n") + op + ".v.v\nret.v\n", kArgs);
  RValue args[2] = {left, right};  // the run takes them over
  return code.Run(2, args);
}

double AsNumber(const RValue& v) {
  switch (v.Kind()) {
    case VALUE_INT32: return v.i32;
    case VALUE_INT64: return double(v.i64);
    default: return v.real;
  }
}

class Instructions : public VmTest {};

// Operands of one kind (reals and bools count as reals) give the same
// result both ways; mixed kinds follow the interpreter's own promotion.
TEST_F(Instructions, AddAndSubtractAgreeWithCompiledOperators) {
  const RValue values[] = {RValue_MakeReal(2.5),
                           RValue_MakeReal(-7),
                           RValue_MakeInt32(40),
                           RValue_MakeInt32(-3),
                           RValue_MakeInt64(int64_t(1) << 40),
                           RValue_MakeInt64(-9),
                           RValue_MakeBool(true)};
  auto family = [](const RValue& v) { return v.Kind() == VALUE_BOOL ? uint32_t(VALUE_REAL) : v.Kind(); };
  for (const char* op : {"add", "sub"}) {
    for (const RValue& a : values) {
      for (const RValue& b : values) {
        if (family(a) != family(b)) continue;
        SCOPED_TRACE(std::string(op) + " " + std::to_string(a.kind) + " " + std::to_string(b.kind));
        RValue x = a, y = b, expected = RValue_MakeUndefined();
        if (std::strcmp(op, "add") == 0) RValue_AddAny(&expected, &x, &y);
        else RValue_SubAny(&expected, &x, &y);
        RValue got = RunBinary(op, a, b);
        EXPECT_EQ(AsNumber(got), AsNumber(expected));
        // Bools count as reals on both sides.
        EXPECT_EQ(got.Kind(), expected.Kind() == VALUE_BOOL ? uint32_t(VALUE_REAL) : expected.Kind());
      }
    }
  }
  EXPECT_FALSE(VM_ErrorOccurred());
}

TEST_F(Instructions, MixedKindsPromoteToTheWiderType) {
  RValue sum = RunBinary("add", RValue_MakeInt32(40), RValue_MakeReal(2.5));
  EXPECT_EQ(sum.Kind(), uint32_t(VALUE_REAL));
  EXPECT_EQ(sum.real, 42.5);
  RValue wide = RunBinary("sub", RValue_MakeInt32(40), RValue_MakeInt64(int64_t(1) << 40));
  EXPECT_EQ(wide.Kind(), uint32_t(VALUE_INT64));
  EXPECT_EQ(wide.i64, 40 - (int64_t(1) << 40));
}

TEST_F(Instructions, StringsConcatenateAndRepeat) {
  RValue sum = RunBinary("add", Str("ab"), Str("cd"));
  ASSERT_EQ(sum.Kind(), uint32_t(VALUE_STRING));
  EXPECT_STREQ(RValue_StringText(&sum), "abcd");
  RValue_Free(&sum);
  RValue three = RunBinary("mul", RValue_MakeInt32(3), Str("ab"));
  EXPECT_STREQ(RValue_StringText(&three), "ababab");
  RValue_Free(&three);
  RValue none = RunBinary("mul", RValue_MakeReal(-1), Str("ab"));
  EXPECT_STREQ(RValue_StringText(&none), "");
  RValue_Free(&none);
}

// A constant text is measured once and known to be one-byte characters
// when it is; a join or a repeat of such texts is too. A code of another
// container with as many texts gets its own texts' facts.
TEST_F(Instructions, OneByteConstantTextsAndWhatIsMadeOfThemAreMarked) {
  const auto marked = [](const RValue& v) {
    return v.Kind() == VALUE_STRING && StringRef_IsOneByteText(v.str, v.str->text);
  };
  struct Case {
    const char* code;
    const char* text;
    bool oneByte;
  };
  const Case cases[] = {
      {"push.s \"plain\"\nconv.s.v\nret.v\n", "plain", true},
      {"push.s \"h\xC3\xA9llo\"\nconv.s.v\nret.v\n", "h\xC3\xA9llo", false},
      {"push.s \"\"\nconv.s.v\nret.v\n", "", true},
      {"push.s \"ab\"\npush.s \"cd\"\nadd.s.s\nconv.s.v\nret.v\n", "abcd", true},
      {"push.s \"ab\"\npush.s \"\xC3\xA9\"\nadd.s.s\nconv.s.v\nret.v\n", "ab\xC3\xA9", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TestCode code(c.code);
    for (int run = 0; run < 2; ++run) {
      RValue got = code.Run();
      ASSERT_EQ(got.Kind(), uint32_t(VALUE_STRING));
      EXPECT_STREQ(RValue_StringText(&got), c.text);
      EXPECT_EQ(StringRef_Bytes(got.str, got.str->text), std::strlen(c.text));
      EXPECT_EQ(marked(got), c.oneByte);
      RValue_Free(&got);
    }
  }
  RValue three = RunBinary("mul", RValue_MakeInt32(3), Str("ab"));
  EXPECT_FALSE(marked(three));  // its text was not known to be one-byte
  RValue_Free(&three);
}

TEST_F(Instructions, ComparisonsAgreeWithValueOrderForNumbersAndTexts) {
  const RValue numbers[] = {RValue_MakeReal(0.1 + 0.2), RValue_MakeReal(0.3), RValue_MakeInt32(1), RValue_MakeInt64(-5),
                            RValue_MakeReal(-5)};
  const char* kinds[] = {"lt", "le", "eq", "ne", "ge", "gt"};
  for (const RValue& a : numbers) {
    for (const RValue& b : numbers) {
      RValue x = a, y = b;
      const int order = Value_Compare(&x, &y, Math_GetEpsilon());
      const bool expected[] = {order<0, order <= 0, order == 0, order != 0, order >= 0, order> 0};
      for (int k = 0; k < 6; ++k) {
        TestCode code(std::string("push.v -13.a0\npush.v -13.a1\nset.v.v cmp=") + kinds[k] + "\nconv.b.v\nret.v\n",
                      kArgs);
        RValue args[2] = {a, b};
        RValue got = code.Run(2, args);
        EXPECT_EQ(got.real, expected[k] ? 1.0 : 0.0) << kinds[k] << " " << AsNumber(a) << " " << AsNumber(b);
      }
    }
  }
  // Texts by bytes; a number against a text is only ever not equal.
  TestCode texts("push.s \"abc\"\npush.s \"abd\"\nset.s.s cmp=lt\nret.b\n");
  EXPECT_EQ(texts.Run().real, 1.0);
  TestCode equal("push.d 1\npush.s \"1\"\nset.s.d cmp=eq\nret.b\n");
  EXPECT_EQ(equal.Run().real, 0.0);
  TestCode notEqual("push.d 1\npush.s \"1\"\nset.s.d cmp=ne\nret.b\n");
  EXPECT_EQ(notEqual.Run().real, 1.0);
}

TEST_F(Instructions, ConversionsToTextAndNumbersFollowTheValueRules) {
  const RValue values[] = {RValue_MakeReal(2.5), RValue_MakeInt32(-12), RValue_MakeInt64(int64_t(1) << 35)};
  for (const RValue& v : values) {
    TestCode toText("push.v -13.a0\nconv.v.s\nconv.s.v\nret.v\n", kArgs);
    RValue arg = v;
    RValue got = toText.Run(1, &arg);
    char* expected = RValue_ToNewText(&v, 64);
    EXPECT_STREQ(RValue_StringText(&got), expected);
    MEM_FREE(expected);
    RValue_Free(&got);
    TestCode toReal("push.v -13.a0\nconv.v.d\nconv.d.v\nret.v\n", kArgs);
    arg = v;
    RValue x = v;
    EXPECT_EQ(toReal.Run(1, &arg).real, RValue_ToReal(&x));
  }
  TestCode t("push.s \"true\"\nconv.s.b\nconv.b.v\nret.v\n");
  EXPECT_EQ(t.Run().real, 1.0);
  TestCode capital("push.s \"True\"\nconv.s.b\nconv.b.v\nret.v\n");
  EXPECT_EQ(capital.Run().real, 0.0);
  TestCode parse("push.s \"  42.5xyz\"\nconv.s.d\nconv.d.v\nret.v\n");
  EXPECT_EQ(parse.Run().real, 42.5);
}

// Typed results: {assembler text, expected real}.
TEST_F(Instructions, TypedEdgeCases) {
  const std::pair<const char*, double> cases[] = {
      {"push.i 7\npush.i 2\ndiv.i.i\nconv.i.d\nconv.d.v\nret.v", 3},   // int32 quotient
      {"push.d 7.5\npush.d 2.5\nrem.d.d\nconv.d.v\nret.v", 3},         // 7 / 2
      {"push.l 10\npush.i 3\nrem.i.l\nconv.l.d\nconv.d.v\nret.v", 3},  // int64 quotient
      {"push.i -8\npush.i 1\nshr.i.i imm=-32768\nconv.i.l\nconv.l.d\nconv.d.v\nret.v", 0x7FFFFFFC},
      {"push.i.i -1\nconv.i.d\nconv.d.v\nret.v", -1},                                      // 0xFFFF
      {"push.d 0.5\npush.b false\nset.b.d cmp=eq\nconv.b.v\nret.v", 1},                    // truncated difference
      {"push.i 2147483647\npush.i 1\nadd.i.i\nconv.i.d\nconv.d.v\nret.v", -2147483648.0},  // wraps
      {"push.d 5\nneg.d.d\nconv.d.v\nret.v", -5},
      {"push.i 5\nnot.i.i\nconv.i.d\nconv.d.v\nret.v", -6},
      {"push.d 6\npush.d 3\nand.d.d\nconv.d.v\nret.v", 2},
      {"push.i 1\npush.d 40\nshl.d.i\nconv.d.v\nret.v", 256},  // 32-bit shift by 40 & 31
  };
  for (const auto& [text, expected] : cases) {
    TestCode code(text);
    EXPECT_EQ(code.Run().real, expected) << text;
    EXPECT_FALSE(VM_ErrorOccurred()) << text << ": " << LastError();
  }
}

TEST_F(Instructions, NegatingABoolStaysABool) {
  TestCode code("push.v -13.a0\nneg.v.v\nret.v\n", kArgs);
  RValue arg = RValue_MakeBool(true);
  RValue got = code.Run(1, &arg);
  EXPECT_EQ(got.Kind(), uint32_t(VALUE_BOOL));
  EXPECT_EQ(got.real, -1.0);
}

TEST_F(Instructions, DivisionByZeroAndUnsupportedPairsReportTheirMessage) {
  const std::pair<const char*, const char*> cases[] = {
      {"push.d 1\npush.d 0.5\nrem.d.d\nret.d", "DoRem :: Divide by zero"},
      {"push.d 1\npush.d 1e-11\nmod.d.d\nret.d", "DoMod :: Divide by zero"},
      {"push.i 1\npush.i 0\nmod.i.i\nret.i", "DoMod :: Divide by zero"},
      {"push.l 1\npush.l 0\ndiv.l.l\nret.l", "DoDiv :: Divide by zero"},
      {"push.b true\npush.d 1\nsub.d.b\nret.d", "DoSub:: Execution Error"},
      {"push.f 1\npush.f 1\nadd.f.f\nret.d", "DoAdd :: Execution Error"},
  };
  for (const auto& [text, message] : cases) {
    VM_ClearError();
    TestCode code(text);
    code.Run();
    EXPECT_TRUE(VM_ErrorOccurred()) << text;
    EXPECT_EQ(LastError(), message) << text;
  }
}

TEST_F(Instructions, DupCopiesAndSwapsValueBlocks) {
  // A, B (A on top) with dup.v imm=1 become A, B, A, B: the sum of the four
  // values read top down as digits tells the order.
  TestCode dup(
      "push.d 2\nconv.d.v\npush.d 1\nconv.d.v\ndup.v imm=1\n"
      "push.d 10\nconv.d.v\nmul.v.v\nadd.v.v\npush.d 10\nconv.d.v\nmul.v.v\nadd.v.v\n"
      "push.d 10\nconv.d.v\nmul.v.v\nadd.v.v\nret.v\n");
  // Top down 1, 2, 1, 2 -> ((1*10 + 2)*10 + 1)*10 + 2 = 1212.
  EXPECT_EQ(dup.Run().real, 1212);
  // A, B, C (A on top) with the swap 0x0121 become C, A, B.
  TestCode swap(
      "push.d 3\nconv.d.v\npush.d 2\nconv.d.v\npush.d 1\nconv.d.v\ndup.v imm=289\n"
      "push.d 10\nconv.d.v\nmul.v.v\nadd.v.v\npush.d 10\nconv.d.v\nmul.v.v\nadd.v.v\nret.v\n");
  // Top down 3, 1, 2 -> (3*10 + 1)*10 + 2 = 312.
  EXPECT_EQ(swap.Run().real, 312);
}

TEST_F(Instructions, PopzReleasesTheStringItDrops) {
  RValue held = Str("kept");
  TestCode code("push.v -13.a0\nconv.v.s\ndup.s\npopz.s\npopz.s\n", kArgs);
  RValue arg;
  RValue_CopyConstruct(&arg, &held);
  EXPECT_EQ(held.str->refCount, 2);
  code.Run(1, &arg);
  EXPECT_EQ(held.str->refCount, 1);
  RValue_Free(&held);
}

}  // namespace
