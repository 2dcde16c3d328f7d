// Texts known to be one-byte characters alone: the string builtins answer
// them by bytes, and what they make of them carries the mark on. Every
// answer must be the one the same text gives without the mark, whatever its
// bytes (accented, damaged, empty, a zero inside), and a mark may only ever
// stand on a text that is all bytes below 0x80.
#include <cstring>
#include <string>
#include <vector>

#include "stdlib/utf8.h"
#include "stdlib_test_util.h"

namespace {

// How a string of a text is made: copied from a C text (unmarked), as a
// received text is (marked when every byte is below 0x80), or filled by
// its maker with bytes that may hold a zero before the record's length.
enum class Made { kCopied, kReceived, kFilled };

Value Made_(Made made, const std::string& bytes) {
  RValue raw = RValue_MakeUndefined();
  raw.kind = VALUE_STRING;
  size_t length = 0;
  switch (made) {
    case Made::kCopied: return S(bytes);
    case Made::kReceived: raw.str = StringRef_CreateBounded(bytes.c_str(), bytes.size() + 1, &length); break;
    case Made::kFilled:
      raw.str = StringRef_Allocate(bytes.size());
      std::memcpy(raw.str->text, bytes.c_str(), bytes.size() + 1);
      break;
  }
  Value v(raw);
  RValue_FreeToUndefined(&raw);
  return v;
}

bool Marked(const Value& v) {
  const RValue* raw = v.get();
  return raw->Kind() == VALUE_STRING && raw->str != nullptr && StringRef_IsOneByteText(raw->str, raw->str->text);
}

// A mark stands only on a text of bytes below 0x80 whose first zero lies at
// its record's length.
::testing::AssertionResult MarkIsSound(const Value& v) {
  if (!Marked(v)) return ::testing::AssertionSuccess();
  const StringRef* record = v.get()->str;
  const std::string text(record->text);
  if (text.size() != size_t(record->length)) {
    return ::testing::AssertionFailure() << "marked, length " << record->length << " for " << text.size() << " bytes";
  }
  for (unsigned char c : text) {
    if (c >= 0x80) return ::testing::AssertionFailure() << "marked, with byte " << int(c) << " in \"" << text << '"';
  }
  return ::testing::AssertionSuccess();
}

const std::vector<std::string> kTexts = {
    "Hello, World! abcabc",
    "aaaa",
    ":a::b:",
    "x@A#b\\#c",
    std::string(300, 'q') + "tail",
    "",
    "Caf\xC3\xA9 cr\xC3\xA8me",              // accented
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",  // CJK
    "a\xE2"
    "bc",         // a lead swallowing one-byte characters
    "ab\xC3",     // a lead cut by the end
    "\x80\x80:",  // continuation bytes alone
    "a\xC1\x81"
    "b",                       // an over-long "A"
    std::string("ab\0cd", 5),  // a zero inside
};

// Subs for the searches: one-byte, accented, over-long forms (of "A", of
// zero), leads cut short, longer than any text, empty.
// clang-format off
const std::vector<std::string> kSubs = {
    "", "a", "aa", "abc", ":", "b:", "q", std::string(299, 'q') + "qt", "\xC3\xA9", "\xC1\x81", "\xC1\x81" "b",
    "b\xC1\x81", "x\xC1", "#\xC1\xA2", "\xC0\x80", "a\xC0\x80", "\xC1", "\x80", "\xE2\x82\xAC", "#", "zz",
    std::string(400, 'q'),
};
// clang-format on

TEST(OneByteTexts, SearchesAnswerAsTheWalkByCharacters) {
  for (const std::string& t : kTexts) {
    for (const std::string& sub : kSubs) {
      SCOPED_TRACE("text \"" + t + "\", sub \"" + sub + '"');
      const std::string text(t.c_str());  // what the string holds
      const double pos = UTF8_FindPos(sub.c_str(), text.c_str()) + 1;
      for (Made made : {Made::kCopied, Made::kReceived, Made::kFilled}) {
        const Value v = Made_(made, t);
        EXPECT_EQ(Call("string_pos", {S(sub), v}).Real(), pos) << int(made);
        const double unmarked = Call("string_count", {S(sub), Made_(Made::kCopied, t)}).Real();
        EXPECT_EQ(Call("string_count", {S(sub), v}).Real(), unmarked) << int(made);
      }
    }
  }
}

TEST(OneByteTexts, SearchesOfValidTextsMatchPython) {
  const std::vector<std::string> texts = {"Hello, World! abcabc", "aaaa", ":a::b:", std::string(300, 'q') + "tail", ""};
  const std::vector<std::string> subs = {"", "a", "aa", "abc", ":", "b:", "q", "qqt", "\xC3\xA9", "zz"};
  std::string py = "cases = [";
  for (const std::string& t : texts) {
    for (const std::string& s : subs) py += "('" + t + "', bytes.fromhex('" + Hex(s) + "').decode()),";
  }
  py += R"(]
for t, s in cases:
    pos = t.find(s) + 1 if s and t else 0
    count = sum(1 for i in range(len(t)) if t.startswith(s, i))
    print(pos, count)
)";
  std::istringstream expected(RunPython(py));
  for (const std::string& t : texts) {
    for (const std::string& s : subs) {
      double pos = -1, count = -1;
      expected >> pos >> count;
      const Value v = Made_(Made::kReceived, t);
      ASSERT_TRUE(Marked(v));
      EXPECT_EQ(Call("string_pos", {S(s), v}).Real(), pos) << t << " / " << s;
      EXPECT_EQ(Call("string_count", {S(s), v}).Real(), count) << t << " / " << s;
    }
  }
}

