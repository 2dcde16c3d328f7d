// The script value: the 16-byte tagged datum that game code, builtins and the
// interpreter pass around, with its release, copy and conversion rules, and
// the counted records of its two shared kinds, strings and arrays.
//
// A value is a plain record copied bitwise only by the operations here. Kinds
// 1-4 hold a reference (string and array records are counted, an owned pointer
// is destroyed with its value); everything else is carried in the payload.
#pragma once

#include <cstdint>

#include "core/memory.h"

struct StringRef;
struct ArrayRef;
struct ZRObjectBase;

// Kind numbers (low 24 bits of RValue::kind).
enum RValueKind : uint32_t {
  VALUE_REAL = 0,
  VALUE_STRING = 1,
  VALUE_ARRAY = 2,
  VALUE_PTR = 3,
  VALUE_VEC3 = 4,
  VALUE_UNDEFINED = 5,
  VALUE_OBJECT = 6,
  VALUE_INT32 = 7,
  VALUE_VEC4 = 8,
  VALUE_VEC44 = 9,
  VALUE_INT64 = 10,
  VALUE_ACCESSOR = 11,
  VALUE_NULL = 12,
  VALUE_BOOL = 13,
  VALUE_ITERATOR = 14,
  VALUE_UNSET = 0x00FFFFFF,
};

inline constexpr uint32_t KIND_MASK = 0x00FFFFFF;
// Property attributes kept on object slots, and the owned-pointer flag.
inline constexpr uint32_t VALUE_FLAG_ATTRIBUTES = 0x7;
inline constexpr uint32_t VALUE_FLAG_OWNED = 0x8;
// Marks other areas keep in the top bits of the kind word.
inline constexpr uint32_t KIND_MARK_MAP = 0x80000000u;
inline constexpr uint32_t KIND_MARK_LIST = 0x40000000u;

// An object a kind-3 value may own: deleted through its virtual destructor.
struct OwnedObject {
  virtual ~OwnedObject() = default;
};

struct RValue {
  union {
    double real;
    int32_t i32;
    int64_t i64;
    void* ptr;
    StringRef* str;
    ArrayRef* arr;
    ZRObjectBase* obj;
    OwnedObject* owned;
  };
  uint32_t flags;
  uint32_t kind;

  constexpr uint32_t Kind() const { return kind & KIND_MASK; }
  // Kinds 1 to 4: (kind - 1) & 0xFFFFFC == 0.
  constexpr bool HoldsReference() const { return ((kind - 1) & 0x00FFFFFCu) == 0; }
  constexpr bool IsReal() const { return Kind() == VALUE_REAL; }
  constexpr bool IsString() const { return Kind() == VALUE_STRING; }
  constexpr bool IsArray() const { return Kind() == VALUE_ARRAY; }
  constexpr bool IsUndefined() const { return Kind() == VALUE_UNDEFINED; }
  constexpr bool IsNumber() const {
    const uint32_t k = Kind();
    return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL;
  }
};
static_assert(sizeof(RValue) == 16, "a script value is 16 bytes");

// Plain values, for code that builds them on the stack. They hold no reference.
constexpr RValue RValue_MakeReal(double x) {
  RValue v{};
  v.real = x;
  v.flags = 0;
  v.kind = VALUE_REAL;
  return v;
}
constexpr RValue RValue_MakeUndefined() {
  RValue v{};
  v.i64 = 0;
  v.flags = 0;
  v.kind = VALUE_UNDEFINED;
  return v;
}
constexpr RValue RValue_MakeInt32(int32_t n) {
  RValue v{};
  v.i64 = 0;
  v.i32 = n;
  v.flags = 0;
  v.kind = VALUE_INT32;
  return v;
}
constexpr RValue RValue_MakeInt64(int64_t n) {
  RValue v{};
  v.i64 = n;
  v.flags = 0;
  v.kind = VALUE_INT64;
  return v;
}
constexpr RValue RValue_MakeBool(bool b) {
  RValue v{};
  v.real = b ? 1.0 : 0.0;
  v.flags = 0;
  v.kind = VALUE_BOOL;
  return v;
}

// ---------------------------------------------------------------------------
// Release and copy

// Releases what `v` holds; does not change its kind.
void RValue_Free(RValue* v);
inline void RValue_Destruct(RValue* v) {
  if (v->HoldsReference()) RValue_Free(v);
}
// Releases and leaves `v` undefined (flags 0, kind 5, payload 0).
inline void RValue_FreeToUndefined(RValue* v) {
  RValue_Destruct(v);
  v->i64 = 0;
  v->flags = 0;
  v->kind = VALUE_UNDEFINED;
}
RValue* RValue_Assign(RValue* dst, const RValue* src);
// As RValue_Assign into raw storage: nothing is released first.
void RValue_CopyConstruct(RValue* dst, const RValue* src);
RValue* RValue_InitCopy(RValue* dst, const RValue* src);

