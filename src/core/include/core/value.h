// The script value: the 16-byte tagged datum that game code, builtins and the
// interpreter pass around, with its release, copy and conversion rules.
//
// A value is a plain record copied bitwise only by the operations here. Kinds
// 1-4 hold a reference (string and array records are counted, an owned pointer
// is destroyed with its value); everything else is carried in the payload.
#pragma once

#include <cstdint>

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
