// Splitting the game's delimited texts: field n of a text whose fields are
// separated by one character, and a run of space-separated words.
#pragma once

#include <concepts>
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
// they cost one pass rather than one per field.
class Fields {
 public:
  Fields(const Value& text, char delimiter);
  Value operator()(const Value& n) const;
  // The same for a whole field number (the game's every loop), with no
  // value made of it; a double still goes through the value.
  template <std::same_as<int> N>
  Value operator()(N n) const {
    if (fields_.empty()) return 0;
    if (whole_) return fields_[0];
    return n >= 1 && size_t(n) <= fields_.size() ? fields_[size_t(n) - 1] : Value(0);
  }

 private:
  // A text with a damaged character, read character by character.
  void SplitByCharacters(const char* all, char delimiter);

  std::vector<Value> fields_;
  bool whole_ = false;  // one delimiter in all, the appended one: every field is the whole text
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
// string_count(chr(character), text) for an ASCII character (a separator's
// code), a string counted without the builtin call: the same count, the
// text read by its characters as the builtin reads it. While calls are
// profiled it is the builtin's call.
Value count_of(int character, const Value& text);
// (text, first, last) -> " word" for each word from first to last + 1.
extern const Script get_word_range;
}  // namespace game
