// String builtins by character over ASCII, accented, CJK and damaged UTF-8,
// the same under different process locales, and the UTF-8 routines on texts
// that end exactly where their buffers end.
#include <clocale>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "support/error_capture.h"
#include "stdlib/utf8.h"
#include "stdlib/text_index.h"
#include "stdlib_test_util.h"

namespace {

const std::string kAscii = "Hello, World! abcabc";
const std::string kAccented =
    "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65 \xC3\x89t\xC3\xA9";  // Café crème brûlée Été
const std::string kCjk = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x97\xA5\xE6\x9C\xAC";  // 日本語の日本
const std::string kMixed = "A\xC3\xA9\xE2\x82\xAC\xE6\x97\xA5z";                                      // Aé€日z
const std::vector<std::string> kValidTexts = {kAscii, kAccented, kCjk, kMixed, ""};

// Python's answers for one text: length, copies, characters, positions,
// replacements, overlapping counts, bytes and case mappings.
std::string PythonStringOracle(const std::string& text, const std::string& sub, const std::string& repl) {
  return RunPython("t = bytes.fromhex('" + Hex(text) +
                   "').decode()\n"
                   "sub = bytes.fromhex('" +
                   Hex(sub) +
                   "').decode()\n"
                   "rep = bytes.fromhex('" +
                   Hex(repl) + "').decode()\n" + R"(
out = []
out.append(str(len(t)))                                        # string_length
for i, n in [(1, 3), (0, 2), (3, 100), (len(t) + 1, 2), (2, -1)]:
    out.append(t[max(i, 1) - 1:max(i, 1) - 1 + max(n, 0)])      # string_copy
for i in [0, 1, 2, len(t), len(t) + 1]:
    p = max(i - 1, 0)
    out.append(t[p] if p < len(t) else '')                     # string_char_at
out.append(str(t.find(sub) + 1 if sub and t else 0))           # string_pos
out.append(t.replace(sub, rep) if sub else t)                  # string_replace_all
out.append(str(sum(1 for i in range(len(t)) if t.startswith(sub, i))))  # string_count, overlapping
b = t.encode()
for i in [1, 2, 5, 1000]:
    out.append(str(b[min(max(i - 1, 0), len(b) - 1)] if b else 0))        # string_byte_at
# Simple (one-to-one) case mappings: a character whose full mapping is several
# characters keeps itself.
out.append(''.join(c.upper() if len(c.upper()) == 1 else c for c in t))
out.append(''.join(c.lower() if len(c.lower()) == 1 else c for c in t))
print('\x1e'.join(out), end='')
)");
}

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i; (i = s.find('\x1e', start)) != std::string::npos; start = i + 1)
    parts.push_back(s.substr(start, i - start));
  parts.push_back(s.substr(start));
  return parts;
}

// Everything the table checks, as text, for one text.
std::vector<std::string> RunnerAnswers(const std::string& t, const std::string& sub, const std::string& repl) {
  std::vector<std::string> out;
  const int32_t length = int32_t(Call("string_length", {S(t)}).Real());
  out.push_back(std::to_string(length));
  const std::pair<int, int> copies[] = {{1, 3}, {0, 2}, {3, 100}, {length + 1, 2}, {2, -1}};
  for (auto [i, n] : copies) out.push_back(Call("string_copy", {S(t), R(i), R(n)}).Text());
  for (int i : {0, 1, 2, length, length + 1}) out.push_back(Call("string_char_at", {S(t), R(i)}).Text());
  out.push_back(std::to_string(int(Call("string_pos", {S(sub), S(t)}).Real())));
  out.push_back(Call("string_replace_all", {S(t), S(sub), S(repl)}).Text());
  out.push_back(std::to_string(int(Call("string_count", {S(sub), S(t)}).Real())));
  for (int i : {1, 2, 5, 1000}) out.push_back(std::to_string(int(Call("string_byte_at", {S(t), R(i)}).Real())));
  out.push_back(Call("string_upper", {S(t)}).Text());
  out.push_back(Call("string_lower", {S(t)}).Text());
  return out;
}

