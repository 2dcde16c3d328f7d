// String builtins. Positions and lengths count characters (UTF-8, see
// utf8.h) and are 1-based; only the byte builtins count bytes.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>

#include "core/diagnostics.h"
#include "core/value.h"
#include "builtin_util.h"
#include "stdlib/stdlib.h"
#include "stdlib/utf8.h"
#include "text_index.h"

namespace stdlib_detail {
namespace {

// Whether argument `index`, whose text is `text`, is a string known to be
// one-byte characters alone.
bool IsOneByteArgument(RValue* args, int index, const char* text) {
  return args[index].Kind() == VALUE_STRING && StringRef_IsOneByteText(args[index].str, text);
}

// The string of a character a builtin wrote (a longer one holds no zero
// byte), marked as one-byte when it is one byte. A character 0 ends the
// text before it: the empty text.
void ResultCharacter(RValue& result, const char* bytes, size_t size) {
  if (size == 1 && bytes[0] == 0) size = 0;
  const bool oneByte = size == 0 || (size == 1 && static_cast<unsigned char>(bytes[0]) < 0x80);
  ResultBytes(result, std::string_view(bytes, size), oneByte);
}

// ---------------------------------------------------------------------------
// Searching a text of one-byte characters alone
//
// A match starts only where the text's byte could start the sub's first
// character (UTF8_CanStartMatch): in such a text, nowhere for a sub whose
// first byte is 0x80 or more. From there on decoded characters are
// compared, so the sub matches exactly where the text holds the bytes of
// its code points: a one-byte character stands for itself, an over-long
// form (or a lead cut short) for the byte its bits spell. A code point of
// 0x80 or more equals no character there, nor the end, so that sub matches
// nowhere; a code point 0 matches the end alone, and such a sub is left to
// the walk by characters. The rest is a search for bytes, a character's
// place its byte's.

class OneByteSearch {
 public:
  OneByteSearch(const char* text, size_t length, const char* sub) : text_(text, length) {
    const std::string_view whole(sub);
    if (std::none_of(whole.begin(), whole.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
      sub_ = whole;
      return;
    }
    nowhere_ = static_cast<unsigned char>(*sub) >= 0x80;
    for (const char* at = sub; *at != 0 && !nowhere_;) {
      const uint32_t c = UTF8_DecodeChar(&at);
      nowhere_ = c >= 0x80;
      walks_ = walks_ || c == 0;
      own_.push_back(char(c));
    }
    sub_ = own_;
  }

  // Whether the sub holds a code point 0: the caller walks by characters.
  bool walks() const { return walks_; }
  // The byte offset of the first match at or after byte `from`, or npos;
  // a match takes as many bytes as the sub has characters.
  size_t Find(size_t from) const {
    if (nowhere_ || sub_.empty() || text_.size() - from < sub_.size()) return std::string_view::npos;
    const void* at = memmem(text_.data() + from, text_.size() - from, sub_.data(), sub_.size());
    return at != nullptr ? size_t(static_cast<const char*>(at) - text_.data()) : std::string_view::npos;
  }
  size_t MatchBytes() const { return sub_.size(); }
  std::string_view text() const { return text_; }
  // The first match's 0-based position, -1 for none (UTF8_FindPos's).
  int64_t Position() const {
    const size_t at = Find(0);
    return at != std::string_view::npos ? int64_t(at) : -1;
  }
  // Matches, overlapping ones included; an empty sub matches at every
  // character.
  size_t Count() const {
    if (nowhere_) return 0;
    if (sub_.empty()) return text_.size();
    if (sub_.size() == 1) {
      return UTF8_CountOneByteCharacter(text_.data(), text_.size(), static_cast<unsigned char>(sub_[0]));
    }
    size_t count = 0;
    for (size_t at = Find(0); at != std::string_view::npos; at = Find(at + 1)) ++count;
    return count;
  }

 private:
  std::string_view text_;
  std::string_view sub_;  // the bytes to find: the sub's own or `own_`
  std::string own_;
  bool nowhere_ = false;
  bool walks_ = false;
};

// ---------------------------------------------------------------------------
// Lengths and reading by position

void F_StringLength(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, TextIndex(args, 0).Length());
}

void F_StringByteLength(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, double(TextIndex(args, 0).Bytes()));
}

void F_StringPos(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* sub = Arg_String(args, 0);
  const char* text = Arg_String(args, 1);
  if (sub != nullptr && IsOneByteArgument(args, 1, text)) {
    const OneByteSearch search(text, size_t(args[1].str->length), sub);
    if (!search.walks()) return ResultReal(result, double(search.Position() + 1));
  }
  ResultReal(result, UTF8_FindPos(sub, text) + 1);
}

void F_StringCount(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* sub = ArgText(args, 0);
  const char* text = ArgText(args, 1);
  if (IsOneByteArgument(args, 1, text)) {
    const OneByteSearch search(text, size_t(args[1].str->length), sub);
    if (!search.walks()) return ResultReal(result, double(search.Count()));
  }
  const int32_t n = UTF8_Length(sub);
  // Every character is a possible start, so overlapping matches count.
  const unsigned char first = static_cast<unsigned char>(*sub);
  int32_t count = 0;
  if (n == 1 && first < 0x80) {
    // A text whose end was found when its string was made (a message's
    // text, say) is not measured again.
    const StringRef* record = args[1].Kind() == VALUE_STRING ? args[1].str : nullptr;
    return ResultReal(result, double(UTF8_CountOneByteCharacter(text, StringRef_Bytes(record, text), first)));
  }
  for (int size; (size = UTF8_CharSize(text)) != 0; text += size) {
    if ((first == 0 || UTF8_CanStartMatch(static_cast<unsigned char>(*text), first)) &&
        UTF8_CompareN(text, sub, n) == 0) {
      ++count;
    }
  }
  ResultReal(result, count);
}

void F_StringCopy(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  TextIndex text(args, 0);
  const int64_t index = int64_t(std::max(Arg_Int32(args, 1), 1)) - 1;
  const int32_t count = Arg_Int32(args, 2);
  const char* start = text.At(index);
  const char* end = text.At(index + std::max(count, 0));
  const std::string_view piece(start, size_t(end - start));
  // A piece of a one-byte text holds no zero either.
  if (text.OneByte()) return ResultBytes(result, piece, true);
  ResultText(result, piece);
}

void F_StringCharAt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int64_t position = std::max<int64_t>(int64_t(Arg_Int32(args, 1)) - 1, 0);
  const char* at = TextIndex(args, 0).At(position);
  char buffer[4] = {};
  char* out = buffer;
  // Decoding and encoding again writes a damaged sequence in its read form.
  if (*at != 0) UTF8_EncodeChar(&out, UTF8_DecodeChar(&at));
  ResultCharacter(result, buffer, size_t(out - buffer));
}

