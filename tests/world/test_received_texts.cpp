// A text made as a received message makes it (copied out of the message's
// bytes, sharing its buffer's memory, or read from a buffer by a script)
// answers string_length, string_copy and string_char_at as Python's str does
// where its bytes are valid UTF-8, and everywhere as the same text made by
// the scripts does. Only a text of one-byte characters alone is known as
// one, so it is answered from its length.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/value.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "stdlib/stdlib.h"
#include "support/builtin_call.h"
#include "support/python.h"
#include "world/unit_world.h"

namespace {

struct TextCase {
  const char* name;
  std::string text;
  bool oneByte;  // every byte below 0x80
  bool valid;    // valid UTF-8 (of characters up to three bytes), so Python decodes it
};

std::string Words(size_t length) {
  std::string text(length, 'w');
  for (size_t i = 5; i < length; i += 6) text[i] = ' ';
  return text;
}

const std::vector<TextCase>& Cases() {
  // clang-format off
  static const std::vector<TextCase> cases = {
      {"empty", "", true, true},
      {"one-byte", "Hello, World! abc", true, true},
      {"long one-byte", Words(40000), true, true},
      {"large one-byte", Words(300000), true, true},
      {"accented", "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65", false, true},
      {"CJK", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE", false, true},
      {"one-byte, then an accent far on", Words(70001) + "\xC3\xA9" + Words(9), false, true},
      {"large, a CJK character last", Words(300000) + "\xE6\x97\xA5", false, true},
      {"a stray continuation byte", Words(200) + "\x80" + Words(20), false, false},
      {"a sequence cut by the end", "ab\xC3", false, false},
      {"a lead swallowing one-byte characters", "a\xE2" "bcdef", false, false},
      {"bytes UTF-8 never uses", "\xFF\xFE" "ab", false, false},
      {"large, one 0xFF far on", Words(100000) + "\xFF" + Words(30), false, false},
  };
  // clang-format on
  return cases;
}

// The calls asked of every text of `length` characters (as string_length
// gives it), out-of-range positions among them.
struct Ask {
  std::vector<std::pair<int64_t, int64_t>> copies;
  std::vector<int64_t> characters;
};

Ask Asked(int64_t length) {
  // clang-format off
  return {{{1, 3}, {0, 2}, {-5, 4}, {length - 1, 100}, {length, 1}, {length + 1, 2}, {2, -1}, {2, 0},
           {INT32_MAX, 5}, {3, INT32_MAX}, {length / 2, 50}},
          {0, 1, 2, -3, length / 2, length - 1, length, length + 1, INT32_MAX}};
  // clang-format on
}

void RegisterStrings() {
  static const bool registered = (InitMathFunctions(), true);
  (void)registered;
}

std::vector<std::string> Answers(const Value& text) {
  RegisterStrings();
  const int64_t length = int64_t(CallBuiltin("string_length", {text}).Real());
  std::vector<std::string> out = {std::to_string(length)};
  const Ask ask = Asked(length);
  for (auto [i, n] : ask.copies) out.push_back(CallBuiltin("string_copy", {text, R(double(i)), R(double(n))}).Text());
  for (int64_t i : ask.characters) out.push_back(CallBuiltin("string_char_at", {text, R(double(i))}).Text());
  return out;
}

std::vector<std::string> PythonAnswers(const std::string& text, int64_t length) {
  std::string copies, characters;
  const Ask ask = Asked(length);
  for (auto [i, n] : ask.copies) copies += "(" + std::to_string(i) + "," + std::to_string(n) + "),";
  for (int64_t i : ask.characters) characters += std::to_string(i) + ",";
  const std::string printed =
      testing_support::RunPythonProgram("t = " + testing_support::PythonBytes(text) +
                                        ".decode()\n"
                                        "out = [str(len(t))]\n"
                                        "for i, n in [" +
                                        copies +
                                        "]:\n"
                                        "    s = max(i, 1) - 1\n"
                                        "    out.append(t[s:s + max(n, 0)])\n"
                                        "for i in [" +
                                        characters +
                                        "]:\n"
                                        "    p = max(i - 1, 0)\n"
                                        "    out.append(t[p] if p < len(t) else '')\n"
                                        "import sys\n"
                                        "sys.stdout.buffer.write('\\x1e'.join(out).encode())\n");
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = printed.find('\x1e', start)) != std::string::npos; start = at + 1) {
    parts.push_back(printed.substr(start, at - start));
  }
  parts.push_back(printed.substr(start));
  return parts;
}

// Ways a message's text is made: each takes the message's bytes, the text
// with its zero and some bytes after it.
struct Way {
  const char* name;
  std::function<Value(const std::string& message)> make;
};

Value FromBuffer(const std::string& message) {
  const int32_t buffer = Buffer_CreateCopy(reinterpret_cast<const uint8_t*>(message.data()), int32_t(message.size()));
  game::Value text;
  size_t zero = 0;
  EXPECT_TRUE(game::BufferTextBeforeZero(buffer, game::BufferBytes(buffer), &text, &zero));
  Value kept(*text.Raw());
  Buffer_Free(buffer);  // a shared text outlives its buffer
  return kept;
}

const Way kWays[] = {
    {"copied out of the bytes",
     [](const std::string& message) {
       size_t length = 0;
       Value text;
       ResultRecord(text.raw(), StringRef_CreateBounded(message.data(), message.size(), &length));
       return text;
     }},
    {"from a buffer of its own", FromBuffer},
    {"from a buffer larger than it", [](const std::string& message) { return FromBuffer(message + Words(400000)); }},
    {"read from a buffer as a script does",
     [](const std::string& message) {
       const int32_t buffer =
           Buffer_CreateCopy(reinterpret_cast<const uint8_t*>(message.data()), int32_t(message.size()));
       Value text;
       EXPECT_EQ(Buffer_GetFromIndex(buffer)->Read(buffer_string, text.get()), 0);
       Buffer_Free(buffer);
       return text;
     }},
};

TEST(ReceivedTexts, AnswerAsPythonAndAsAScriptsTextDo) {
  for (const TextCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> expected = Answers(S(c.text));
    if (c.valid) {
      EXPECT_EQ(expected, PythonAnswers(c.text, int64_t(std::stoll(expected[0]))));
    }
    for (const Way& way : kWays) {
      SCOPED_TRACE(way.name);
      const Value text = way.make(c.text + '\0' + "tail");
      ASSERT_EQ(text.Kind(), VALUE_STRING);
      EXPECT_EQ(StringRef_IsOneByteText(text->str, text->str->text), c.oneByte);
      EXPECT_EQ(Answers(text), expected);
    }
  }
}

}  // namespace