struct TextCase {
  std::string text, sub, repl;
};

const std::vector<TextCase> kCases = {
    {kAscii, "abc", "\xE2\x82\xAC"}, {kAccented, "\xC3\xA9", "e"}, {kCjk, "\xE6\x97\xA5\xE6\x9C\xAC", "\xE3\x81\x8B"},
    {kMixed, "\xE2\x82\xAC", ""},    {"aaaa", "aa", "b"},          {"", "x", "y"},
};

// Runs the table under the given locale name (skipped when it is missing).
void CheckUnderLocale(const char* name, const std::vector<std::vector<std::string>>& expected) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, name) == nullptr) {
    std::setlocale(LC_ALL, saved.c_str());
    return;
  }
  for (size_t i = 0; i < kCases.size(); ++i) {
    SCOPED_TRACE(std::string("locale ") + name + ", text " + kCases[i].text);
    EXPECT_EQ(RunnerAnswers(kCases[i].text, kCases[i].sub, kCases[i].repl), expected[i]);
  }
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(Strings, CharacterBuiltinsMatchPythonUnderEveryLocale) {
  std::vector<std::vector<std::string>> expected;
  for (const TextCase& c : kCases) expected.push_back(Split(PythonStringOracle(c.text, c.sub, c.repl)));
  ASSERT_EQ(expected[0].size(), RunnerAnswers("x", "x", "x").size());
  for (const char* name : {"C", "C.UTF-8", "en_US.UTF-8", "tr_TR.UTF-8"}) CheckUnderLocale(name, expected);
}

TEST(Strings, CaseMappingMatchesTheCLibraryTablesWithoutTheProcessLocale) {
  // The C library's C.UTF-8 tables, read through a locale object: the process
  // locale is never switched.
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (utf8 == static_cast<locale_t>(nullptr)) GTEST_SKIP() << "no C.UTF-8 locale";
  int mismatches = 0;
  for (uint32_t c = 0; c <= 0xFFFF; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;
    const uint32_t up = towupper_l(wint_t(c), utf8);
    const uint32_t low = towlower_l(wint_t(c), utf8);
    if (UTF8_ToUpper(c) != (up <= 0xFFFF ? up : c) || UTF8_ToLower(c) != (low <= 0xFFFF ? low : c)) {
      if (++mismatches < 5) ADD_FAILURE() << std::hex << c;
    }
  }
  freelocale(utf8);
  EXPECT_EQ(mismatches, 0);
  // The byte length may change: U+0131 (2 bytes) upper-cases to I (1 byte).
  EXPECT_EQ(Call("string_upper", {S("\xC4\xB1x")}).Text(), "IX");
  EXPECT_EQ(Call("string_upper", {S("stra\xC3\x9F"
                                    "e")})
                .Text(),
            "STRA\xC3\x9F"
            "E");
}

TEST(Strings, OneByteCharactersChangeCaseAsTheTablesSay) {
  // Every one-byte character between two-byte ones, so both paths meet.
  std::string text, lower, upper;
  for (uint32_t c = 1; c < 0x80; ++c) {
    text += char(c);
    lower += char(UTF8_ToLower(c));
    upper += char(UTF8_ToUpper(c));
  }
  const std::string around = "\xC3\x89";  // U+00C9, lowered to U+00E9
  EXPECT_EQ(Call("string_lower", {S(around + text + around)}).Text(), "\xC3\xA9" + lower + "\xC3\xA9");
  EXPECT_EQ(Call("string_upper", {S(around + text + around)}).Text(), around + upper + around);
}

