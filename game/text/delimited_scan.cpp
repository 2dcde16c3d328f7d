#include "text/delimited_scan.h"

#include <algorithm>
#include <cstring>

#include "world/unit_world.h"

namespace game {

bool HasLongerCharacters(std::string_view text) {
  // Every byte's bits gathered, with no early exit: the compiler reads many
  // bytes at a time.
  unsigned char seen = 0;
  for (const char c : text) seen |= static_cast<unsigned char>(c);
  return seen >= 0x80;
}

namespace {

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The size of the well-formed two- or three-byte character at `at` (a lead
// byte of 0x80 or more) that lies before `end`, 0 for any other.
int StandingForm(const char* at, const char* end) {
  const auto lead = static_cast<unsigned char>(at[0]);
  if (lead >= 0xC2 && lead <= 0xDF) return end - at >= 2 && IsContinuation(at[1]) ? 2 : 0;
  if (lead < 0xE0 || lead > 0xEF || end - at < 3 || !IsContinuation(at[1]) || !IsContinuation(at[2])) return 0;
  return lead != 0xE0 || static_cast<unsigned char>(at[1]) >= 0xA0 ? 3 : 0;
}

}  // namespace

size_t CharactersAsTheyStand(std::string_view text) {
  if (!HasLongerCharacters(text)) return text.size();
  size_t characters = 0;
  for (const char *at = text.data(), *const end = at + text.size(); at < end;) {
    // One-byte characters, eight at a time where they come eight together.
    uint64_t eight = 0;
    if (end - at >= 8 && (std::memcpy(&eight, at, 8), (eight & 0x8080808080808080u) == 0)) {
      at += 8;
      characters += 8;
      continue;
    }
    ++characters;
    if (static_cast<unsigned char>(*at) < 0x80) {
      ++at;
      continue;
    }
    // A longer character stands when its code written again is its bytes:
    // the two-byte forms from C2 and the three-byte forms from E0 A0 on to
    // EF, continuation bytes after the lead (read here as they are the
    // common case); any other is decoded and written again to see.
    if (const int size = StandingForm(at, end)) {
      at += size;
      continue;
    }
    const char* next = at;
    const uint32_t code = UTF8_DecodeChar(&next);
    char written[3];
    char* writtenEnd = written;
    UTF8_EncodeChar(&writtenEnd, code);
    if (next > end || writtenEnd - written != next - at) return kRewrittenCharacters;
    for (const char* w = written; w != writtenEnd; ++w, ++at) {
      if (*w != *at) return kRewrittenCharacters;
    }
  }
  return characters;
}

DelimitedScan::DelimitedScan(const char* text, std::string_view delimiter)
    : text_(text), at_(text), delimiter_(delimiter) {
  const char* code = delimiter_.c_str();
  delimiterCode_ = UTF8_DecodeChar(&code);
  if (delimiter_.size() == 1) oneByteDelimiter_ = delimiter_[0];
}

bool DelimitedScan::NextCharacter(uint32_t& code) {
  if (tailAt_ == nullptr) {
    // The text's last character may be one its end cuts short, which takes
    // in the delimiter's bytes: from it on the rest is read with the
    // delimiter appended (a whole last character reads the same either way).
    const int size = UTF8_CharSize(at_);
    if (size != 0 && at_[size] != 0) {
      lastCharacter_ = size_t(at_ - text_);
      code = UTF8_DecodeChar(&at_);
      return true;
    }
    tailStart_ = size_t(at_ - text_);
    tail_ = std::string(at_) + delimiter_;
    tailAt_ = tail_.c_str();
  }
  if (*tailAt_ == 0) return false;
  lastCharacter_ = tailStart_ + size_t(tailAt_ - tail_.c_str());
  code = UTF8_DecodeChar(&tailAt_);
  return true;
}

bool DelimitedScan::Next(bool keepField) {
  field_.clear();
  for (uint32_t code = 0;;) {
    TakeOneByteCharacters(keepField);
    if (!NextCharacter(code)) return false;
    ++characters_;
    if (!delimiter_.empty() && code == delimiterCode_) {
      ++delimiters_;
      return true;
    }
    // Written again from its code point; a character read as code 0 is the
    // empty text and adds nothing.
    if (code == 0 || !keepField) continue;
    char bytes[3];
    char* end = bytes;
    UTF8_EncodeChar(&end, code);
    field_.append(bytes, size_t(end - bytes));
  }
}

void DelimitedScan::TakeOneByteCharacters(bool keepField) {
  if (tailAt_ != nullptr) return;
  const char* const run = at_;
  // Bytes 1 to 0x7F: characters of their own, written as they are.
  while (static_cast<unsigned char>(*at_ - 1) < 0x7F && *at_ != oneByteDelimiter_) ++at_;
  if (at_ == run) return;
  characters_ += size_t(at_ - run);
  lastCharacter_ = size_t(at_ - 1 - text_);
  if (keepField) field_.append(run, size_t(at_ - run));
}

std::string DelimitedScan::WithoutLastCharacter() const {
  const size_t textBytes = tailStart_ + std::strlen(text_ + tailStart_);
  std::string kept(text_, std::min(lastCharacter_, textBytes));
  if (lastCharacter_ > textBytes) kept.append(delimiter_, 0, lastCharacter_ - textBytes);
  return kept;
}

}  // namespace game
