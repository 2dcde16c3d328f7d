#include "core/value.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/diagnostics.h"
#include "core/value/memory.h"
#include "core/zero_search.h"

char* VM_StringCopy(const char* text) {
  if (text == nullptr) return nullptr;
  const size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(MEM_ALLOC(size));
  std::memcpy(copy, text, size);
  return copy;
}

namespace {

// Its length would not fit the record's count: cut to 32 bits, the record
// would be made too small for what its caller then writes into it.
[[noreturn]] void RefuseLongString(size_t length) {
  RuntimeError("A string of %zu bytes is longer than the %zu bytes a string may hold", length, kStringMostBytes);
  MemoryManager_OutOfMemory(length);
}

// A piece the first cache level holds with room to spare: copied right
// after it is searched, it is read from there.
constexpr size_t kSearchedPiece = 16 << 10;
// The largest block a text is copied into before its end is known: well
// within what the C heap serves from its own memory rather than a mapping.
constexpr size_t kFilledInPlaceMost = 8 << 20;

}  // namespace

// Records are made here alone (their constructor is private to them).
struct StringRecords {
  // A record whose text block has room for `length` bytes and a terminator.
  [[gnu::always_inline]] static StringRef* Make(size_t length) {
    if (length > kStringMostBytes) [[unlikely]]
      RefuseLongString(length);
    void* block = MEM_ALLOC(sizeof(StringRef) + length + 1);
    StringRef* record = new (block) StringRef();
    record->text = reinterpret_cast<char*>(record + 1);
    record->length = int32_t(length);
    return record;
  }

  // A record of the `length` bytes at `text` and the zero after them, which
  // lies in the bytes that may be read: a short text is copied as two words
  // or two halves of one that overlap, with no call.
  [[gnu::always_inline]] static StringRef* MakeEnded(const char* text, size_t length, bool oneByte) {
    StringRef* record = Make(length);
    const size_t bytes = length + 1;
    if (bytes >= 8 && bytes <= 16) {
      CopyWord<8>(record->text, text);
      CopyWord<8>(record->text + bytes - 8, text + bytes - 8);
    } else if (bytes >= 4 && bytes < 8) {
      CopyWord<4>(record->text, text);
      CopyWord<4>(record->text + bytes - 4, text + bytes - 4);
    } else {
      std::memcpy(record->text, text, bytes);
    }
    record->lengthIsFirstZero = true;
    record->oneByteText = oneByte;
    return record;
  }

  // `length` bytes from `text`, no byte past them read: a short text (a
  // field cut from a longer one, say) as two words or two halves of one
  // that overlap, with no call.
  [[gnu::always_inline]] static void CopyWithin(char* to, const char* text, size_t length) {
    if (length >= 8 && length <= 16) {
      CopyWord<8>(to, text);
      CopyWord<8>(to + length - 8, text + length - 8);
    } else if (length >= 4 && length < 8) {
      CopyWord<4>(to, text);
      CopyWord<4>(to + length - 4, text + length - 4);
    } else if (length < 4) {
      for (size_t i = 0; i < length; ++i) to[i] = text[i];
    } else {
      std::memcpy(to, text, length);
    }
  }

 private:
  template <size_t N>
  static void CopyWord(char* to, const char* from) {
    char word[N];
    std::memcpy(word, from, N);
    std::memcpy(to, word, N);
  }
};

StringRef* StringRef_Allocate(size_t length) { return StringRecords::Make(length); }

namespace {

// The text at `bytes`, whose first zero lies in the first `most` bytes or
// nowhere, searched in full and then copied.
[[gnu::always_inline]] inline StringRef* CreateSearchedFirst(const char* bytes, size_t most, size_t* length) {
  bool oneByte = true;
  const char* zero = FindZeroNotingWideBytes(bytes, most, &oneByte);
  if (zero == nullptr) return nullptr;
  *length = size_t(zero - bytes);
  return StringRecords::MakeEnded(bytes, *length, oneByte);
}

StringRef* CreateLongBounded(const char* bytes, size_t most, size_t* length);

}  // namespace

StringRef* StringRef_CreateSearched(const char* text, size_t length, bool oneByte, bool standing) {
  StringRef* record = StringRecords::Make(length);
  StringRecords::CopyWithin(record->text, text, length);
  record->text[length] = 0;
  record->lengthIsFirstZero = true;
  record->oneByteText = oneByte;
  record->standingText = standing;
  return record;
}

StringRef* StringRef_CreateBounded(const char* bytes, size_t most, size_t* length) {
  // A text that ends within the first piece (most do) is made at its size.
  if (most <= kSearchedPiece) [[likely]]
    return CreateSearchedFirst(bytes, most, length);
  return CreateLongBounded(bytes, most, length);
}

namespace {

[[gnu::noinline]] StringRef* CreateLongBounded(const char* bytes, size_t most, size_t* length) {
  bool oneByte = true;
  if (const char* zero = FindZeroNotingWideBytes(bytes, kSearchedPiece, &oneByte)) {
    *length = size_t(zero - bytes);
    return StringRef_CreateSearched(bytes, *length, oneByte);
  }
  // A longer one goes into a block for the most it could be, filled piece by
  // piece as each is searched, and then cut to the text: the untouched end
  // of the block is never faulted in. The block is kept to a size the C
  // heap serves from memory it has (a mapping of its own would be faulted in
  // afresh each time); a text longer than that is searched first.
  const size_t room = std::min(most, kFilledInPlaceMost);
  StringRef* record = StringRef_Allocate(room);
  std::memcpy(record->text, bytes, kSearchedPiece);
  size_t at = kSearchedPiece;
  const char* zero = nullptr;
  while (zero == nullptr && at < most) {
    const size_t piece = std::min(most - at, kSearchedPiece);
    zero = FindZeroNotingWideBytes(bytes + at, piece, &oneByte);
    const size_t taken = zero != nullptr ? size_t(zero - bytes) - at + 1 : piece;
    if (at + taken > room + 1) {
      StringRef_Release(record);
      return CreateSearchedFirst(bytes, most, length);
    }
    std::memcpy(record->text + at, bytes + at, taken);
    at += taken;
  }
  if (zero == nullptr) {
    StringRef_Release(record);
    return nullptr;
  }
  *length = size_t(zero - bytes);
  record = static_cast<StringRef*>(MemoryManager_Shrink(record, sizeof(StringRef) + *length + 1));
  record->text = reinterpret_cast<char*>(record + 1);
  record->length = int32_t(*length);
  record->lengthIsFirstZero = true;
  record->oneByteText = oneByte;
  return record;
}

}  // namespace