TEST(Strings, PositionEdgeCases) {
  const std::string eEuro = "\xC3\xA9\xE2\x82\xAC";  // é€
  EXPECT_EQ(Call("string_length", {S(eEuro)}).Real(), 2.0);
  EXPECT_EQ(Call("string_byte_length", {S(eEuro)}).Real(), 5.0);
  EXPECT_EQ(Call("string_char_at", {S(eEuro), R(2)}).Text(), "\xE2\x82\xAC");
  EXPECT_EQ(Call("string_ord_at", {S(eEuro), R(2)}).Real(), 8364.0);
  EXPECT_EQ(Call("string_byte_at", {S(eEuro), R(2)}).Real(), 169.0);
  EXPECT_EQ(Call("string_ord_at", {S(eEuro), R(3)}).Real(), -1.0);
  EXPECT_EQ(Call("string_ord_at", {S(eEuro), R(0)}).Real(), 233.0);
  EXPECT_EQ(Call("string_byte_at", {S(""), R(1)}).Real(), 0.0);
  EXPECT_EQ(Call("string_length", {R(12.5)}).Real(), 5.0);  // "12.50"

  EXPECT_EQ(Call("string_delete", {S("abcdef"), R(0), R(2)}).Text(), "abcdef");
  EXPECT_EQ(Call("string_delete", {S("abcdef"), R(2), R(2)}).Text(), "adef");
  EXPECT_EQ(Call("string_delete", {S("abcdef"), R(5), R(100)}).Text(), "abcd");
  EXPECT_EQ(Call("string_delete", {S(eEuro + "x"), R(1), R(1)}).Text(),
            "\xE2\x82\xAC"
            "x");
  EXPECT_EQ(Call("string_insert", {S("X"), S("abc"), R(0)}).Text(), "Xabc");
  EXPECT_EQ(Call("string_insert", {S("X"), S("abc"), R(9)}).Text(), "abcX");
  EXPECT_EQ(Call("string_insert", {S("X"), S(eEuro), R(2)}).Text(), "\xC3\xA9X\xE2\x82\xAC");

  EXPECT_EQ(Call("string_count", {S("aa"), S("aaaa")}).Real(), 3.0);
  EXPECT_EQ(Call("string_count", {S(""), S("abc")}).Real(), 3.0);
  // One one-byte character: counted among longer characters, and as the
  // over-long form of it too, as any count compares decoded characters.
  EXPECT_EQ(Call("string_count", {S(":"), S(eEuro + ":a:" + eEuro + ":")}).Real(), 3.0);
  EXPECT_EQ(Call("string_count", {S(":"), S("a:\xC0\xBA:")}).Real(), 3.0);
  EXPECT_EQ(Call("string_count", {S(":"), S(std::string(100000, ':'))}).Real(), 100000.0);
  // A damaged lead takes the bytes after it into its character, even
  // separators, and a lead cut off by the end is no separator.
  EXPECT_EQ(Call("string_count", {S(":"), S("\xE2::a:")}).Real(), 1.0);
  EXPECT_EQ(Call("string_count", {S(":"), S(":\xE2")}).Real(), 1.0);
  EXPECT_EQ(Call("string_pos", {S("z"), S("abc")}).Real(), 0.0);
  EXPECT_EQ(Call("string_pos", {S(""), S("abc")}).Real(), 0.0);
  EXPECT_EQ(Call("string_replace_all", {S("aaa"), S("a"), S("aa")}).Text(), "aaaaaa");
  EXPECT_EQ(Call("string_replace", {S("a-b-c"), S("-"), S("+")}).Text(), "a+b-c");
  EXPECT_EQ(Call("string_replace_all", {S("abc"), S(""), S("x")}).Text(), "abc");
  EXPECT_EQ(Call("string_repeat", {S("ab"), R(3)}).Text(), "ababab");
  EXPECT_EQ(Call("string_repeat", {S("ab"), R(-1)}).Text(), "");
  // A count given as text must be one number as a whole.
  for (const auto& [count, expected] : std::vector<std::pair<const char*, const char*>>{
           {"3", "aaa"}, {" 3 ", "aaa"}, {"3x", ""}, {"x3", ""}, {"3 3", ""}, {"", ""}}) {
    EXPECT_EQ(Call("string_repeat", {S("a"), S(count)}).Text(), expected) << '"' << count << '"';
  }
}

