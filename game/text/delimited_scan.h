// A delimited text as get_word scans it: the text with one delimiter
// appended, read a character at a time as the string builtins read it. On
// damaged UTF-8 those characters are not the text's sequences: a lead byte
// takes the bytes after it whatever they are, so a delimiter byte may lie
// inside a longer character, and a longer character may read as the
// delimiter (an over-long form).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// Whether a text holds a byte of 0x80 or more. Without one, every byte is a
// character of its own.
bool HasLongerCharacters(std::string_view text);

// CharactersAsTheyStand's answer for a text with a character that
// string_char_at writes otherwise than its bytes stand.
inline constexpr size_t kRewrittenCharacters = size_t(-1);

// The number of characters of `text` when string_char_at writes each back
// as its bytes stand (no damaged sequence), else kRewrittenCharacters. Such
// a text reads as its bytes do: its longer characters hold no byte below
// 0x80, so a one-byte delimiter's byte is the delimiter wherever it lies,
// and a field is its bytes. `text` lies in a text that ends at a zero byte
// (a character at its end may be read on into what follows).
size_t CharactersAsTheyStand(std::string_view text);

// Read as far as asked: a field near the start of a long text costs what it
// reads. The text is read where it lies, and must outlive the scan.
class DelimitedScan {
 public:
  // `text` ends at its first zero byte; `delimiter` is one character or
  // none (then no character is the delimiter).
  DelimitedScan(const char* text, std::string_view delimiter);

  // Reads on to the next delimiter, keeping the field read unless asked
  // not to (a field no one reads costs no copy); false once the end is
  // read.
  bool Next(bool keepField = true);
  // The characters between the last delimiter read and the one before it,
  // each as string_char_at writes it (a damaged sequence in its read form),
  // when Next kept them.
  const std::string& field() const { return field_; }
  // The character position of the last delimiter read, from 1.
  size_t position() const { return characters_; }
  // How many delimiters have been read.
  int delimiters() const { return delimiters_; }
  // How many characters have been read (all, once Next() gave false).
  size_t characters() const { return characters_; }
  // Once read to the end: the text with the delimiter appended, less its
  // last character.
  std::string WithoutLastCharacter() const;

 private:
  // The code point of the next character, and moves past it; false at the
  // end.
  bool NextCharacter(uint32_t& code);
  // Reads on over a run of one-byte characters that are not the delimiter,
  // short of the text's end, adding them to the field when it is kept.
  void TakeOneByteCharacters(bool keepField);

  const char* text_;
  const char* at_;
  std::string delimiter_;
  uint32_t delimiterCode_ = 0;
  char oneByteDelimiter_ = 0;  // the delimiter's byte, when it is one
  // Once a character reaches the text's end, the rest of the text with the
  // delimiter appended, read from here.
  std::string tail_;
  const char* tailAt_ = nullptr;
  size_t tailStart_ = 0;      // where tail_ starts in the text
  size_t lastCharacter_ = 0;  // where the last character read starts
  std::string field_;
  size_t characters_ = 0;
  int delimiters_ = 0;
};

}  // namespace game
