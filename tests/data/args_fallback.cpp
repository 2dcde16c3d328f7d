// Stand-ins for the builtin argument getters while the core does not define
// them yet. Weak, so the core's definitions win once they exist; delete this
// file then.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/args.h"
#include "core/string_ref.h"
#include "core/value.h"

#define WEAK __attribute__((weak))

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
