#include "core/value.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <zlib.h>

#include "core/diagnostics.h"
#include "core/program/objects.h"

double g_mathEpsilon = 1e-10;

namespace {

// Element (0, 0) of an array, made writable first (created, copied or grown).
RValue* FirstElement(RValue* v) { return RValue_ElementForWrite(v, 0); }

}  // namespace

int64_t Real_TruncToInt64(double x) {
  if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0)) return std::numeric_limits<int64_t>::min();
  return int64_t(x);
}

// ---------------------------------------------------------------------------
// Release and copy

void RValue_Free(RValue* v) {
  switch (v->Kind()) {
    case VALUE_STRING: v->str = StringRef_ReleaseNull(v->str); break;
    case VALUE_ARRAY:
      if (v->arr != nullptr) {
        ArrayRef_Release(v->arr, v);
        v->arr = nullptr;
      }
      break;
    case VALUE_PTR:
      if ((v->flags & VALUE_FLAG_OWNED) && v->owned != nullptr) {
        OwnedObject* object = v->owned;
        v->owned = nullptr;
        delete object;
      }
      break;
    default: break;
  }
}

namespace {

void CopyPayload(RValue* dst, const RValue* src) {
  dst->kind = src->kind;
  dst->flags = src->flags;
  switch (src->Kind()) {
    case VALUE_STRING:
      dst->str = src->str;
      if (dst->str != nullptr) ++dst->str->refCount;
      break;
    case VALUE_ARRAY:
      dst->arr = src->arr;
      if (dst->arr != nullptr) {
        ++dst->arr->refCount;
        if (dst->arr->owner == nullptr) dst->arr->owner = dst;
      }
      break;
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_PTR:
    case VALUE_OBJECT:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_ITERATOR: dst->i64 = src->i64; break;
    default: dst->i64 = 0; break;
  }
}

}  // namespace

RValue* RValue_AssignAny(RValue* dst, const RValue* src) {
  if (dst == src) return dst;
  // The same string record with the same kind word and flags: the release
  // and the counted copy would leave it all as it is (a text written again
  // each message, the peer's address say).
  if (src->kind == VALUE_STRING && dst->kind == src->kind && dst->flags == src->flags && dst->str == src->str) {
    return dst;
  }
  if (src->Kind() == VALUE_ARRAY && src->arr != nullptr) {
    // Hold the source array while the target is released: `a = b` where both
    // share one record must never free it in between.
    ArrayRef* record = src->arr;
    ++record->refCount;
    RValue_Destruct(dst);
    --record->refCount;
  } else {
    RValue_Destruct(dst);
  }
  CopyPayload(dst, src);
  return dst;
}

void RValue_CopyConstruct(RValue* dst, const RValue* src) {
  if (dst == src) return;
  CopyPayload(dst, src);
}

RValue* RValue_InitCopy(RValue* dst, const RValue* src) {
  RValue_CopyConstruct(dst, src);
  return dst;
}

// ---------------------------------------------------------------------------
// Constructors and setters

void RValue_InitUndefined(RValue* v) {
  v->kind = VALUE_UNDEFINED;
  v->i64 = 0;
}

void RValue_InitInt(RValue* v, int32_t n) {
  v->kind = VALUE_REAL;
  v->real = n;
}

void RValue_AssignInt(RValue* v, int32_t n) { RValue_AssignReal(v, n); }

void RValue_InitString(RValue* v, const char* text) { RValue_CreateString(v, text); }

void RValue_AssignString(RValue* v, const char* text) { RValue_SetString(v, text); }

void RValue_InitOwnedPointer(RValue* v, OwnedObject* object) {
  v->kind = VALUE_PTR;
  v->flags = VALUE_FLAG_OWNED;
  v->owned = object;
}

bool RValue_StringNotEqual(const RValue* v, const char* text) {
  if (text == nullptr || v->Kind() != VALUE_STRING) return true;
  const char* own = RValue_StringText(v);
  if (own == nullptr) own = "";
  return std::strcmp(own, text) != 0;
}

