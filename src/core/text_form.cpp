#include "core/value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/diagnostics.h"
#include "core/program/objects.h"
#include "core/value/memory.h"

namespace {

// Sizes are int32 in the records; anything larger cannot be held.
int32_t CheckedSize(int64_t size) {
  if (size > INT32_MAX) MemoryManager_OutOfMemory(size_t(size));
  return int32_t(size);
}

// ===========================================================================
// Text-form writer

struct TextWriter {
  char** cursor;
  char** start;
  int32_t* capacity;

  void Append(const char* text, size_t n) {
    const int64_t used = *start ? int64_t(*cursor - *start) : 0;
    const int64_t needed = used + int64_t(n) + 1;  // with the terminator
    if (*start == nullptr || needed > *capacity) {
      const int32_t grown = CheckedSize(std::max<int64_t>(int64_t(*capacity) * 2, needed + 1));
      char* block = *start ? static_cast<char*>(MEM_REALLOC(*start, size_t(grown)))
                           : static_cast<char*>(MEM_ALLOC(size_t(grown)));
      *start = block;
      *cursor = block + used;
      *capacity = grown;
    }
    if (n > 0) std::memcpy(*cursor, text, n);
    *cursor += n;
    **cursor = '\0';
  }
  void Append(const char* text) { Append(text, std::strlen(text)); }
};

template <typename T>
void AppendInteger(TextWriter& w, T n) {
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, n);
  w.Append(digits, size_t(r.ptr - digits));
}

// "NaN"; an integer when the value converts to int64 and back unchanged; else
// two decimals (values beyond the int64 range therefore print with decimals).
void AppendReal(TextWriter& w, double x) {
  if (std::isnan(x)) {
    w.Append("NaN", 3);
    return;
  }
  if (x >= -9223372036854775808.0 && x < 9223372036854775808.0 && double(int64_t(x)) == x) {
    AppendInteger(w, int64_t(x));
    return;
  }
  char digits[400];
  const auto r = std::to_chars(digits, digits + sizeof digits, x, std::chars_format::fixed, 2);
  w.Append(digits, size_t(r.ptr - digits));
}

// Cycle guard. A container is marked while it is being printed; a marked one
// met again below itself prints as its empty brackets. Containers met again
// elsewhere (shared, not enclosing) print in full. Main thread only.
constexpr int32_t kExpanding = 1;

std::vector<const ZRObjectBase*> g_objectsExpanding;

void AppendValue(TextWriter& w, const RValue* v);

void AppendArray(TextWriter& w, ArrayRef* record) {
  w.Append("{ ", 2);
  if (record != nullptr && record->visitStamp != kExpanding) {
    // Held for the walk: an object's text could release the array meanwhile.
    ++record->refCount;
    record->visitStamp = kExpanding;
    // Rows and lengths are read again each time: an object's text could
    // also grow the array while it prints.
    for (int32_t i = 0; i < record->rowCount; ++i) {
      w.Append("{ ", 2);
      for (int32_t j = 0; j < record->rows[i].length; ++j) {
        if (j > 0) w.Append(",", 1);
        AppendValue(w, &record->rows[i].items[j]);
      }
      w.Append(" }, ", 4);
    }
    record->visitStamp = 0;
    ArrayRef_Release(record, nullptr);
  }
  w.Append(" }", 2);
}

void AppendObject(TextWriter& w, ZRObjectBase* object) {
  if (object == nullptr) {
    w.Append("null", 4);
    return;
  }
  const auto toString = ObjectScript_Hooks().objectToString;
  if (toString == nullptr) return;
  if (std::find(g_objectsExpanding.begin(), g_objectsExpanding.end(), object) != g_objectsExpanding.end()) return;
  g_objectsExpanding.push_back(object);
  RValue result = RValue_MakeUndefined();
  if (toString(object, &result)) {
    const char* text = RValue_StringText(&result);
    if (text != nullptr) w.Append(text);
  }
  RValue_FreeToUndefined(&result);
  g_objectsExpanding.pop_back();
}

void AppendValue(TextWriter& w, const RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL: AppendReal(w, v->real); break;
    case VALUE_STRING: {
      const char* text = RValue_StringText(v);
      if (text != nullptr) w.Append(text);
      break;
    }
    case VALUE_ARRAY: AppendArray(w, v->arr); break;
    case VALUE_PTR: {
      char digits[32];
      const int n = std::snprintf(digits, sizeof digits, "%p", v->ptr);
      if (n > 0) w.Append(digits, size_t(std::min<int>(n, int(sizeof digits) - 1)));
      break;
    }
    case VALUE_UNDEFINED: w.Append("undefined", 9); break;
    case VALUE_OBJECT: AppendObject(w, v->obj); break;
    case VALUE_INT32: AppendInteger(w, v->i32); break;
    case VALUE_INT64: AppendInteger(w, v->i64); break;
    case VALUE_BOOL: w.Append(v->real == 0.0 ? "0" : "1", 1); break;
    case VALUE_UNSET: RuntimeError("STRING argument is unset"); break;
    default:  // vectors, matrices, accessors, null, iterators
      break;
  }
}

}  // namespace

void RValue_ToText(char** cursor, char** start, int32_t* capacity, const RValue* v) {
  TextWriter w{cursor, start, capacity};
  if (*start == nullptr) w.Append("", 0);  // a block to write into, even for no text
  AppendValue(w, v);
}

char* RValue_ToNewText(const RValue* v, int32_t initialCapacity) {
  int32_t capacity = std::max<int32_t>(initialCapacity, 1);
  char* start = static_cast<char*>(MEM_ALLOC(size_t(capacity)));
  start[0] = '\0';
  char* cursor = start;
  RValue_ToText(&cursor, &start, &capacity, v);
  return start;
}