// ---------------------------------------------------------------------------
// Constructors and setters used by compiled code

void RValue_InitUndefined(RValue* v);
void RValue_InitInt(RValue* v, int32_t n);
void RValue_AssignInt(RValue* v, int32_t n);
inline void RValue_AssignReal(RValue* v, double x) {
  RValue_Destruct(v);
  v->kind = VALUE_REAL;
  v->real = x;
}
void RValue_InitString(RValue* v, const char* text);
void RValue_AssignString(RValue* v, const char* text);
// An owning pointer value: `object` is deleted when the value is released.
void RValue_InitOwnedPointer(RValue* v, OwnedObject* object);

// The text of a string value; null for other kinds or a null record.
const char* RValue_StringText(const RValue* v);
bool RValue_StringNotEqual(const RValue* v, const char* text);
const char* RValue_KindName(const RValue* v);
const char* RValue_KindNameOf(uint32_t kind);

// ---------------------------------------------------------------------------
// Conversions (misuse reported through RuntimeError, then 0 or false)

double RValue_ToReal(RValue* v);
int32_t RValue_ToInt32(RValue* v);
int64_t RValue_ToInt64(RValue* v);
int64_t RValue_ToPtr(RValue* v);
bool RValue_ToBool(RValue* v);

inline double RValue_AsReal(RValue* v) { return v->Kind() == VALUE_REAL ? v->real : RValue_ToReal(v); }
inline int32_t RValue_AsInt32(RValue* v) { return RValue_ToInt32(v); }

// Truncation toward zero as the processor does it: a value outside the range
// (or NaN) gives the smallest integer instead of undefined behaviour.
int32_t Real_TruncToInt32(double x);
int64_t Real_TruncToInt64(double x);

// The maths epsilon that real comparisons use (1e-10 at start).
double Math_GetEpsilon();
void Math_SetEpsilon(double epsilon);

// Value ordering shared by the data structures and compiled code: 0 equal,
// -1 when `a` orders first, 1 otherwise. Reals within `epsilon` are equal;
// marks in the kind word are ignored. Not a strict weak order across every
// mix of kinds (an int32 and a string each order after the other), so sorts
// must not rely on it alone.
int Value_Compare(const RValue* a, const RValue* b, double epsilon);
// Bucket hash of a map key: the CRC-32 register (start 0xFFFFFFFF, no final
// inversion) over the real, the text or the payload; int32, int64 and bool
// hash as the real they convert to, so equal numbers share a bucket.
uint32_t Value_Hash(const RValue* v);
bool RValue_Less(const RValue* a, const RValue* b);

// ---------------------------------------------------------------------------
// Strings
//
// Counted string records shared between string values, and the string value
// constructors that builtins and compiled code use.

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

// ---------------------------------------------------------------------------
// Arrays
//
// Counted two-dimensional array records, copied on write unless the writer is
// the record's owner, and the element read and write paths.

struct ArrayRow {
  int32_t length;  // values in the row
  RValue* items;   // `length` values, null when empty
};

struct ArrayRef {
  int32_t refCount;
  ArrayRow* rows;    // `rowCount` rows, null when empty
  RValue* owner;     // the value that may write in place; null when none
  int32_t visitStamp;
  int32_t rowCount;
};

// A combined index carries row * 32000 + column; this one means "no index".
inline constexpr int32_t ARRAY_INDEX_NONE = INT32_MIN;
inline constexpr int32_t ARRAY_ROW_STRIDE = 32000;
inline constexpr int32_t ArrayIndex_Row(int32_t index) { return index / ARRAY_ROW_STRIDE; }
inline constexpr int32_t ArrayIndex_Column(int32_t index) { return index % ARRAY_ROW_STRIDE; }

// The last indexed access that missed, for the caller to report.
struct ArrayIndexError {
  bool pending;
  int32_t row;
  int32_t column;
  int32_t rowCount;
  int32_t rowLength;  // -1 when the row does not exist
};
extern ArrayIndexError g_ArrayIndexError;

ArrayRef* ArrayRef_Create(RValue* owner);
// A copy for `value`; the source loses the reference `value` held.
ArrayRef* ArrayRef_Clone(ArrayRef* record, RValue* value);
// Drops one reference; the last one releases every element and frees the record.
void ArrayRef_Release(ArrayRef* record, RValue* holder);

RValue* RValue_ElementForRead(RValue* v, int32_t index);
RValue* RValue_ElementForWrite(RValue* v, int32_t index);
inline RValue* RValue_IndexForWrite(RValue* v, int32_t index) { return RValue_ElementForWrite(v, index); }
RValue* RValue_ArrayElementChecked(RValue* v, int32_t index);
bool RValue_GetIndexed(RValue* dst, RValue* src, int32_t index);
void RValue_SetIndexed(RValue* dst, const RValue* src, int32_t index);
void ArrayRef_SetValue(RValue* holder, const RValue* src, int32_t index);