TEST(Strings, FiltersHashesAndCodes) {
  const std::string text =
      "a1\xC3\xA9"
      "B2\xD9\xA3_ ";  // a1éB2٣_
  EXPECT_EQ(Call("string_letters", {S(text)}).Text(), "aB");
  EXPECT_EQ(Call("string_digits", {S(text)}).Text(), "12");
  EXPECT_EQ(Call("string_lettersdigits", {S(text)}).Text(), "a1B2");
  EXPECT_EQ(Call("string_hash_to_newline", {S("a#b")}).Text(), "a\r\nb");
  EXPECT_EQ(Call("string_hash_to_newline", {S("a\\#b")}).Text(), "a\\#b");
  EXPECT_EQ(Call("string_hash_to_newline", {R(3)}).Text(), "3");
  EXPECT_EQ(Call("chr", {R(65)}).Text(), "A");
  EXPECT_EQ(Call("chr", {R(8364)}).Text(), "\xE2\x82\xAC");
  EXPECT_EQ(Call("chr", {R(233)}).Text(), "\xC3\xA9");
  EXPECT_EQ(Call("chr", {R(65536 + 65)}).Text(), "A");
  EXPECT_EQ(Call("chr", {R(-191)}).Text(), "A");  // -191 & 0x7F
  EXPECT_EQ(Call("ansi_char", {R(233)}).Text(), "\xE9");
  EXPECT_EQ(Call("ord", {S("")}).Real(), 0.0);
  EXPECT_EQ(Call("ord", {S("\xE2\x82\xAC")}).Real(), 8364.0);
}

TEST(Strings, SetByteAtWorksOnACopy) {
  ErrorCapture capture;
  Value original = S("abc");
  EXPECT_EQ(Call("string_set_byte_at", {original, R(2), R(0x5A)}).Text(), "aZc");
  EXPECT_EQ(original.Text(), "abc");
  EXPECT_EQ(Call("string_set_byte_at", {original, R(0), R(0x5A)}).Text(), "abc");
  EXPECT_NE(ErrorCapture::LastReport().find("string_set_byte_at : index beyond end of string"), std::string::npos);
  EXPECT_EQ(Call("string_set_byte_at", {original, R(2), R(0)}).Text(), "a");
}

TEST(Strings, FormatMatchesPrintf) {
  const struct {
    double x;
    int total, decimals;
  } cases[] = {{3.14159, 5, 2},     {2.5, 3, 1}, {2.5, 3, -1}, {-0.125, 0, 2},
               {1234567.891, 2, 3}, {0.5, 1, 0}, {1.5, 1, 0},  {1e20, 4, 2}};
  std::string py = "cases=[";
  for (const auto& c : cases)
    py += "(" + std::to_string(c.x) + "," + std::to_string(c.total) + "," + std::to_string(c.decimals) + "),";
  py += "]\nfor x, t, d in cases:\n  t, d = max(t, 0), max(d, 0)\n  print('%*.*f' % (t + d, d, x))\n";
  std::istringstream expected(RunPython(py));
  for (const auto& c : cases) {
    std::string line;
    std::getline(expected, line);
    EXPECT_EQ(Call("string_format", {R(c.x), R(c.total), R(c.decimals)}).Text(), line) << c.x;
  }
  EXPECT_EQ(Call("string_format", {R(3.14159), R(5), R(2)}).Text(), "   3.14");
  EXPECT_EQ(Call("string_format", {R(2.5), R(3), R(1)}).Text(), " 2.5");
  EXPECT_EQ(Call("string_format", {S("as is"), R(9), R(9)}).Text(), "as is");
}