StringRef* StringRef_CreateOver(const char* text, size_t length, SharedBytes* shared, bool oneByte) {
  if (length > kStringMostBytes) [[unlikely]]
    RefuseLongString(length);
  // The record and, after it, the block it holds.
  void* block = MEM_ALLOC(sizeof(StringRef) + sizeof(SharedBytes*));
  StringRef* record = new (block) StringRef();
  record->text = const_cast<char*>(text);
  record->length = int32_t(length);
  record->textShared = true;
  record->lengthIsFirstZero = true;
  record->oneByteText = oneByte;
  SharedBytes_Hold(shared);
  *reinterpret_cast<SharedBytes**>(record + 1) = shared;
  return record;
}

StringRef* StringRef::Create(const char* text) {
  if (text == nullptr) return new (MEM_ALLOC(sizeof(StringRef))) StringRef();
  const size_t size = std::strlen(text);
  StringRef* record = StringRef_Allocate(size);
  std::memcpy(record->text, text, size + 1);
  record->lengthIsFirstZero = true;
  return record;
}

size_t StringRef_Bytes(const StringRef* record, const char* text) {
  if (record != nullptr && record->lengthIsFirstZero && record->text == text) return size_t(record->length);
  return std::strlen(text);
}

bool StringRef_IsOneByteText(const StringRef* record, const char* text) {
  return record != nullptr && record->oneByteText && record->text == text;
}

StringRef* StringRef_Join(const StringRef* left, const StringRef* right) {
  const char* x = left != nullptr ? left->text : nullptr;
  const char* y = right != nullptr ? right->text : nullptr;
  const size_t lx = x != nullptr ? StringRef_Bytes(left, x) : 0;
  const size_t ly = y != nullptr ? StringRef_Bytes(right, y) : 0;
  StringRef* joined = StringRef_Allocate(lx + ly);
  if (lx != 0) std::memcpy(joined->text, x, lx);
  if (ly != 0) std::memcpy(joined->text + lx, y, ly);
  joined->text[lx + ly] = 0;
  // Neither side holds a zero before its end, so the join's first is at its
  // end; and an empty side takes nothing from the other's mark.
  joined->lengthIsFirstZero = true;
  joined->oneByteText = (lx == 0 || StringRef_IsOneByteText(left, x)) && (ly == 0 || StringRef_IsOneByteText(right, y));
  return joined;
}

std::atomic<const StringRef*> g_rememberedStrings[kRememberedStringSlots] = {};

void StringRef_Release(StringRef* record) {
  if (--record->refCount != 0) return;
#pragma GCC unroll 4
  for (std::atomic<const StringRef*>& slot : g_rememberedStrings) {
    if (slot.load(std::memory_order_relaxed) == record) slot.store(nullptr, std::memory_order_relaxed);
  }
  if (record->textShared) SharedBytes_Release(*reinterpret_cast<SharedBytes**>(record + 1));
  delete record;
}

StringRef* StringRef_ReleaseNull(StringRef* record) {
  if (record != nullptr) StringRef_Release(record);
  return nullptr;
}

RValue* RValue_CreateString(RValue* v, const char* text) {
  v->kind = VALUE_STRING;
  v->str = StringRef::Create(text);
  return v;
}

RValue* RValue_CreateConstantString(RValue* v, const char* text) {
  if (text == nullptr) return RValue_CreateString(v, text);
  size_t length = 0;
  v->kind = VALUE_STRING;
  v->str = StringRef_CreateBounded(text, std::strlen(text) + 1, &length);
  return v;
}

int RValue_SetString(RValue* v, const char* text) {
  RValue_FreeToUndefined(v);
  RValue_CreateString(v, text);
  return 1;
}

StringRef* RValue_SetStringRecord(RValue* v, StringRef* model) {
  RValue_FreeToUndefined(v);
  v->flags = 0;
  v->kind = VALUE_STRING;
  v->str = model;
  if (model != nullptr) ++model->refCount;
  return model;
}

const RValue* RValue_SharedText(const char* text) {
  // Never released: the strings outlive everyone who keeps them. Asked for
  // once per caller, from any thread.
  static std::mutex lock;
  static auto& strings = *new std::unordered_map<std::string, RValue>();
  const std::lock_guard<std::mutex> hold(lock);
  const auto [at, made] = strings.try_emplace(text, RValue_MakeUndefined());
  if (made) RValue_CreateConstantString(&at->second, text);
  return &at->second;
}

char* String_Concat(const char* a, const char* b) {
  if (a == nullptr) return VM_StringCopy(b);
  if (b == nullptr) return VM_StringCopy(a);
  const size_t lengthA = std::strlen(a);
  const size_t lengthB = std::strlen(b);
  char* text = static_cast<char*>(MEM_ALLOC(lengthA + lengthB + 1));
  std::memcpy(text, a, lengthA);
  std::memcpy(text + lengthA, b, lengthB + 1);
  return text;
}