// Every builtin that makes a text of a text, with the arguments it is
// called with here; `marks` says whether a one-byte text's result carries
// the mark on.
struct Making {
  const char* name;
  std::vector<Value> (*args)(const Value& text);
  bool marks;
};

// clang-format off
const Making kMakings[] = {
    {"string_copy", [](const Value& t) { return std::vector<Value>{t, R(2), R(5)}; }, true},
    {"string_copy", [](const Value& t) { return std::vector<Value>{t, R(0), R(1000)}; }, true},
    {"string_char_at", [](const Value& t) { return std::vector<Value>{t, R(3)}; }, true},
    {"string_delete", [](const Value& t) { return std::vector<Value>{t, R(2), R(2)}; }, true},
    {"string_delete", [](const Value& t) { return std::vector<Value>{t, R(0), R(2)}; }, true},
    {"string_insert", [](const Value& t) { return std::vector<Value>{Made_(Made::kReceived, "<>"), t, R(2)}; }, true},
    {"string_insert", [](const Value& t) { return std::vector<Value>{S("\xC3\xA9"), t, R(2)}; }, false},
    {"string_lower", [](const Value& t) { return std::vector<Value>{t}; }, true},
    {"string_upper", [](const Value& t) { return std::vector<Value>{t}; }, true},
    {"string_repeat", [](const Value& t) { return std::vector<Value>{t, R(3)}; }, true},
    {"string_letters", [](const Value& t) { return std::vector<Value>{t}; }, true},
    {"string_digits", [](const Value& t) { return std::vector<Value>{t}; }, true},
    {"string_lettersdigits", [](const Value& t) { return std::vector<Value>{t}; }, true},
    {"string_replace_all", [](const Value& t) { return std::vector<Value>{t, S("a"), Made_(Made::kReceived, "[a]")}; },
     true},
    {"string_replace_all", [](const Value& t) { return std::vector<Value>{t, S("\xC1\xA1"), S("a")}; }, false},
    {"string_replace_all", [](const Value& t) { return std::vector<Value>{t, S("a\xC1\xA2"), S("-")}; }, false},
    {"string_replace", [](const Value& t) { return std::vector<Value>{t, S("ab"), Made_(Made::kReceived, "")}; }, true},
    {"string_replace", [](const Value& t) { return std::vector<Value>{t, S("b"), S("\xE2\x82\xAC")}; }, false},
    {"string_hash_to_newline", [](const Value& t) { return std::vector<Value>{t}; }, true},
};
// clang-format on

TEST(OneByteTexts, WhatBuiltinsMakeOfATextIsTheSameAndMarkedOnlyWhenOneByte) {
  for (const Making& making : kMakings) {
    for (const std::string& t : kTexts) {
      SCOPED_TRACE(std::string(making.name) + " of \"" + t + '"');
      const Value plain = Call(making.name, making.args(Made_(Made::kCopied, t)));
      EXPECT_TRUE(MarkIsSound(plain));
      for (Made made : {Made::kReceived, Made::kFilled}) {
        const Value v = Made_(made, t);
        const Value out = Call(making.name, making.args(v));
        EXPECT_EQ(out.Text(), plain.Text()) << int(made);
        EXPECT_TRUE(MarkIsSound(out)) << int(made);
        if (Marked(v)) {
          EXPECT_EQ(Marked(out), making.marks) << int(made);
        }
        // What it makes is answered as its unmarked copy is.
        const Value copy = S(out.Text());
        EXPECT_EQ(Call("string_length", {out}).Real(), Call("string_length", {copy}).Real());
        EXPECT_EQ(Call("string_pos", {S("a"), out}).Real(), Call("string_pos", {S("a"), copy}).Real());
      }
    }
  }
}

TEST(OneByteTexts, CharactersAndNumbersMadeAsTextAreMarkedWhenOneByte) {
  struct Case {
    const char* name;
    std::vector<Value> args;
    const char* text;
    bool marked;
  };
  const Case cases[] = {
      {"chr", {R(65)}, "A", true},
      {"chr", {R(233)}, "\xC3\xA9", false},
      {"chr", {R(128)}, "\xC2\x80", false},
      {"chr", {R(0)}, "", true},
      {"ansi_char", {R(0x7F)}, "\x7F", true},
      {"ansi_char", {R(0xE9)}, "\xE9", false},
      {"string_char_at", {S("\xC1\x81"), R(1)}, "A", true},  // an over-long "A" written again
      {"string_char_at", {S("\xC0\x80"), R(1)}, "", true},   // an over-long zero
      {"string_char_at", {S("a\xC3\xA9"), R(2)}, "\xC3\xA9", false},
      {"string_format", {R(-3.25), R(6), R(2)}, "   -3.25", true},
      {"string_letters",
       {S("a\xC3\xA9"
          "b")},
       "ab",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Value out = Call(c.name, c.args);
    EXPECT_EQ(out.Text(), c.text);
    EXPECT_EQ(Marked(out), c.marked) << c.text;
    EXPECT_TRUE(MarkIsSound(out));
  }
}

}  // namespace
