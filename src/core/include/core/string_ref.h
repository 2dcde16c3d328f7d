// Counted string records shared between string values, and the string value
// constructors that builtins and compiled code use.
#pragma once

#include <cstdint>

#include "core/memory.h"
#include "core/value.h"

struct StringRef {
  char* text;        // private UTF-8 copy, NUL-terminated; may be null
  int32_t refCount;  // values sharing the record
  int32_t length;    // byte length of `text` when made (0 for null)
  // The text's hash, worked out on first use: texts never change once a
  // record is shared, and map keys are hashed again on every look-up.
  uint32_t hash = 0;
  bool hashKnown = false;

  // A record holding a copy of `text` (null gives a record without text).
  // Records come and go with every string value: each is one block of the
  // managed pools, its text right after it.
  static StringRef* Create(const char* text);
  StringRef(const StringRef&) = delete;
  StringRef& operator=(const StringRef&) = delete;
  static void operator delete(void* p) { MEM_FREE(p); }

 private:
  friend StringRef* StringRef_Allocate(int32_t length);
  StringRef() : text(nullptr), refCount(1), length(0) {}
  static void* operator new(size_t, void* block) { return block; }
};

// A record whose text block has room for `length` bytes and a terminator,
// contents unset: the caller fills it.
StringRef* StringRef_Allocate(int32_t length);
void StringRef_Release(StringRef* record);
StringRef* StringRef_ReleaseNull(StringRef* record);

// `v` is raw storage: nothing is released. Returns `v`, or null when no record
// could be made (then `v` is a string with a null record).
RValue* RValue_CreateString(RValue* v, const char* text);
// Releases what `v` holds, then stores a new string. Returns 1, or 0 when no
// record could be made.
int RValue_SetString(RValue* v, const char* text);
// Releases `v` and makes it share `model` (its count rises by one).
StringRef* RValue_SetStringRecord(RValue* v, StringRef* model);

// A managed-heap copy of `text` (null gives null).
char* VM_StringCopy(const char* text);
// A managed-heap text of `a` followed by `b`; one null gives a copy of the
// other, two give null.
char* String_Concat(const char* a, const char* b);
