// Stand-ins for core services this area's tests need while the core is not
// in this branch yet. Weak, so the real definitions win once they link.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/args.h"
#include "core/array_ref.h"
#include "core/builtins.h"
#include "core/console.h"
#include "core/error.h"
#include "core/memory.h"
#include "core/string_ref.h"
#include "core/value.h"

#define WEAK __attribute__((weak))

WEAK void* MemoryManager_Alloc(size_t size, const char*, int, bool clear) {
  if (size == 0) return nullptr;
  return clear ? calloc(1, size) : malloc(size);
}
WEAK void MemoryManager_Free(void* p) { free(p); }
WEAK void* MemoryManager_Realloc(void* p, size_t size, const char*, int) { return realloc(p, size); }

WEAK void RuntimeError(const char*, ...) {}
WEAK void RuntimeWarning(const char*, ...) {}
WEAK void Error_Report(const char*, bool) {}
WEAK ErrorState& Error_State() {
  static ErrorState s;
  return s;
}
WEAK tagIConsole* DebugConsole() {
  static DummyConsole c;
  return &c;
}
WEAK void Builtin_Register(const char*, BuiltinFunction, int32_t, bool) {}

WEAK StringRef::StringRef(const char* t) : text(nullptr), refCount(1), length(0) {
  if (t) {
    length = int32_t(strlen(t));
    text = static_cast<char*>(malloc(size_t(length) + 1));
    memcpy(text, t, size_t(length) + 1);
  }
}
WEAK StringRef::~StringRef() { free(text); }
WEAK RValue* RValue_CreateString(RValue* v, const char* text) {
  v->flags = 0;
  v->kind = VALUE_STRING;
  v->str = new StringRef(text);
  return v;
}
WEAK const char* RValue_StringText(const RValue* v) { return v->Kind() == VALUE_STRING && v->str ? v->str->text : nullptr; }
WEAK void ArrayRef_Release(ArrayRef* a, RValue*) {
  if (!a || --a->refCount > 0) return;
  for (int32_t r = 0; r < a->rowCount; ++r) {
    for (int32_t i = 0; i < a->rows[r].length; ++i) RValue_Free(&a->rows[r].items[i]);
    MemoryManager_Free(a->rows[r].items);
  }
  MemoryManager_Free(a->rows);
  delete a;
}
WEAK ArrayRef* ArrayRef_Create(RValue* owner) {
  auto* a = new ArrayRef{1, nullptr, owner, 0, 0};
  owner->flags = 0;
  owner->kind = VALUE_ARRAY;
  owner->arr = a;
  return a;
}
WEAK void RValue_Free(RValue* v) {
  if (v->kind == VALUE_STRING && v->str && --v->str->refCount == 0) delete v->str;
  if (v->kind == VALUE_ARRAY) ArrayRef_Release(v->arr, v);
  v->i64 = 0;
}
WEAK void RValue_FreeToUndefined(RValue* v) {
  if (v->HoldsReference()) RValue_Free(v);
  *v = RValue_MakeUndefined();
}
WEAK char* VM_StringCopy(const char* t) {
  if (!t) return nullptr;
  const size_t n = strlen(t) + 1;
  char* c = static_cast<char*>(MemoryManager_Alloc(n, __FILE__, __LINE__, false));
  memcpy(c, t, n);
  return c;
}

namespace {
double Num(const RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
      return std::isfinite(v->real) ? v->real : 0.0;
    case VALUE_INT32:
      return v->i32;
    case VALUE_INT64:
      return double(v->i64);
    default:
      return 0.0;
  }
}
int64_t Int(const RValue* v) {
  if (v->Kind() == VALUE_INT64) return v->i64;
  if (v->Kind() == VALUE_INT32) return v->i32;
  const double d = Num(v);
  return d >= 9.2e18 || d <= -9.2e18 ? 0 : int64_t(d);
}
}  // namespace

WEAK int32_t ZRGI32(RValue* a, int i) { return int32_t(Int(&a[i])); }
WEAK uint32_t ZRGU32(RValue* a, int i) { return uint32_t(Int(&a[i])); }
WEAK int64_t ZRGI64(RValue* a, int i) { return Int(&a[i]); }
WEAK double ZRGR(RValue* a, int i) { return Num(&a[i]); }
WEAK float ZRGF(RValue* a, int i) { return float(Num(&a[i])); }
WEAK bool ZRGB(RValue* a, int i) {
  const RValue* v = &a[i];
  if (v->Kind() == VALUE_INT32) return v->i32 > 0;
  if (v->Kind() == VALUE_INT64) return v->i64 > 0;
  if (v->Kind() == VALUE_BOOL) return v->real != 0;
  return Num(v) > 0.5;
}
WEAK const char* ZRGS(RValue* a, int i) {
  const RValue* v = &a[i];
  if (v->Kind() == VALUE_STRING) return RValue_StringText(v);
  static thread_local std::string text[8];
  static thread_local int next = 0;
  std::string& t = text[next++ & 7];
  char buf[64];
  switch (v->Kind()) {
    case VALUE_REAL:
      if (v->real == double(int64_t(v->real))) snprintf(buf, sizeof buf, "%lld", (long long)v->real);
      else snprintf(buf, sizeof buf, "%.2f", v->real);
      break;
    case VALUE_INT32:
      snprintf(buf, sizeof buf, "%d", v->i32);
      break;
    case VALUE_INT64:
      snprintf(buf, sizeof buf, "%lld", (long long)v->i64);
      break;
    case VALUE_BOOL:
      snprintf(buf, sizeof buf, "%d", v->real != 0 ? 1 : 0);
      break;
    default:
      return nullptr;
  }
  t = buf;
  return t.c_str();
}