// ===========================================================================
// Text buffers

namespace {

// The capacity a buffer grows to for `n` more characters, or its own when it
// has room (fewer than n + 1 free beyond the terminator means no room).
int32_t GrownCapacity(int32_t capacity, int32_t length, int32_t n) {
  const int64_t free = int64_t(capacity) - length - 1;
  if (free >= int64_t(n) + 1) return capacity;
  int64_t grown = (capacity != 0 ? int64_t(capacity) : int64_t(n) + 1) * 3 / 2;
  const int64_t least = (int64_t(length) + n + 1) * 3 / 2;
  if (grown < least) grown = least;
  return CheckedSize(grown);
}

struct ManagedHeap {
  static char* Alloc(size_t size) { return static_cast<char*>(MEM_ALLOC(size)); }
  static void Free(char* p) {
    if (p != nullptr) MEM_FREE(p);
  }
};

struct CHeap {
  static char* Alloc(size_t size) {
    auto* p = static_cast<char*>(std::malloc(size));
    if (p == nullptr) std::abort();  // the heap's own reports cannot report this
    return p;
  }
  static void Free(char* p) { std::free(p); }
};

template <typename Heap, typename Buffer>
char* Reserve(Buffer* b, int32_t n) {
  if (n < 0) n = 0;
  const int32_t grown = GrownCapacity(b->capacity, b->length, n);
  if (grown != b->capacity || b->text == nullptr) {
    char* text = Heap::Alloc(size_t(grown));
    if (b->text != nullptr) {
      std::memcpy(text, b->text, size_t(b->length) + 1);
      Heap::Free(b->text);
    } else {
      text[0] = '\0';
    }
    b->text = text;
    b->capacity = grown;
  }
  return b->text + b->length;
}

template <typename Heap, typename Buffer>
void Append(Buffer* b, const char* s, size_t n) {
  char* end = Reserve<Heap>(b, CheckedSize(int64_t(n)));
  std::memcpy(end, s, n);
  b->length += int32_t(n);
  b->text[b->length] = '\0';
}

template <typename Heap, typename Buffer>
void FreeBuffer(Buffer* b) {
  Heap::Free(b->text);
  b->text = nullptr;
  b->capacity = 0;
  b->length = 0;
}

}  // namespace

void TextBuffer_AppendValue(TextBuffer* b, const RValue* v) {
  char* text = RValue_ToNewText(v, 256);
  Append<ManagedHeap>(b, text, std::strlen(text));
  MEM_FREE(text);
}

void TextBuffer_AppendString(TextBuffer* b, const char* s) {
  if (s != nullptr) Append<ManagedHeap>(b, s, std::strlen(s));
}

void TextBuffer_AppendInt(TextBuffer* b, int32_t n) {
  char digits[16];
  const auto r = std::to_chars(digits, digits + sizeof digits, n);
  Append<ManagedHeap>(b, digits, size_t(r.ptr - digits));
}

char* TextBuffer_Reserve(TextBuffer* b, int32_t n) { return Reserve<ManagedHeap>(b, n); }
void TextBuffer_Free(TextBuffer* b) { FreeBuffer<ManagedHeap>(b); }

char* LogTextBuffer_Reserve(LogTextBuffer* b, int32_t n) { return Reserve<CHeap>(b, n); }
void LogTextBuffer_Free(LogTextBuffer* b) { FreeBuffer<CHeap>(b); }

void LogTextBuffer_VPrintf(LogTextBuffer* b, const char* format, va_list args) {
  if (format == nullptr) return;
  Reserve<CHeap>(b, 0);
  for (;;) {
    va_list copy;
    va_copy(copy, args);
    const size_t room = size_t(b->capacity - b->length);
    const int n = std::vsnprintf(b->text + b->length, room, format, copy);
    va_end(copy);
    if (n < 0) {
      b->text[b->length] = '\0';  // an encoding error writes nothing
      return;
    }
    if (size_t(n) < room) {
      b->length += n;
      return;
    }
    b->text[b->length] = '\0';
    Reserve<CHeap>(b, n);
  }
}

void LogTextBuffer_Printf(LogTextBuffer* b, const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogTextBuffer_VPrintf(b, format, args);
  va_end(args);
}

// ===========================================================================
// Text utilities

size_t String_BoundedLength(const char* text, size_t max) {
  const void* nul = std::memchr(text, 0, max);
  return nul ? size_t(static_cast<const char*>(nul) - text) : max;
}

void String_TrimDuplicate(char** target, const char* text) {
  char* copy = nullptr;
  if (text != nullptr) {
    auto blank = [](char c) { return static_cast<signed char>(c) <= 32; };
    const char* first = text;
    while (*first != '\0' && blank(*first)) ++first;
    const char* last = first + std::strlen(first);
    while (last > first && blank(last[-1])) --last;
    const size_t n = size_t(last - first);
    copy = static_cast<char*>(MEM_ALLOC(n + 1));
    std::memcpy(copy, first, n);
    copy[n] = '\0';
  }
  // The copy is made first: `text` may be the text being replaced.
  if (*target != nullptr) MEM_FREE(*target);
  *target = copy;
}

char* String_NarrowFromWide(const char16_t* wide) {
  if (wide == nullptr) return nullptr;
  size_t n = 0;
  while (wide[n] != 0) ++n;
  char* text = static_cast<char*>(MEM_ALLOC_CLEAR(n + 1));
  for (size_t i = 0; i < n; ++i) text[i] = char(wide[i] & 0xFF);
  return text;
}
