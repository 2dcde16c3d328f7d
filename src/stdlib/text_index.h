// Character positions in a string argument, found from what earlier calls
// learnt of the same string record, so that walking one long text by
// positions (a loop of string_copy, string_char_at ...) costs what each call
// moves rather than the distance from the text's start.
//
// Every answer is the one a plain walk from the start gives (UTF8_Skip,
// UTF8_Length, strlen), damaged UTF-8 included: only where the walk starts
// changes. Up to kRememberedStringSlots records are remembered, the least
// recently used giving way; for each, the places of every kMarkStride-th
// character reached so far, the length of its one-byte prefix, the place last
// reached and, once a walk reached the end, its length. A record freed is
// forgotten (core/value.h). A record known to hold one-byte characters alone
// (a received text, say) is answered from its length, with no walk and no
// slot. Main thread only, as string values are.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/value.h"

namespace stdlib_detail {

class TextIndex {
 public:
  // The text of argument `index` (ArgText's), remembered when it is a string
  // record.
  TextIndex(RValue* args, int index);

  const char* text() const { return text_; }
  // The start of character `index` (0-based), or the end of the text when it
  // has no more characters: UTF8_Skip(text(), index).
  const char* At(int64_t index);
  // Number of characters: UTF8_Length(text()).
  int32_t Length();
  // Number of bytes: strlen(text()).
  size_t Bytes();
  // Whether the text is known to be one-byte characters alone (its record
  // says so): each piece of it is too.
  bool OneByte() const { return oneByteLength_ >= 0; }

 private:
  const char* text_;
  int slot_ = -1;               // the remembered record's slot, or -1 for a text of no record
  int64_t oneByteLength_ = -1;  // the length of a text of one-byte characters, or -1
};

// Forgets every remembered record (tests and benchmarks start clean with it).
void TextIndex_ForgetAll();

}  // namespace stdlib_detail