void F_StringOrdAt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int64_t position = std::max<int64_t>(int64_t(Arg_Int32(args, 1)) - 1, 0);
  const char* at = TextIndex(args, 0).At(position);
  ResultReal(result, *at != 0 ? double(UTF8_DecodeChar(&at)) : -1.0);
}

void F_StringByteAt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  TextIndex index(args, 0);
  const char* text = index.text();
  const int64_t length = int64_t(index.Bytes());
  if (length == 0) {
    ResultReal(result, 0.0);
    return;
  }
  const int64_t position = std::clamp<int64_t>(int64_t(Arg_Int32(args, 1)) - 1, 0, length - 1);
  ResultReal(result, static_cast<unsigned char>(text[position]));
}

void F_StringSetByteAt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  std::string copy = ArgText(args, 0);
  const int64_t position = int64_t(Arg_Int32(args, 1)) - 1;
  const int32_t byte = Arg_Int32(args, 2);
  if (position < 0 || position >= int64_t(copy.size())) {
    Error_Report("string_set_byte_at : index beyond end of string", false);
  } else {
    // A zero byte ends the text there.
    copy[size_t(position)] = char(byte & 0xFF);
  }
  ResultText(result, std::string_view(copy));
}

// ---------------------------------------------------------------------------
// Editing

void F_StringDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  TextIndex index(args, 0);
  const char* text = index.text();
  const int64_t position = int64_t(Arg_Int32(args, 1)) - 1;
  const int32_t count = Arg_Int32(args, 2);
  if (count <= 0 || position < 0 || position >= index.Length()) {
    if (index.OneByte()) return ResultBytes(result, std::string_view(text, index.Bytes()), true);
    ResultText(result, text);
    return;
  }
  const char* from = index.At(position);
  const char* to = index.At(position + count);
  std::string out(text, size_t(from - text));
  out.append(to);
  if (index.OneByte()) return ResultBytes(result, out, true);
  ResultText(result, std::string_view(out));
}

void F_StringInsert(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* sub = ArgText(args, 0);
  TextIndex index(args, 1);
  const char* text = index.text();
  const int64_t position = std::max<int64_t>(int64_t(Arg_Int32(args, 2)) - 1, 0);
  const char* at = index.At(position);
  std::string out;
  out.reserve(std::strlen(text) + std::strlen(sub));
  out.append(text, size_t(at - text));
  out.append(sub);
  out.append(at);
  if (index.OneByte() && IsOneByteArgument(args, 0, sub)) return ResultBytes(result, out, true);
  ResultText(result, std::string_view(out));
}