const char* RValue_KindNameOf(uint32_t kind) {
  static const char* const names[] = {"number", "string", "array", "ptr",      "vec3", "undefined", "object",  "int32",
                                      "vec4",   "vec44",  "int64", "accessor", "null", "bool",      "iterator"};
  const uint32_t k = kind & KIND_MASK;
  return k < std::size(names) ? names[k] : "unknown";
}

const char* RValue_KindName(const RValue* v) {
  if (RValue_IsFunction(v)) return "method";
  return RValue_KindNameOf(v->kind);
}

// ---------------------------------------------------------------------------
// Conversions

double RValue_ToReal(RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return v->real;
    case VALUE_STRING: return Text_ToReal(RValue_StringText(v));
    case VALUE_ARRAY: return RValue_ToReal(FirstElement(v));
    case VALUE_UNDEFINED: return 0.0;
    case VALUE_INT32: return v->i32;
    case VALUE_INT64: return double(v->i64);
    case VALUE_UNSET: RuntimeError("REAL argument is unset"); return 0.0;
    default: RuntimeError("REAL argument incorrect type %d", int(v->Kind())); return 0.0;
  }
}

int32_t RValue_ToInt32(RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return Real_TruncToInt32(v->real);
    case VALUE_STRING: return Text_ToInt32(RValue_StringText(v), 10);
    case VALUE_ARRAY: return RValue_ToInt32(FirstElement(v));
    case VALUE_PTR: return int32_t(uint32_t(uintptr_t(v->ptr)));
    case VALUE_UNDEFINED: return 0;
    case VALUE_INT32: return v->i32;
    case VALUE_INT64: return int32_t(uint32_t(uint64_t(v->i64)));
    case VALUE_UNSET: RuntimeError("I32 argument is unset"); return 0;
    default: RuntimeError("I32 argument incorrect type %d", int(v->Kind())); return 0;
  }
}

int64_t RValue_ToInt64(RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return Real_TruncToInt64(v->real);
    case VALUE_STRING: return Text_ToInt64(RValue_StringText(v), 10);
    case VALUE_ARRAY: return RValue_ToInt64(FirstElement(v));
    case VALUE_PTR: return int64_t(uintptr_t(v->ptr));  // pointers are full width here
    case VALUE_UNDEFINED: return 0;
    case VALUE_INT32: return v->i32;
    case VALUE_INT64: return v->i64;
    case VALUE_UNSET: RuntimeError("I64 argument is unset"); return 0;
    default: RuntimeError("I64 argument incorrect type %d", int(v->Kind())); return 0;
  }
}

int64_t RValue_ToPtr(RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return Real_TruncToInt64(v->real);
    case VALUE_STRING: return Text_ToInt64(RValue_StringText(v), 16);
    case VALUE_ARRAY: return RValue_ToPtr(FirstElement(v));
    case VALUE_PTR:
    case VALUE_OBJECT: return int64_t(uintptr_t(v->ptr));
    case VALUE_UNDEFINED: return 0;
    case VALUE_INT32: return int64_t(uint32_t(v->i32));
    case VALUE_INT64: return int64_t(uint32_t(uint64_t(v->i64)));
    case VALUE_UNSET: RuntimeError("PTR argument is unset"); return 0;
    default: RuntimeError("PTR argument incorrect type %d", int(v->Kind())); return 0;
  }
}

bool RValue_ToBool(RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return v->real > 0.5;
    case VALUE_STRING: return RValue_StringText(v) != nullptr && Text_ToReal(RValue_StringText(v)) > 0.5;
    case VALUE_ARRAY: return RValue_ToBool(FirstElement(v));
    case VALUE_PTR: return int64_t(uintptr_t(v->ptr)) >= 1;
    case VALUE_UNDEFINED: return false;
    case VALUE_INT32: return v->i32 >= 1;
    case VALUE_INT64: return v->i64 > 0;
    case VALUE_UNSET: RuntimeError("bool argument is unset"); return false;
    default: RuntimeError("bool argument incorrect type %d", int(v->Kind())); return false;
  }
}

// ---------------------------------------------------------------------------
// Comparison

