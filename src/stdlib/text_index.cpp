#include "text_index.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/builtins.h"
#include "stdlib/utf8.h"

namespace stdlib_detail {
namespace {

// Every kMarkStride-th character's byte offset is kept: a position before
// the place last reached is found within this many steps of a mark.
constexpr int64_t kMarkStride = 128;

// What walks have learnt of one record's text.
struct Learnt {
  const StringRef* record = nullptr;  // valid while the core slot still names it
  std::vector<int64_t> marks;         // marks[k]: offset of character k * kMarkStride
  int64_t oneBytePrefix = 0;          // characters before it are one byte each
  int64_t lastIndex = 0;              // the place last reached
  int64_t lastOffset = 0;
  int64_t length = -1;    // characters, once a walk met the end
  int64_t endOffset = 0;  // where it met it
  int64_t bytes = -1;     // strlen, once asked for
  uint64_t lastUse = 0;
};

Learnt g_learnt[kRememberedStringSlots];
uint64_t g_uses = 0;

int FindOrTake(const StringRef* record) {
  int oldest = 0;
  for (int i = 0; i < kRememberedStringSlots; ++i) {
    if (g_rememberedStrings[i].load(std::memory_order_relaxed) == record && g_learnt[i].record == record) {
      g_learnt[i].lastUse = ++g_uses;
      return i;
    }
    if (g_learnt[i].lastUse < g_learnt[oldest].lastUse) oldest = i;
  }
  Learnt& slot = g_learnt[oldest];
  slot.record = record;
  slot.marks.assign(1, 0);
  slot.oneBytePrefix = 0;
  slot.lastIndex = slot.lastOffset = 0;
  slot.length = slot.bytes = -1;
  slot.lastUse = ++g_uses;
  g_rememberedStrings[oldest].store(record, std::memory_order_relaxed);
  return oldest;
}

// Notes character `index` at byte `offset` when it is the next mark due.
void NoteMark(Learnt& slot, int64_t index, int64_t offset) {
  if (index % kMarkStride == 0 && size_t(index / kMarkStride) == slot.marks.size()) slot.marks.push_back(offset);
}

// Whether the 8 bytes at `p` are all one-byte characters (none is 0 when
// they lie before the text's end).
bool EightOneByteCharacters(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080ull) == 0;
}

// Walks `text` from the nearest known place at or before character
// `target` to it (or to the end), recording what it passes. Runs of one-byte
// characters go eight at a time, never past the text's end nor a mark.
const char* Walk(Learnt& slot, const char* text, int64_t target) {
  const size_t mark = size_t(std::min<int64_t>(target / kMarkStride, int64_t(slot.marks.size()) - 1));
  int64_t index = int64_t(mark) * kMarkStride;
  int64_t offset = slot.marks[mark];
  if (slot.lastIndex <= target && slot.lastIndex > index) {
    index = slot.lastIndex;
    offset = slot.lastOffset;
  }
  if (index < slot.oneBytePrefix) index = offset = std::min(target, slot.oneBytePrefix);
  if (slot.bytes < 0) slot.bytes = int64_t(std::strlen(text));
  const int64_t end = slot.bytes;
  while (index < target) {
    const int64_t nextMark = (index / kMarkStride + 1) * kMarkStride;
    const int64_t stop = std::min(target, nextMark);
    const bool prefix = index == slot.oneBytePrefix;
    while (stop - index >= 8 && end - offset >= 8 && EightOneByteCharacters(text + offset)) index += 8, offset += 8;
    if (prefix) slot.oneBytePrefix = index;
    NoteMark(slot, index, offset);
    if (index >= target) break;
    const int size = UTF8_CharSize(text + offset);
    if (size == 0) break;
    if (size == 1 && index == slot.oneBytePrefix) ++slot.oneBytePrefix;
    offset += size;
    ++index;
    NoteMark(slot, index, offset);
  }
  if (text[offset] == 0) {
    slot.length = index;
    slot.endOffset = offset;
  }
  slot.lastIndex = index;
  slot.lastOffset = offset;
  return text + offset;
}

}  // namespace

TextIndex::TextIndex(RValue* args, int index) : text_(ArgText(args, index)) {
  const RValue& v = args[index];
  if (v.Kind() != VALUE_STRING || v.str == nullptr || v.str->text == nullptr) return;
  if (StringRef_IsOneByteText(v.str, text_)) {
    oneByteLength_ = v.str->length;
  } else {
    slot_ = FindOrTake(v.str);
  }
}

const char* TextIndex::At(int64_t index) {
  if (index <= 0) return text_;
  if (oneByteLength_ >= 0) return text_ + std::min(index, oneByteLength_);
  if (slot_ < 0) return UTF8_Skip(text_, index);
  Learnt& slot = g_learnt[slot_];
  if (index < slot.oneBytePrefix) return text_ + index;
  if (slot.length >= 0 && index >= slot.length) return text_ + slot.endOffset;
  return Walk(slot, text_, index);
}

int32_t TextIndex::Length() {
  if (oneByteLength_ >= 0) return int32_t(oneByteLength_);
  if (slot_ < 0) return UTF8_Length(text_);
  Learnt& slot = g_learnt[slot_];
  if (slot.length < 0) Walk(slot, text_, INT64_MAX);
  return int32_t(slot.length);
}

size_t TextIndex::Bytes() {
  if (oneByteLength_ >= 0) return size_t(oneByteLength_);
  if (slot_ < 0) return std::strlen(text_);
  Learnt& slot = g_learnt[slot_];
  if (slot.bytes < 0) slot.bytes = int64_t(StringRef_Bytes(slot.record, text_));
  return size_t(slot.bytes);
}

void TextIndex_ForgetAll() {
  for (int i = 0; i < kRememberedStringSlots; ++i) {
    g_rememberedStrings[i].store(nullptr, std::memory_order_relaxed);
    g_learnt[i] = Learnt{};
  }
}

}  // namespace stdlib_detail
