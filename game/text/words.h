// Splitting the game's delimited texts: field n of a text whose fields are
// separated by one character, and a run of space-separated words.
#pragma once

#include <array>
#include <concepts>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_api.h"

namespace game {

// The characters the game's texts are delimited by, as get_word takes them:
// their codes.
inline constexpr int kSpace = ' ';
inline constexpr int kPlus = '+';
inline constexpr int kHyphen = '-';
inline constexpr int kColon = ':';
inline constexpr int kSemicolon = ';';
inline constexpr int kGreater = '>';
inline constexpr int kUnderscore = '_';
inline constexpr int kBar = '|';
inline constexpr int kTilde = '~';

// A text cut once at a one-byte delimiter: fields(n) is what
// get_word(text, n, delimiter) gives (but leaves no `s`), damaged UTF-8
// included. Server texts of many records are read through this, so that
// they cost one pass rather than one per field. The cut notes where each
// field lies; a field is made a string only when it is asked for, so a
// record read for a few of its fields costs those few.
class Fields {
 public:
  Fields(const Value& text, char delimiter);
  // Field n of `records` cut in its turn at `delimiter`: what
  // Fields(records(n), delimiter) holds, with no string made of field n
  // (a record of a list read field by field).
  Fields(const Fields& records, int n, char delimiter);
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;

  Value operator()(const Value& n) const;
  // real_of(fields(n)) for a whole field number, read where the field lies
  // with no string made of it (a record's numbers).
  double RealOf(int n) const;
  // string_count(chr(delimiter), text): how many delimiters the text holds
  // among its characters (one fewer than its fields, where it holds any).
  double delimiters() const;
  // The same for a whole field number (the game's every loop), with no
  // value made of it; a double still goes through the value.
  template <std::same_as<int> N>
  Value operator()(N n) const {
    const size_t i = Named(n);
    return i != kNoField ? Field(i) : Value(0);
  }

 private:
  // The cut of a text that ends at its first zero byte (`text` keeps its
  // bytes).
  void Cut(const Value& text, char delimiter);
  // The cut of `all`, which lies in text_ (the whole of it: `isText`) and
  // whose characters all stand as their bytes do.
  void CutStanding(std::string_view all, char delimiter, bool isText);
  // A text with a damaged character, read character by character: its
  // fields as read are kept in read_.
  void CutByCharacters(const char* all, char delimiter);
  void AddEnd(size_t end);
  // The field (from 0) a whole field number names, kNoField for none:
  // every number names the one field of a text without the delimiter.
  static constexpr size_t kNoField = size_t(-1);
  size_t Named(int n) const {
    if (count_ == 0) return kNoField;
    if (whole_) return 0;
    return n >= 1 && size_t(n) <= count_ ? size_t(n) - 1 : kNoField;
  }
  size_t End(size_t i) const { return i < kKeptInPlace ? inPlace_[i] : further_[i - kKeptInPlace]; }
  // Field i (from 0): where it lies, and made a string.
  std::string_view Bytes(size_t i) const;
  Value Field(size_t i) const;

  static constexpr size_t kKeptInPlace = 16;  // the game's records hold fewer fields
  Value text_;                                // the text cut (a string shares its record)
  std::string read_;                          // a damaged text's fields as read, one after another
  std::string_view all_;                      // where the fields lie: in text_'s bytes or read_
  // Where each field ends in all_; the next starts one byte past it.
  std::array<size_t, kKeptInPlace> inPlace_;  // the first count_ set
  std::vector<size_t> further_;
  size_t count_ = 0;
  char delimiter_;
  bool whole_ = false;         // one delimiter in all, the appended one: every field is the whole text
  bool shared_ = false;        // the one field is text_ itself, shared rather than copied
  bool oneByte_ = false;       // every character of all_ is one byte
  bool byCharacters_ = false;  // a damaged text, its fields as read in read_
};

// Whether two names are the same but for letter case. Lowering keeps every
// character one character, so names of different lengths are not lowered
// at all: a long name from the server costs no more than its length.
bool same_name_ignoring_case(const Value& a, const Value& b);

// The same test of many names against one, which is measured once: a name
// from the server compared with every player's costs its length once, and
// each comparison no more than the shorter name.
class SameNameIgnoringCase {
 public:
  explicit SameNameIgnoringCase(const Value& name);
  bool operator()(const Value& other) const;

 private:
  Value name_;
  std::string_view text_;  // name_'s, when it is a string
};

// (text, field number from 1, delimiter code) -> the field, or the real 0
// when there is none. A text without the delimiter comes back whole. Works
// its position in the caller's `s`.
extern const Script get_word;
// get_word(text, n, delimiter) from C++, with the same field and the same
// `s`: a text split at an ASCII delimiter is read without the script call
// (its arguments made into values, its frame, its result copied out), which
// is most of what a short field costs. While calls are profiled it is the
// script's call, counted as such.
Value word_of(const Value& text, const Value& n, int delimiter);
// word_of over one text for the fields a reader takes in turn (a list read
// entry by entry, an entry field by field): each call gives what
// word_of(text, n, delimiter) gives, `s` included, the walk going on from
// where the last field found ended when the field asked for lies past it,
// rather than from the text's start.
class FieldWalk {
 public:
  // `text` is read where it lies: it must outlive the walk.
  FieldWalk(const Value& text, int delimiter);
  FieldWalk(Value&& text, int delimiter) = delete;
  Value operator()(const Value& n);

  // Where a walk stands after a field found at a delimiter: past
  // `delimiters` delimiters, at `byte` (the next field's start), with
  // `characters` characters before it, every one standing as its bytes do.
  struct Place {
    int delimiters = 0;
    size_t byte = 0;
    size_t characters = 0;
  };

 private:
  const Value& text_;
  int delimiter_;
  Place place_;
};
// string_count(chr(character), text) for an ASCII character (a separator's
// code), a string counted without the builtin call: the same count, the
// text read by its characters as the builtin reads it. While calls are
// profiled it is the builtin's call.
Value count_of(int character, const Value& text);
// (text, first, last) -> " word" for each word from first to last + 1.
extern const Script get_word_range;
}  // namespace game
