// Serialisation of script values into buffers.
#include "data/value_serialise.h"

#include <cstring>

#include "core/value.h"
#include "data/buffer.h"

namespace {

// Arrays nest; deeper input is cut off rather than allowed to exhaust the stack.
constexpr int kMaxDepth = 128;

bool WriteS32(IBuffer* b, int32_t n) {
  RValue v = RValue_MakeInt32(n);
  return b->Write(buffer_s32, &v) == 0;
}

bool Serialise(const RValue* v, IBuffer* b) {
  bool ok = WriteS32(b, int32_t(v->kind));
  switch (v->kind) {
    case VALUE_REAL:
    case VALUE_BOOL: {
      RValue r = RValue_MakeReal(v->real);
      ok = b->Write(buffer_f64, &r) == 0 && ok;
      break;
    }
    case VALUE_STRING: ok = b->WriteString(RValue_StringText(v)) == 0 && ok; break;
    case VALUE_ARRAY: {
      const ArrayRef* a = v->arr;
      if (!a) break;
      ok = WriteS32(b, a->rowCount) && ok;
      for (int32_t r = 0; r < a->rowCount; ++r) {
        const ArrayRow& row = a->rows[r];
        ok = WriteS32(b, row.length) && ok;
        for (int32_t i = 0; i < row.length; ++i) ok = Serialise(&row.items[i], b) && ok;
      }
      break;
    }
    case VALUE_PTR: {
      // The kind with the value 0: an address never goes into stored data.
      RValue q = RValue_MakeInt64(0);
      ok = b->Write(buffer_u64, &q) == 0 && ok;
      break;
    }
    case VALUE_INT32: ok = WriteS32(b, v->i32) && ok; break;
    case VALUE_INT64: {
      RValue q = RValue_MakeInt64(v->i64);
      ok = b->Write(buffer_u64, &q) == 0 && ok;
      break;
    }
    default: break;
  }
  return ok;
}

bool ReadTyped(IBuffer* b, int32_t type, RValue* out) {
  *out = RValue_MakeReal(0.0);
  return b->Read(type, out) == 0;
}

int32_t ReadS32(IBuffer* b, bool* ok) {
  RValue r;
  if (!ReadTyped(b, buffer_s32, &r)) {
    *ok = false;
    return 0;
  }
  return r.i32;
}

// Bytes still to be read; each element needs at least its 4-byte kind word.
int64_t Remaining(const IBuffer* b) { return int64_t(b->m_Size) - b->m_Position; }

bool Deserialise(RValue* v, IBuffer* b, int depth) {
  v->i64 = 0;
  bool ok = true;
  const uint32_t kind = uint32_t(ReadS32(b, &ok));
  if (!ok) {
    *v = RValue_MakeUndefined();
    return false;
  }
  v->kind = kind;
  RValue r;
  switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
      ok = ReadTyped(b, buffer_f64, &r);
      if (ok) v->real = r.real;
      break;
    case VALUE_STRING: {
      ok = Remaining(b) > 0;
      char* text = ok ? b->ReadString() : nullptr;
      ok = text != nullptr && Remaining(b) >= 0;
      v->str = nullptr;
      RValue_CreateString(v, text ? text : "");
      MEM_FREE(text);
      break;
    }
    case VALUE_ARRAY: {
      v->arr = nullptr;
      const int32_t rows = ReadS32(b, &ok);
      if (!ok || rows < 0 || rows > Remaining(b) / 4 || depth >= kMaxDepth) {
        *v = RValue_MakeUndefined();
        ok = false;
        break;
      }
      ArrayRef* a = ArrayRef_Create(v);
      v->arr = a;
      ArrayRef_AllocateRows(a, rows);
      for (int32_t i = 0; i < rows && ok; ++i) {
        const int32_t length = ReadS32(b, &ok);
        if (!ok || length < 0 || length > Remaining(b) / 4) {
          ok = false;
          break;
        }
        ArrayRow& row = a->rows[i];
        ArrayRow_Allocate(&row, length);
        for (int32_t k = 0; k < length; ++k) row.items[k] = RValue_MakeUndefined();
        for (int32_t k = 0; k < length; ++k) ok = Deserialise(&row.items[k], b, depth + 1) && ok;
      }
      break;
    }
    case VALUE_PTR:
      // A stored address owns nothing.
      v->flags &= ~VALUE_FLAG_OWNED;
      ok = ReadTyped(b, buffer_u64, &r);
      if (ok) v->ptr = reinterpret_cast<void*>(uintptr_t(uint32_t(r.i64)));
      break;
    case VALUE_INT32:
      ok = ReadTyped(b, buffer_s32, &r);
      if (ok) v->i32 = r.i32;
      break;
    case VALUE_INT64:
      ok = ReadTyped(b, buffer_u64, &r);
      if (ok) v->i64 = r.i64;
      break;
    default:
      // Reference kinds with marks, objects and the like carry no payload:
      // they must not be taken as holding one.
      if (((kind & KIND_MASK) - 1) <= 3 || (kind & KIND_MASK) == VALUE_OBJECT) *v = RValue_MakeUndefined();
      break;
  }
  return ok;
}

}  // namespace

bool RValue_Serialise(const RValue* v, IBuffer* buffer) { return v && buffer && Serialise(v, buffer); }

bool RValue_Deserialise(RValue* v, IBuffer* buffer) { return v && buffer && Deserialise(v, buffer, 0); }