// One-byte characters change only between A-Z and a-z: no table walk.
template <bool Upper>
char ChangedAscii(unsigned char b) {
  const bool changes = Upper ? (b >= 'a' && b <= 'z') : (b >= 'A' && b <= 'Z');
  return char(changes ? b ^ 0x20 : b);
}

template <bool Upper>
void F_StringCase(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* text = ArgText(args, 0);
  const size_t length = std::strlen(text);
  // A text of one-byte characters (the common case) keeps its length: it is
  // changed straight into the result's string.
  StringRef* record = StringRef_Allocate(length);
  size_t ascii = 0;
  for (; ascii < length; ++ascii) {
    const auto b = static_cast<unsigned char>(text[ascii]);
    if (b >= 0x80) break;
    record->text[ascii] = ChangedAscii<Upper>(b);
  }
  if (ascii == length) {
    record->text[length] = 0;
    record->lengthIsFirstZero = true;
    record->oneByteText = true;
    return ResultRecord(result, record);
  }
  // From the first longer character on, every character re-encodes in at
  // most three bytes.
  std::unique_ptr<char[]> out(new char[ascii + (length - ascii) * 3]);
  std::memcpy(out.get(), record->text, ascii);
  StringRef_Release(record);
  char* cursor = out.get() + ascii;
  text += ascii;
  while (*text != 0) {
    const auto b = static_cast<unsigned char>(*text);
    if (b < 0x80) {
      *cursor++ = ChangedAscii<Upper>(b);
      ++text;
      continue;
    }
    const uint32_t c = UTF8_DecodeChar(&text);
    UTF8_EncodeChar(&cursor, Upper ? UTF8_ToUpper(c) : UTF8_ToLower(c));
  }
  ResultText(result, std::string_view(out.get(), size_t(cursor - out.get())));
}

void F_StringRepeat(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const std::string_view text = ArgText(args, 0);
  const int32_t count = Arg_Int32(args, 1);
  std::string out;
  if (count > 0) {
    out.reserve(text.size() * size_t(count));
    for (int32_t i = 0; i < count; ++i) out.append(text);
  }
  if (IsOneByteArgument(args, 0, text.data())) return ResultBytes(result, out, true);
  ResultText(result, std::string_view(out));
}