// ---------------------------------------------------------------------------
// Damaged UTF-8: texts in buffers that end right after their terminator, so
// the sanitiser catches any read past the end.

std::unique_ptr<char[]> Exact(const std::string& bytes) {
  std::unique_ptr<char[]> p(new char[bytes.size() + 1]);
  std::memcpy(p.get(), bytes.data(), bytes.size());
  p[bytes.size()] = 0;
  return p;
}

const std::vector<std::string> kDamaged = {
    "\xE2",              // three-byte lead cut by the end
    "\xE2\x82",          // three-byte lead, one continuation, end
    "ab\xC3",            // two-byte lead at the end
    "\xF0\x9F\x98\x80",  // a four-byte sequence: three-byte character and a stray byte
    "\x80\x80\x80",      // continuation bytes alone
    "\xFF\xFE",          // bytes no UTF-8 uses
    "a\xE2"
    "bc",  // a lead swallowing ASCII
    "\xC3",
};

TEST(StringsDamaged, RoutinesStopAtTheEnd) {
  struct Expect {
    int32_t length;
  };
  const int32_t lengths[] = {1, 1, 3, 2, 2, 1, 2, 1};
  for (size_t i = 0; i < kDamaged.size(); ++i) {
    SCOPED_TRACE(i);
    auto text = Exact(kDamaged[i]);
    EXPECT_EQ(UTF8_Length(text.get()), lengths[i]);
    const char* end = UTF8_Skip(text.get(), 1000);
    EXPECT_EQ(end, text.get() + kDamaged[i].size());
    const char* cursor = text.get();
    for (int k = 0; k < 10; ++k) UTF8_DecodeChar(&cursor);
    EXPECT_EQ(cursor, end);
    UTF8_FindString(text.get(), "\xE2\x82\xAC");
    UTF8_FindPos("\xE2", text.get());
    UTF8_FindLastOf(text.get(), '/', '\\');
    auto sub = Exact("\xE2");
    UTF8_CompareN(text.get(), sub.get(), 5);
    UTF8_CompareNoCase(text.get(), sub.get());
  }
  // A four-byte sequence reads as a three-byte character and a stray byte.
  const char* p = "\xF0\x9F\x98\x80";
  EXPECT_EQ(UTF8_DecodeChar(&p), 0x07D8u);  // (0xF0 & 0x0F) << 12 | (0x9F & 0x3F) << 6 | (0x98 & 0x3F)
  EXPECT_EQ(UTF8_DecodeChar(&p), 0u);       // 0x80 alone: two-byte lead cut by the end
}

TEST(StringsDamaged, BuiltinsGiveTheSameAnswersUnderEveryLocale) {
  auto answers = [] {
    std::vector<std::string> out;
    for (const std::string& t : kDamaged) {
      const auto runner = RunnerAnswers(t, "\xE2", "x");
      out.insert(out.end(), runner.begin(), runner.end());
      out.push_back(Call("string_lettersdigits", {S(t)}).Text());
      out.push_back(std::to_string(int(Call("ord", {S(t)}).Real())));
      out.push_back(Call("string_format", {S(t), R(1), R(1)}).Text());
      out.push_back(Call("string_delete", {S(t), R(1), R(1)}).Text());
      out.push_back(Call("string_insert", {S("!"), S(t), R(2)}).Text());
      out.push_back(Call("string_hash_to_newline", {S(t + "#")}).Text());
    }
    return out;
  };
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  const auto inC = answers();
  if (std::setlocale(LC_ALL, "C.UTF-8") != nullptr) {
    EXPECT_EQ(answers(), inC);
  }
  std::setlocale(LC_ALL, saved.c_str());
  // "a\xE2bc": the lead takes "bc" with it, so only "a" survives the filter.
  EXPECT_EQ(Call("string_lettersdigits", {S("a\xE2"
                                            "bc")})
                .Text(),
            "a");
}