void Math_SetEpsilon(double epsilon) { g_mathEpsilon = epsilon; }

namespace {

// Rules of the comparison, chosen by the pair of kinds.
enum CompareRule : uint8_t {
  CMP_OTHER,       // -1 when a is a real, else 1
  CMP_REALS,       // real or bool on both sides: difference against epsilon
  CMP_REAL_INT32,  // in single precision, difference against epsilon
  CMP_INT32_REAL,
  CMP_REAL_INT64,  // the real truncated, then integer order
  CMP_INT64_REAL,
  CMP_INTEGERS,    // int32 and int64 in any mix
  CMP_INT32_BOOL,  // the bool truncated to int32
  CMP_BOOL_INT32,
  CMP_INT64_BOOL,  // the bool truncated to int64
  CMP_BOOL_INT64,
  CMP_STRINGS,
  CMP_ARRAYS,
  CMP_POINTERS,
  CMP_UNDEFINED,
};

// Pair codes are kind(a) * 16 + kind(b); kinds above bool use the default rule.
constexpr int kCompareKinds = VALUE_BOOL + 1;

struct CompareTable {
  uint8_t rule[kCompareKinds][kCompareKinds];
  constexpr CompareTable() : rule{} {
    auto set = [this](uint32_t a, uint32_t b, CompareRule r) { rule[a][b] = r; };
    for (uint32_t a : {VALUE_REAL, VALUE_BOOL})
      for (uint32_t b : {VALUE_REAL, VALUE_BOOL}) set(a, b, CMP_REALS);
    set(VALUE_REAL, VALUE_INT32, CMP_REAL_INT32);
    set(VALUE_INT32, VALUE_REAL, CMP_INT32_REAL);
    set(VALUE_REAL, VALUE_INT64, CMP_REAL_INT64);
    set(VALUE_INT64, VALUE_REAL, CMP_INT64_REAL);
    for (uint32_t a : {VALUE_INT32, VALUE_INT64})
      for (uint32_t b : {VALUE_INT32, VALUE_INT64}) set(a, b, CMP_INTEGERS);
    set(VALUE_INT32, VALUE_BOOL, CMP_INT32_BOOL);
    set(VALUE_BOOL, VALUE_INT32, CMP_BOOL_INT32);
    set(VALUE_INT64, VALUE_BOOL, CMP_INT64_BOOL);
    set(VALUE_BOOL, VALUE_INT64, CMP_BOOL_INT64);
    set(VALUE_STRING, VALUE_STRING, CMP_STRINGS);
    set(VALUE_ARRAY, VALUE_ARRAY, CMP_ARRAYS);
    set(VALUE_PTR, VALUE_PTR, CMP_POINTERS);
    set(VALUE_UNDEFINED, VALUE_UNDEFINED, CMP_UNDEFINED);
  }
};
constexpr CompareTable kCompareTable;

template <typename T>
int IntegerOrder(T a, T b) {
  return a == b ? 0 : (a < b ? -1 : 1);
}

int EpsilonOrder(double d, double epsilon) {
  if (std::fabs(d) <= epsilon) return 0;
  return d < 0 ? -1 : 1;
}

int SingleOrder(double a, double b, double epsilon) {
  const float d = static_cast<float>(static_cast<float>(a) - static_cast<float>(b));
  return EpsilonOrder(d, epsilon);
}

int64_t Int64Of(const RValue* v) { return v->Kind() == VALUE_INT32 ? int64_t(v->i32) : v->i64; }

int StringOrder(const RValue* a, const RValue* b) {
  if (a->str == nullptr || b->str == nullptr) return 1;
  if (a->str == b->str) return 0;  // one shared text: no need to read it
  const char* ta = a->str->text;
  const char* tb = b->str->text;
  if (ta != nullptr && tb != nullptr) {
    const int c = std::strcmp(ta, tb);  // unsigned bytes
    return c == 0 ? 0 : (c < 0 ? -1 : 1);
  }
  const char* present = ta != nullptr ? ta : tb;
  if (present == nullptr || present[0] == '\0') return 0;
  return 1;
}

}  // namespace