bool IsLetter(uint32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(uint32_t c) { return c >= '0' && c <= '9'; }

// Keeps the one-byte characters that pass; every other character, its bytes
// included, is dropped.
template <bool Letters, bool Digits>
void F_StringFilter(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* text = ArgText(args, 0);
  std::string out;
  out.reserve(std::strlen(text));
  for (int size; (size = UTF8_CharSize(text)) != 0; text += size) {
    if (size != 1) continue;
    const uint32_t c = static_cast<unsigned char>(*text);
    if ((Letters && IsLetter(c)) || (Digits && IsDigit(c))) out.push_back(char(c));
  }
  ResultBytes(result, out, true);
}

// string_replace's answer for a text of one-byte characters alone: a
// search by bytes.
template <bool All>
void ResultReplaced(RValue& result, const OneByteSearch& search, RValue* args, const char* replacement) {
  const std::string_view text = search.text();
  std::string out;
  size_t copied = 0;  // the bytes of the text appended so far
  constexpr size_t kNone = std::string_view::npos;
  for (size_t at = search.Find(0); at != kNone; at = All ? search.Find(copied) : kNone) {
    out.append(text.substr(copied, at - copied));
    out.append(replacement);
    copied = at + search.MatchBytes();
  }
  out.append(text.substr(copied));
  ResultBytes(result, out, IsOneByteArgument(args, 2, replacement));
}

// Replaces the first (or every) occurrence of `sub`, scanning left to right
// and never searching the inserted text.
template <bool All>
void F_StringReplace(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* text = ArgText(args, 0);
  const char* sub = ArgText(args, 1);
  const char* replacement = ArgText(args, 2);
  if (*sub == 0) {
    ResultText(result, text);
    return;
  }
  if (IsOneByteArgument(args, 0, text)) {
    const OneByteSearch search(text, size_t(args[0].str->length), sub);
    if (!search.walks()) return ResultReplaced<All>(result, search, args, replacement);
  }
  const int32_t n = UTF8_Length(sub);
  const unsigned char first = static_cast<unsigned char>(*sub);
  std::string out;
  const char* copied = text;  // start of the text not yet appended
  const char* p = text;
  for (int size; (size = UTF8_CharSize(p)) != 0;) {
    const bool candidate = UTF8_CanStartMatch(static_cast<unsigned char>(*p), first);
    if (candidate && UTF8_CompareN(p, sub, n) == 0) {
      out.append(copied, size_t(p - copied));
      out.append(replacement);
      p = UTF8_Skip(p, n);
      copied = p;
      if (!All) break;
      continue;
    }
    p += size;
  }
  out.append(copied);
  if (IsOneByteArgument(args, 0, text) && IsOneByteArgument(args, 2, replacement)) {
    return ResultBytes(result, out, true);
  }
  ResultText(result, std::string_view(out));
}

void F_StringHashToNewline(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  char* owned = nullptr;
  const char* text = RValue_StringText(&args[0]);
  if (!args[0].IsString()) text = owned = Value_ToString(&args[0]);
  if (text == nullptr) text = "";
  const bool oneByte = IsOneByteArgument(args, 0, text);
  std::string out;
  out.reserve(std::strlen(text) + 16);
  uint32_t previous = 0;
  for (int size; (size = UTF8_CharSize(text)) != 0; text += size) {
    const uint32_t c = static_cast<unsigned char>(*text);
    if (size == 1 && c == '#' && previous != '\\') {
      out.append("\r\n");
    } else {
      out.append(text, size_t(size));
    }
    const char* q = text;
    previous = UTF8_DecodeChar(&q);
  }
  if (owned != nullptr) MEM_FREE(owned);
  if (oneByte) return ResultBytes(result, out, true);
  ResultText(result, std::string_view(out));
}

// Fixed-point text as "%*.*f" writes it, without the process locale. Widths
// and precisions are held to a sane size: beyond it they only pad.
void F_StringFormat(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (args[0].IsString()) {
    ResultText(result, RValue_StringText(&args[0]));
    return;
  }
  constexpr int32_t kMaxField = 1 << 16;
  const double x = Arg_Real(args, 0);
  const int64_t total = std::max(Arg_Int32(args, 1), 0);
  const int32_t decimals = std::min(std::max(Arg_Int32(args, 2), 0), kMaxField);
  const int64_t width = std::min<int64_t>(total + decimals, kMaxField);
  std::string digits(size_t(decimals) + 400, '\0');
  const auto r = std::to_chars(digits.data(), digits.data() + digits.size(), x, std::chars_format::fixed, decimals);
  digits.resize(r.ec == std::errc() ? size_t(r.ptr - digits.data()) : 0);
  if (int64_t(digits.size()) < width) digits.insert(0, size_t(width - int64_t(digits.size())), ' ');
  ResultBytes(result, digits, true);  // digits, signs, points and spaces
}

// ---------------------------------------------------------------------------
// Characters and codes

void F_Chr(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t code = Arg_Int32(args, 0);
  char buffer[4] = {};
  char* out = buffer;
  if (code >= 128) {
    UTF8_EncodeChar(&out, uint32_t(code) & 0xFFFF);
  } else {
    *out++ = char(code & 0x7F);
  }
  ResultCharacter(result, buffer, size_t(out - buffer));
}

void F_AnsiChar(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char byte = char(Arg_Int32(args, 0) & 0xFF);
  ResultCharacter(result, &byte, 1);
}

void F_Ord(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, UTF8_FirstCodePoint(Arg_String(args, 0)));
}

}  // namespace

void RegisterStringFunctions() {
  static const BuiltinSpec kStringBuiltins[] = {
      {"string_length", F_StringLength, 1, false},
      {"string_byte_length", F_StringByteLength, 1, false},
      {"string_pos", F_StringPos, 2, false},
      {"string_count", F_StringCount, 2, false},
      {"string_copy", F_StringCopy, 3, false},
      {"string_char_at", F_StringCharAt, 2, false},
      {"string_ord_at", F_StringOrdAt, 2, false},
      {"string_byte_at", F_StringByteAt, 2, false},
      {"string_set_byte_at", F_StringSetByteAt, 3, false},
      {"string_delete", F_StringDelete, 3, false},
      {"string_insert", F_StringInsert, 3, false},
      {"string_lower", F_StringCase<false>, 1, false},
      {"string_upper", F_StringCase<true>, 1, false},
      {"string_repeat", F_StringRepeat, 2, false},
      {"string_letters", F_StringFilter<true, false>, 1, false},
      {"string_digits", F_StringFilter<false, true>, 1, false},
      {"string_lettersdigits", F_StringFilter<true, true>, 1, false},
      {"string_replace", F_StringReplace<false>, 3, false},
      {"string_replace_all", F_StringReplace<true>, 3, false},
      {"string_hash_to_newline", F_StringHashToNewline, 1, false},
      {"string_format", F_StringFormat, 3, false},
      {"chr", F_Chr, 1, false},
      {"ansi_char", F_AnsiChar, 1, false},
      {"ord", F_Ord, 1, false},
  };
  Builtin_RegisterTable(kStringBuiltins);
}

}  // namespace stdlib_detail