// ---------------------------------------------------------------------------
// Walking one text by positions: the builtins remember places in a string
// record between calls. Their answers must be those of a walk from the start
// whatever order the positions come in.

// Positions that walk forward in pieces, jump back, hop at random and run
// past the end, as loops over a text do.
std::vector<std::pair<int, int>> WalkPositions(int length, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::pair<int, int>> out;
  for (int i = 1; i <= length + 60; i += 37) out.push_back({i, 37});
  for (int i = length + 2; i > -3; i -= 53) out.push_back({i, 5});
  std::uniform_int_distribution<int> position(-2, length + 3), count(-1, 300);
  for (int k = 0; k < 150; ++k) out.push_back({position(random), count(random)});
  return out;
}

// About 1,500 characters of one-, two- and three-byte characters after a
// one-byte run, so the places are found through every route.
std::string LongMixedText() {
  const std::string pieces[] = {"a", "Z", " ", "\xC3\xA9", "\xD0\x96", "\xE2\x82\xAC", "\xE6\x97\xA5"};
  std::mt19937 random(7);
  std::string text(300, 'x');
  for (int i = 0; i < 1200; ++i) text += pieces[random() % std::size(pieces)];
  return text;
}

// Each builtin's answers over one shared value, in the order given.
std::vector<std::string> WalkAnswers(const Value& text, const std::vector<std::pair<int, int>>& positions) {
  std::vector<std::string> out;
  for (auto [i, n] : positions) {
    out.push_back(Call("string_copy", {text, R(i), R(n)}).Text());
    out.push_back(Call("string_char_at", {text, R(i)}).Text());
    out.push_back(std::to_string(int64_t(Call("string_ord_at", {text, R(i)}).Real())));
    out.push_back(std::to_string(int64_t(Call("string_byte_at", {text, R(i)}).Real())));
    out.push_back(Call("string_delete", {text, R(i), R(n)}).Text());
    out.push_back(Call("string_insert", {S("|"), text, R(i)}).Text());
    out.push_back(std::to_string(int64_t(Call("string_length", {text}).Real())));
  }
  return out;
}

// The same answers from plain walks from the start of a private copy.
std::vector<std::string> PlainWalkAnswers(const std::string& t, const std::vector<std::pair<int, int>>& positions) {
  auto copy = Exact(t);
  const char* text = copy.get();
  const int64_t length = UTF8_Length(text);
  std::vector<std::string> out;
  for (auto [i, n] : positions) {
    const char* start = UTF8_Skip(text, std::max(i, 1) - 1);
    out.push_back(std::string(start, UTF8_Skip(start, std::max(n, 0))));
    const char* at = start;
    const uint32_t code = *at != 0 ? UTF8_DecodeChar(&at) : 0;
    char buffer[4];
    char* end = buffer;
    if (*start != 0) UTF8_EncodeChar(&end, code);
    out.push_back(std::string(buffer, end).c_str());  // a result ends at its first zero byte
    out.push_back(std::to_string(*start != 0 ? int64_t(code) : -1));
    const int64_t bytes = int64_t(t.size());
    out.push_back(std::to_string(
        bytes == 0 ? 0 : static_cast<unsigned char>(t[size_t(std::clamp<int64_t>(i - 1, 0, bytes - 1))])));
    if (n <= 0 || i < 1 || i > length) {
      out.push_back(t);
    } else {
      out.push_back(std::string(text, start) + UTF8_Skip(start, n));
    }
    out.push_back(std::string(text, start) + "|" + start);
    out.push_back(std::to_string(length));
  }
  return out;
}

