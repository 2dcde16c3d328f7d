#include "core/builtins.h"

#include <cmath>
#include <limits>
#include <vector>

#include "core/diagnostics.h"
#include "core/value.h"
#include "core/value/memory.h"

namespace {

// "%s argument %d incorrect type (%s) expecting ..." naming the running
// builtin, the 1-based position and the argument's kind.
void ReportType(RValue* args, int index, const char* expecting) {
  RuntimeError("%s argument %d incorrect type (%s) %s", Builtin_RunningName(), index + 1, RValue_KindName(&args[index]),
               expecting);
}

int32_t Low32(int64_t n) { return int32_t(uint32_t(uint64_t(n))); }

// A string or object read as a number by the object-script rules. A string
// must be one number as a whole ("12px" is no number and reads as NaN, which
// every getter turns into 0); objects have no number here, so they fall to
// the type message.
bool ScriptNumber(const RValue* v, double* out) {
  if (v->Kind() != VALUE_STRING) return false;
  *out = Text_ToNumber(RValue_StringText(v));
  return true;
}

// Reals whose exponent is all ones (infinities and NaN) read as 0.
double FiniteOrZero(double x) { return std::isfinite(x) ? x : 0.0; }

// Narrowing as IEEE arithmetic does it: beyond the float range is infinity.
float NarrowToFloat(double x) {
  constexpr double kOverflow = 0x1.ffffffp127;  // halfway past the largest float
  if (x >= kOverflow) return std::numeric_limits<float>::infinity();
  if (x <= -kOverflow) return -std::numeric_limits<float>::infinity();
  return float(x);
}

int32_t I32FromReal(double x) { return std::isfinite(x) ? Real_TruncToInt32(x) : 0; }
uint32_t U32FromReal(double x) { return std::isfinite(x) ? uint32_t(uint64_t(Real_TruncToInt64(x))) : 0u; }
int64_t I64FromReal(double x) { return std::isfinite(x) ? Real_TruncToInt64(x) : 0; }

// The texts Arg_String made, oldest first; scopes free them back to their mark.
// Touched only when a text is made or freed; its count is mirrored in
// t_builtinArgTextCount, which has no constructor and so no guard on access.
struct ArgTexts {
  std::vector<char*> texts;
  ~ArgTexts() {
    for (char* text : texts) MEM_FREE(text);
    t_builtinArgTextCount = 0;
  }
};
thread_local ArgTexts t_argTexts;

}  // namespace

constinit thread_local size_t t_builtinArgTextCount = 0;

int32_t Arg_PtrOrInt(RValue* args, int index) {
  const RValue& v = args[index];
  switch (v.Kind()) {
    case VALUE_REAL: return Real_TruncToInt32(v.real);
    case VALUE_PTR: return int32_t(uint32_t(uintptr_t(v.ptr)));
    case VALUE_INT32: return v.i32;
    case VALUE_INT64: return Low32(v.i64);
    default: ReportType(args, index, "expecting a Number or Pointer"); return -1;
  }
}

bool Arg_Bool(RValue* args, int index) {
  const RValue& v = args[index];
  switch (v.Kind()) {
    case VALUE_REAL: return v.real > 0.5;
    case VALUE_INT32: return v.i32 > 0;
    case VALUE_INT64: return v.i64 > 0;
    case VALUE_BOOL: return v.real != 0.0;  // NaN counts as true
    default: ReportType(args, index, "expecting a Number (ZRGB)"); return false;
  }
}

int32_t Arg_Int32AnyKind(RValue* args, int index) {
  const RValue& v = args[index];
  double x;
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return I32FromReal(v.real);
    case VALUE_INT32: return v.i32;
    case VALUE_INT64: return Low32(v.i64);
    default:
      if (ScriptNumber(&v, &x)) return I32FromReal(x);
      ReportType(args, index, "expecting a Number (ZRGI32)");
      return 0;
  }
}

uint32_t Arg_UInt32(RValue* args, int index) {
  const RValue& v = args[index];
  double x;
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return U32FromReal(v.real);
    case VALUE_INT32: return uint32_t(v.i32);
    case VALUE_INT64: return uint32_t(uint64_t(v.i64));
    default:
      if (ScriptNumber(&v, &x)) return U32FromReal(x);
      ReportType(args, index, "expecting a Number (ZRGU32)");
      return 0;
  }
}

int64_t Arg_Int64(RValue* args, int index) {
  const RValue& v = args[index];
  double x;
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return I64FromReal(v.real);
    case VALUE_INT32: return v.i32;
    case VALUE_INT64: return v.i64;
    default:
      if (ScriptNumber(&v, &x)) return I64FromReal(x);
      ReportType(args, index, "expecting a Number");
      return 0;
  }
}

double Arg_RealAnyKind(RValue* args, int index) {
  const RValue& v = args[index];
  double x;
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return FiniteOrZero(v.real);
    case VALUE_INT32: return v.i32;
    case VALUE_INT64: return double(v.i64);
    default:
      if (ScriptNumber(&v, &x)) return FiniteOrZero(x);
      ReportType(args, index, "expecting a Number (ZRGR)");
      return 0.0;
  }
}

float Arg_FloatAnyKind(RValue* args, int index) {
  const RValue& v = args[index];
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return NarrowToFloat(FiniteOrZero(v.real));
    case VALUE_INT32: return float(v.i32);
    case VALUE_INT64: return float(v.i64);
    default: ReportType(args, index, "expecting a Number (ZRGF)"); return 0.0f;
  }
}

const char* Arg_String(RValue* args, int index) {
  const RValue& v = args[index];
  switch (v.Kind()) {
    case VALUE_STRING: return RValue_StringText(&v);
    case VALUE_REAL:
    case VALUE_OBJECT:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: {
      char* text = RValue_ToNewText(&v, 16);
      t_argTexts.texts.push_back(text);
      t_builtinArgTextCount = t_argTexts.texts.size();
      return text;
    }
    default: ReportType(args, index, "expecting a String (ZRGS)"); return nullptr;
  }
}

size_t BuiltinArgTexts_Mark() { return t_builtinArgTextCount; }

void BuiltinArgTexts_ReleaseTo(size_t mark) {
  auto& texts = t_argTexts.texts;
  while (texts.size() > mark) {
    MEM_FREE(texts.back());
    texts.pop_back();
  }
  t_builtinArgTextCount = texts.size();
}