// As StringOrder against a string that has its text: a string without its
// record equals nothing, one without text only the empty text.
bool RValue_EqualsText(const RValue* v, const char* text) {
  if (v->Kind() != VALUE_STRING || v->str == nullptr) return false;
  const char* own = v->str->text;
  return own != nullptr ? std::strcmp(own, text) == 0 : text[0] == '\0';
}

int Value_Compare(const RValue* a, const RValue* b, double epsilon) {
  const uint32_t ka = a->Kind();
  const uint32_t kb = b->Kind();
  const CompareRule rule = (ka < kCompareKinds && kb < kCompareKinds) ? CompareRule(kCompareTable.rule[ka][kb])
                                                                      : CMP_OTHER;
  switch (rule) {
    case CMP_REALS: return EpsilonOrder(a->real - b->real, epsilon);
    case CMP_REAL_INT32: return SingleOrder(a->real, double(b->i32), epsilon);
    case CMP_INT32_REAL: return SingleOrder(double(a->i32), b->real, epsilon);
    case CMP_REAL_INT64: return IntegerOrder(Real_TruncToInt64(a->real), b->i64);
    case CMP_INT64_REAL: return IntegerOrder(a->i64, Real_TruncToInt64(b->real));
    case CMP_INTEGERS:
      if (ka == VALUE_INT32 && kb == VALUE_INT32) return IntegerOrder(a->i32, b->i32);
      return IntegerOrder(Int64Of(a), Int64Of(b));
    case CMP_INT32_BOOL: return IntegerOrder(a->i32, Real_TruncToInt32(b->real));
    case CMP_BOOL_INT32: return IntegerOrder(Real_TruncToInt32(a->real), b->i32);
    case CMP_INT64_BOOL: return IntegerOrder(a->i64, Real_TruncToInt64(b->real));
    case CMP_BOOL_INT64: return IntegerOrder(Real_TruncToInt64(a->real), b->i64);
    case CMP_STRINGS: return StringOrder(a, b);
    case CMP_ARRAYS: return (a->arr != nullptr && a->arr == b->arr) ? 0 : 1;
    case CMP_POINTERS: {
      const uintptr_t pa = uintptr_t(a->ptr), pb = uintptr_t(b->ptr);
      if (pa == pb) return 0;
      return pa < pb ? 1 : -1;
    }
    case CMP_UNDEFINED: return 0;
    case CMP_OTHER: break;
  }
  return ka == VALUE_REAL ? -1 : 1;
}

namespace {

uint32_t CrcRegister(const void* data, size_t length) {
  // zlib's CRC-32 inverts on entry and exit; the register is its complement.
  return ~static_cast<uint32_t>(crc32(0L, static_cast<const Bytef*>(data), static_cast<uInt>(length)));
}

uint32_t HashReal(double x) { return CrcRegister(&x, sizeof x); }

}  // namespace

uint32_t Value_Hash(const RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL: return HashReal(v->real);
    case VALUE_STRING: {
      StringRef* record = v->str;
      if (record == nullptr || record->text == nullptr) return 0xFFFFFFFFu;
      if (!record->hashKnown) {
        record->hash = CrcRegister(record->text, std::strlen(record->text));
        record->hashKnown = true;
      }
      return record->hash;
    }
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_VEC3:
    case VALUE_OBJECT:
    case VALUE_VEC4:
    case VALUE_VEC44:
    case VALUE_ACCESSOR: {
      const uint64_t payload = uint64_t(v->i64);
      return CrcRegister(&payload, sizeof payload);
    }
    case VALUE_INT32: return HashReal(double(v->i32));
    case VALUE_INT64: return HashReal(double(v->i64));
    case VALUE_BOOL: return HashReal(v->real);
    case VALUE_NULL: return HashReal(0.0);
    case VALUE_ITERATOR: return HashReal(double(v->i32));
    default:  // undefined, unset
      return 0;
  }
}

bool RValue_Less(const RValue* a, const RValue* b) { return Value_Compare(a, b, g_mathEpsilon) < 0; }
