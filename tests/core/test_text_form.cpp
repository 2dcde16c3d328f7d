// Text form of values, the growing text buffers and the text utilities.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/program.h"
#include "core/value.h"
#include "support/script_value.h"
#include "test_support.h"

using ::testing::HasSubstr;

namespace {

std::string TextOf(const RValue* v, int32_t initialCapacity = 1) {
  char* text = RValue_ToNewText(v, initialCapacity);
  std::string s(text);
  MEM_FREE(text);
  return s;
}

using test_support::Kind;

class TextFormTest : public test_support::ErrorCapture {};

// Python's "%.2f" of each value, one a line: an independent printf.
std::vector<std::string> PythonFixed2(const std::vector<double>& values) {
  std::ostringstream script;
  script << "python3 -c \"import sys\nfor h in sys.argv[1:]: print('%.2f' % float.fromhex(h))\"";
  for (double x : values) {
    char hex[64];
    std::snprintf(hex, sizeof hex, " %a", x);
    script << hex;
  }
  std::vector<std::string> lines;
  FILE* pipe = popen(script.str().c_str(), "r");
  if (pipe == nullptr) return lines;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    lines.push_back(s);
  }
  pclose(pipe);
  return lines;
}

// ---------------------------------------------------------------------------
// Scalars

TEST_F(TextFormTest, ScalarKinds) {
  struct Case {
    RValue v;
    const char* text;
  };
  RValue boolNan = RValue_MakeBool(false);
  boolNan.real = NAN;
  RValue pointer = Kind(VALUE_PTR);
  pointer.ptr = reinterpret_cast<void*>(uintptr_t(0x1234));
  RValue nullObject = Kind(VALUE_OBJECT);
  const Case cases[] = {
      {RValue_MakeReal(3.0), "3"},
      {RValue_MakeReal(3.25), "3.25"},
      {RValue_MakeReal(-0.5), "-0.50"},
      {RValue_MakeReal(-0.0), "0"},
      {RValue_MakeReal(NAN), "NaN"},
      {RValue_MakeReal(-9223372036854775808.0), "-9223372036854775808"},
      {RValue_MakeReal(1e18), "1000000000000000000"},
      {RValue_MakeBool(false), "0"},
      {RValue_MakeBool(true), "1"},
      {boolNan, "1"},
      {RValue_MakeInt32(-5), "-5"},
      {RValue_MakeInt32(std::numeric_limits<int32_t>::min()), "-2147483648"},
      {RValue_MakeInt64(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {RValue_MakeUndefined(), "undefined"},
      {pointer, "0x1234"},
      {nullObject, "null"},
      {Kind(VALUE_VEC3), ""},
      {Kind(VALUE_VEC4), ""},
      {Kind(VALUE_VEC44), ""},
      {Kind(VALUE_ACCESSOR), ""},
      {Kind(VALUE_NULL), ""},
      {Kind(VALUE_ITERATOR), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, TextOf(&c.v)) << "kind " << c.v.kind;
  EXPECT_FALSE(test_support::ErrorOccurred());
}

TEST_F(TextFormTest, NonIntegralRealsPrintLikePrintfTwoDecimals) {
  const std::vector<double> values = {0.125,      2.675,
                                      1e300,      -1e300,
                                      1e19,       9223372036854775808.0,
                                      0.005,      1.0 / 3.0,
                                      123456.785, std::numeric_limits<double>::max(),
                                      HUGE_VAL,   -HUGE_VAL,
                                      5e-324};
  const std::vector<std::string> expected = PythonFixed2(values);
  ASSERT_EQ(values.size(), expected.size()) << "python3 oracle";
  for (size_t i = 0; i < values.size(); ++i) {
    const RValue v = RValue_MakeReal(values[i]);
    EXPECT_EQ(expected[i], TextOf(&v)) << values[i];
  }
}

TEST_F(TextFormTest, Strings) {
  Value text("hello");
  EXPECT_EQ("hello", TextOf(text.get()));
  Value nullText(static_cast<const char*>(nullptr));
  EXPECT_EQ("", TextOf(nullText.get()));
  RValue nullRecord = Kind(VALUE_STRING);
  EXPECT_EQ("", TextOf(&nullRecord));
}

TEST_F(TextFormTest, UnsetReports) {
  const RValue unset = Kind(VALUE_UNSET);
  EXPECT_EQ("", TextOf(&unset));
  EXPECT_THAT(test_support::LastError(), HasSubstr("STRING argument is unset"));
}

TEST_F(TextFormTest, AppendsAfterExistingTextAndGrows) {
  int32_t capacity = 4;
  char* start = static_cast<char*>(MEM_ALLOC(size_t(capacity)));
  std::memcpy(start, "ab", 3);
  char* cursor = start + 2;
  Value longText("a text much longer than four bytes");
  RValue_ToText(&cursor, &start, &capacity, longText.get());
  const RValue n = RValue_MakeInt32(42);
  RValue_ToText(&cursor, &start, &capacity, &n);
  EXPECT_STREQ("aba text much longer than four bytes42", start);
  EXPECT_EQ(std::strlen(start), size_t(cursor - start));
  EXPECT_GT(capacity, int32_t(std::strlen(start)));
  MEM_FREE(start);

  // Starting from nothing.
  start = nullptr;
  cursor = nullptr;
  capacity = 0;
  RValue_ToText(&cursor, &start, &capacity, &n);
  EXPECT_STREQ("42", start);
  MEM_FREE(start);
}

// ---------------------------------------------------------------------------
// Arrays

TEST_F(TextFormTest, ArraysPrintRowByRow) {
  Value oneRow;
  *RValue_ElementForWrite(oneRow.get(), 0) = RValue_MakeReal(1.0);
  *RValue_ElementForWrite(oneRow.get(), 1) = RValue_MakeReal(2.0);
  EXPECT_EQ("{ { 1,2 },  }", TextOf(oneRow.get()));

  Value twoRows;
  *RValue_ElementForWrite(twoRows.get(), 0) = RValue_MakeInt32(1);
  RValue_CreateString(RValue_ElementForWrite(twoRows.get(), ARRAY_ROW_STRIDE + 1), "x");
  EXPECT_EQ("{ { 1 }, { 0,x },  }", TextOf(twoRows.get()));

  RValue noRecord = Kind(VALUE_ARRAY);
  EXPECT_EQ("{  }", TextOf(&noRecord));

  RValue empty = Kind(VALUE_ARRAY);
  empty.arr = ArrayRef_Create(&empty);
  EXPECT_EQ("{  }", TextOf(&empty));
  RValue_FreeToUndefined(&empty);
}

TEST_F(TextFormTest, SharedSubArrayPrintsEachTime) {
  Value shared;
  *RValue_ElementForWrite(shared.get(), 0) = RValue_MakeReal(1.0);
  Value outer;
  RValue_Assign(RValue_ElementForWrite(outer.get(), 0), shared.get());
  RValue_Assign(RValue_ElementForWrite(outer.get(), 1), shared.get());
  EXPECT_EQ("{ { { { 1 },  },{ { 1 },  } },  }", TextOf(outer.get()));
  EXPECT_EQ(3, shared->arr->refCount);
  EXPECT_EQ(0, shared->arr->visitStamp);
}

TEST_F(TextFormTest, SelfContainingArraysPrintFinitely) {
  // a = [a]
  Value a;
  RValue* slot = RValue_ElementForWrite(a.get(), 0);
  RValue_Assign(slot, a.get());
  EXPECT_EQ("{ { {  } },  }", TextOf(a.get()));
  RValue_FreeToUndefined(RValue_ElementForWrite(a.get(), 0));  // break the cycle

  // b = [1, b]: the element after a comma is the container itself.
  Value b;
  *RValue_ElementForWrite(b.get(), 0) = RValue_MakeReal(1.0);
  RValue_Assign(RValue_ElementForWrite(b.get(), 1), b.get());
  EXPECT_EQ("{ { 1,{  } },  }", TextOf(b.get()));
  EXPECT_EQ("{ { 1,{  } },  }", TextOf(b.get())) << "the guard leaves no mark behind";
  RValue_FreeToUndefined(RValue_ElementForWrite(b.get(), 1));

  // c = [1, [2, c]]
  Value c;
  Value inner;
  *RValue_ElementForWrite(c.get(), 0) = RValue_MakeReal(1.0);
  *RValue_ElementForWrite(inner.get(), 0) = RValue_MakeReal(2.0);
  RValue_Assign(RValue_ElementForWrite(inner.get(), 1), c.get());
  RValue_Assign(RValue_ElementForWrite(c.get(), 1), inner.get());
  EXPECT_EQ("{ { 1,{ { 2,{  } },  } },  }", TextOf(c.get()));
  RValue_FreeToUndefined(RValue_ElementForWrite(inner.get(), 1));
}

// ---------------------------------------------------------------------------
// Objects

RValue* g_selfValue = nullptr;

TEST_F(TextFormTest, ObjectsPrintThroughTheirToString) {
  auto* object = reinterpret_cast<ZRObjectBase*>(uintptr_t(0x1000));
  RValue v = Kind(VALUE_OBJECT);
  v.obj = object;
  EXPECT_EQ("", TextOf(&v)) << "without the object-script runtime";

  g_selfValue = &v;
  ObjectScript_Hooks().objectToString = [](ZRObjectBase*, RValue* result) {
    // toString prints the object itself again: the guard cuts it short.
    char* inner = RValue_ToNewText(g_selfValue, 8);
    std::string text = std::string("<") + inner + ">";
    MEM_FREE(inner);
    RValue_CreateString(result, text.c_str());
    return true;
  };
  EXPECT_EQ("<>", TextOf(&v));
  ObjectScript_Hooks().objectToString = [](ZRObjectBase*, RValue*) { return false; };
  EXPECT_EQ("", TextOf(&v));
  ObjectScript_Hooks().objectToString = nullptr;
}

// ---------------------------------------------------------------------------
// Text buffers

TEST_F(TextFormTest, TextBufferGrowsByHalf) {
  TextBuffer b;
  TextBuffer_AppendString(&b, "abc");
  EXPECT_EQ(6, b.capacity);  // (3 + 1) * 3 / 2
  TextBuffer_AppendString(&b, "de");
  EXPECT_EQ(9, b.capacity);  // 6 * 3 / 2
  TextBuffer_AppendString(&b, std::string(100, 'x').c_str());
  EXPECT_EQ(159, b.capacity);  // raised to (5 + 100 + 1) * 3 / 2
  EXPECT_EQ(105, b.length);
  TextBuffer_AppendString(&b, nullptr);
  EXPECT_EQ(105, b.length);
  TextBuffer_AppendInt(&b, -42);
  const RValue v = RValue_MakeReal(3.25);
  TextBuffer_AppendValue(&b, &v);
  EXPECT_EQ("abcde" + std::string(100, 'x') + "-423.25", std::string(b.text));
  EXPECT_EQ(int32_t(std::strlen(b.text)), b.length);

  char* end = TextBuffer_Reserve(&b, 3);
  EXPECT_EQ(b.text + b.length, end);
  std::memcpy(end, "yz", 3);
  b.length += 2;
  EXPECT_EQ('z', b.text[b.length - 1]);
  TextBuffer_Free(&b);
  EXPECT_EQ(nullptr, b.text);
  EXPECT_EQ(0, b.capacity);
  EXPECT_EQ(0, b.length);
}

TEST_F(TextFormTest, TextBufferAppendsLongValues) {
  Value array;
  for (int i = 0; i < 200; ++i) *RValue_ElementForWrite(array.get(), i) = RValue_MakeInt32(i);
  TextBuffer b;
  TextBuffer_AppendValue(&b, array.get());
  std::string expected = "{ { ";
  for (int i = 0; i < 200; ++i) {
    if (i > 0) expected += ',';
    expected += std::to_string(i);
  }
  expected += " },  }";
  EXPECT_EQ(expected, std::string(b.text));
  TextBuffer_Free(&b);
}

TEST_F(TextFormTest, LogTextBufferFormatsUntilItFits) {
  LogTextBuffer b;
  std::string expected;
  for (int i = 0; i < 50; ++i) {
    LogTextBuffer_Printf(&b, "line %d: %s\n", i, "called from - something");
    char line[64];
    std::snprintf(line, sizeof line, "line %d: %s\n", i, "called from - something");
    expected += line;
  }
  EXPECT_EQ(expected, std::string(b.text));
  EXPECT_EQ(int32_t(expected.size()), b.length);
  EXPECT_LT(b.length, b.capacity);
  LogTextBuffer_Free(&b);
  EXPECT_EQ(nullptr, b.text);
}

// ---------------------------------------------------------------------------
// Text utilities

TEST_F(TextFormTest, BoundedLength) {
  EXPECT_EQ(3u, String_BoundedLength("abc", 10));
  EXPECT_EQ(4u, String_BoundedLength("abcdef", 4));
  const char noTerminator[3] = {'a', 'b', 'c'};
  EXPECT_EQ(3u, String_BoundedLength(noTerminator, 3));
  EXPECT_EQ(0u, String_BoundedLength("", 5));
}

TEST_F(TextFormTest, TrimDuplicate) {
  struct Case {
    const char* text;
    const char* trimmed;
  };
  const Case cases[] = {
      {"  a b \t\n", "a b"}, {"\x80x\xff", "x"}, {"   ", ""}, {"", ""}, {"plain", "plain"}, {"\x01\x20z\x7f", "z\x7f"},
  };
  for (const Case& c : cases) {
    char* target = VM_StringCopy("old");
    String_TrimDuplicate(&target, c.text);
    ASSERT_NE(nullptr, target);
    EXPECT_STREQ(c.trimmed, target) << "from \"" << c.text << "\"";
    MEM_FREE(target);
  }
  char* target = VM_StringCopy("old");
  String_TrimDuplicate(&target, nullptr);
  EXPECT_EQ(nullptr, target);

  // The text may be the target's own.
  target = VM_StringCopy("  self  ");
  String_TrimDuplicate(&target, target);
  EXPECT_STREQ("self", target);
  MEM_FREE(target);
}

TEST_F(TextFormTest, NarrowFromWide) {
  const char16_t wide[] = {u'H', 0x00E9, 0x4142, u'!', 0};
  char* text = String_NarrowFromWide(wide);
  EXPECT_STREQ("H\xe9\x42!", text);
  MEM_FREE(text);
  text = String_NarrowFromWide(u"");
  EXPECT_STREQ("", text);
  MEM_FREE(text);
  EXPECT_EQ(nullptr, String_NarrowFromWide(nullptr));
}

}  // namespace