TEST(StringsWalk, PositionsOverOneValueMatchPythonSlicing) {
  const std::string text = LongMixedText();
  const int length = int(Call("string_length", {S(text)}).Real());
  const auto positions = WalkPositions(length, 11);
  std::string list;
  for (auto [i, n] : positions) list += "(" + std::to_string(i) + "," + std::to_string(n) + "),";
  const std::string python = RunPython("t = bytes.fromhex('" + Hex(text) +
                                       "').decode()\n"
                                       "out = []\n"
                                       "for i, n in [" +
                                       list + R"(]:
    s = max(i, 1) - 1
    out.append(t[s:s + max(n, 0)])                          # string_copy
    out.append(t[s] if s < len(t) else '')                  # string_char_at
    out.append(str(ord(t[s]) if s < len(t) else -1))        # string_ord_at
    b = t.encode()
    out.append(str(b[min(max(i - 1, 0), len(b) - 1)]))      # string_byte_at
    out.append(t if n <= 0 or i < 1 or i > len(t) else t[:i - 1] + t[i - 1 + n:])  # string_delete
    out.append(t[:s] + '|' + t[s:])                         # string_insert
    out.append(str(len(t)))                                 # string_length
print('\x1e'.join(out), end='')
)");
  stdlib_detail::TextIndex_ForgetAll();
  const Value shared = S(text);
  EXPECT_EQ(WalkAnswers(shared, positions), Split(python));
}

TEST(StringsWalk, DamagedTextsGiveThePlainWalksAnswers) {
  std::mt19937 random(3);
  std::vector<std::string> texts = kDamaged;
  // Long random bytes: every lead, cut sequences and stray continuations.
  for (int k = 0; k < 3; ++k) {
    std::string t(600, '\0');
    for (char& c : t) c = char(1 + random() % 255);
    texts.push_back(t);
  }
  texts.push_back(std::string(400, 'q') + "\xE2\x82");  // a long one-byte run, then a cut sequence
  // One-byte runs of every length from 1 to 40 between two-byte characters
  // after a two-byte start, so runs begin and end at every byte of a word,
  // at marks and at the text's end.
  std::string runs = "\xC3\xA9";
  for (int n = 1; n <= 40; ++n) runs += std::string(size_t(n), char('a' + n % 26)) + "\xD0\x96";
  texts.push_back(runs + std::string(13, 'z'));
  for (size_t k = 0; k < texts.size(); ++k) {
    SCOPED_TRACE(k);
    const auto positions = WalkPositions(int(texts[k].size()), uint32_t(k));
    const Value shared = S(texts[k]);
    const auto answers = WalkAnswers(shared, positions);
    const auto expected = PlainWalkAnswers(texts[k], positions);
    ASSERT_EQ(answers.size(), expected.size());
    for (size_t a = 0; a < answers.size(); ++a) {
      ASSERT_EQ(answers[a], expected[a]) << "answer " << a % 7 << " of position " << a / 7;
    }
  }
}

TEST(StringsWalk, TextsWalkedInTurnAndFreedRecordsKeepTheirOwnAnswers) {
  // More texts walked in turn than places are remembered, each a record of
  // its own; then records freed and new ones made (the pools hand the same
  // memory back) with other texts.
  std::vector<std::string> texts;
  for (int k = 0; k < 6; ++k)
    texts.push_back(std::string(size_t(200 + 50 * k), char('a' + k)) + "\xC3\xA9" + std::to_string(k));
  std::vector<Value> values;
  for (const std::string& t : texts) values.push_back(S(t));
  for (int i = 1; i < 320; i += 7) {
    for (size_t k = 0; k < texts.size(); ++k) {
      ASSERT_EQ(Call("string_copy", {values[k], R(i), R(9)}).Text(), PlainWalkAnswers(texts[k], {{i, 9}})[0])
          << k << " " << i;
    }
  }
  for (int round = 0; round < 20; ++round) {
    const std::string t = std::string(size_t(round), '\xE2') + std::string(size_t(90 - round), 'y');
    Value v = S(t);
    const auto positions = WalkPositions(int(t.size()), uint32_t(round));
    EXPECT_EQ(WalkAnswers(v, positions), PlainWalkAnswers(t, positions)) << round;
  }
}

}  // namespace
