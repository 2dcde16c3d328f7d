// Conversions between the kinds of script value, the kind tests, and the two
// value comparisons of property definition and strict equality.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "core/diagnostics.h"
#include "core/program.h"
#include "core/value.h"
#include "js_runtime.h"

namespace {

void SetReal(RValue* out, double x) {
  RValue_Destruct(out);
  *out = RValue_MakeReal(x);
}

// Number kinds read as a double (bools by their payload).
double NumberOf(const RValue* v) {
  switch (v->Kind()) {
    case VALUE_INT32: return v->i32;
    case VALUE_INT64: return double(v->i64);
    default: return v->real;
  }
}

bool IsNumberKind(uint32_t kind) { return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64; }

// The low 32 bits of the number truncated toward zero through a signed
// 64-bit integer (magnitudes of 2^63 or more give 0).
uint32_t Low32OfTruncation(double x) {
  if (!(std::fabs(x) < 9223372036854775808.0)) return 0;
  return uint32_t(uint64_t(int64_t(x)));
}

}  // namespace

// ---------------------------------------------------------------------------
// Boolean and number

bool JS_ToBoolean(const RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL: return v->real != 0.0 && !std::isnan(v->real);
    case VALUE_INT32: return v->i32 != 0;
    case VALUE_INT64: return v->i64 != 0;
    case VALUE_STRING: {
      const char* text = RValue_StringText(v);
      return text != nullptr && text[0] != '\0';
    }
    case VALUE_OBJECT: return true;
    case VALUE_BOOL: return v->real != 0.0;
    case VALUE_UNDEFINED:
    case VALUE_NULL: return false;
    default: RuntimeError("unhandled type (%d) for JS_ToBoolean", int(v->Kind())); return false;
  }
}

int32_t F_JS_ToNumber(RValue* out, const RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_INT32:
    case VALUE_INT64: SetReal(out, NumberOf(v)); return JS_OK;
    case VALUE_NULL: SetReal(out, 0.0); return JS_OK;
    case VALUE_UNDEFINED: SetReal(out, kJsNaN); return JS_OK;
    case VALUE_STRING: SetReal(out, Text_ToNumber(RValue_StringText(v))); return JS_OK;
    case VALUE_OBJECT: {
      JSValue primitive;
      const int32_t code = F_JS_ToPrimitive(primitive.Raw(), v, VALUE_REAL);
      if (code != JS_OK) return code;
      return F_JS_ToNumber(out, primitive.Raw());
    }
    default: return JS_OK;
  }
}

int32_t F_JS_ToUint32(RValue* out, const RValue* v) {
  const int32_t code = F_JS_ToNumber(out, v);
  if (code != JS_OK) return code;
  const double x = out->real;
  SetReal(out, std::isfinite(x) && x != 0.0 ? double(Low32OfTruncation(x)) : 0.0);
  return JS_OK;
}

int32_t F_JS_ToInt32(RValue* out, const RValue* v) {
  const int32_t code = F_JS_ToNumber(out, v);
  if (code != JS_OK) return code;
  const double x = out->real;
  if (!std::isfinite(x) || x == 0.0) {
    SetReal(out, 0.0);
    return JS_OK;
  }
  const double magnitude = std::floor(std::fabs(x));
  const double whole = x < 0 ? -magnitude : magnitude;
  const uint32_t low = Low32OfTruncation(whole);
  SetReal(out, low >= 0x80000000u ? double(low) - 4294967296.0 : double(low));
  return JS_OK;
}

// ---------------------------------------------------------------------------
// Text

void JS_NumberToText(double x, char* buffer, size_t size) {
  if (std::isnan(x)) {
    std::snprintf(buffer, size, "NaN");
    return;
  }
  if (std::isinf(x)) {
    std::snprintf(buffer, size, x < 0 ? "-Infinity" : "Infinity");
    return;
  }
  if (x == 0.0) {
    std::snprintf(buffer, size, "0");
    return;
  }
  // The shortest digits that read back to the same double, as d.ddde±x.
  char scientific[64];
  const auto r =
      std::to_chars(scientific, scientific + sizeof scientific - 1, std::fabs(x), std::chars_format::scientific);
  *r.ptr = '\0';
  char digits[32];
  int k = 0;
  const char* p = scientific;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits[k++] = *p;
  }
  digits[k] = '\0';
  const int n = std::atoi(p + 1) + 1;  // value = 0.d1d2...dk * 10^n

  std::string text = x < 0 ? "-" : "";
  if (n < -5 || n > k + 20) {
    text += digits[0];
    if (k > 1) {
      text += '.';
      text.append(digits + 1);
    }
    text += 'e';
    text += n - 1 < 0 ? '-' : '+';
    text += std::to_string(std::abs(n - 1));
  } else if (n > 0) {
    if (n >= k) {
      text.append(digits);
      text.append(size_t(n - k), '0');
    } else {
      text.append(digits, size_t(n));
      text += '.';
      text.append(digits + n);
    }
  } else {
    text += "0.";
    text.append(size_t(-n), '0');
    text.append(digits);
  }
  std::snprintf(buffer, size, "%s", text.c_str());
}

int32_t F_JS_ToString(RValue* out, const RValue* v) {
  JS_Release(out);
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64: {
      char text[256];
      JS_NumberToText(NumberOf(v), text, sizeof text);
      JS_SetText(out, text);
      return JS_OK;
    }
    case VALUE_STRING:
      RValue_CopyConstruct(out, v);
      out->flags = 0;
      return JS_OK;
    case VALUE_UNDEFINED: JS_SetText(out, "undefined"); return JS_OK;
    case VALUE_NULL: JS_SetText(out, "null"); return JS_OK;
    case VALUE_BOOL: JS_SetText(out, v->real != 0.0 ? "true" : "false"); return JS_OK;
    case VALUE_OBJECT: {
      JSValue primitive;
      const int32_t code = F_JS_ToPrimitive(primitive.Raw(), v, VALUE_STRING);
      if (code != JS_OK) return code;
      return F_JS_ToString(out, primitive.Raw());
    }
    default: JS_SetText(out, "[[unknown]]"); return JS_OK;
  }
}

// ---------------------------------------------------------------------------
// Objects and primitives

namespace {

ZRObjectBase* WrapPrimitive(const RValue* v) {
  const JSWellKnown& known = JS_WellKnown();
  RValue value = *v;
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
      value = RValue_MakeReal(NumberOf(v));
      return JS_NewPrimitiveObject("Number", known.numberPrototype, &value);
    case VALUE_BOOL: return JS_NewBooleanObject(v->real != 0.0);
    case VALUE_STRING: {
      const char* text = RValue_StringText(v);
      return JS_NewStringObject(text != nullptr ? text : "");
    }
    default: return nullptr;
  }
}

void SetObject(RValue* out, ZRObjectBase* object) {
  RValue_Destruct(out);
  *out = JS_ObjectValue(object);
}

}  // namespace

int32_t F_JS_ToObject(RValue* out, const RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_STRING: SetObject(out, WrapPrimitive(v)); return JS_OK;
    case VALUE_OBJECT: JS_Copy(out, v); return JS_OK;
    case VALUE_UNDEFINED:
    case VALUE_NULL: return JS_NO_CONVERSION;
    default: RuntimeError("unhandled type (%d) for F_JS_ToObject", int(v->Kind())); return JS_NO_CONVERSION;
  }
}

int32_t JS_ToObjectForCall(RValue* out, int argc, RValue* args) {
  if (argc < 1) return JS_NO_CONVERSION;
  const RValue* v = &args[0];
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_BOOL:
    case VALUE_STRING:
    case VALUE_OBJECT: return F_JS_ToObject(out, v);
    case VALUE_UNDEFINED:
    case VALUE_NULL: return JS_NO_CONVERSION;
    default: RuntimeError("Calling ToObject on an unhandled type %d", int(v->Kind())); return JS_OK;
  }
}

int32_t F_JS_ToObjectPartial(RValue* out, const RValue* v) {
  switch (v->Kind()) {
    case VALUE_OBJECT: JS_Copy(out, v); return JS_OK;
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
      DebugConsole()->Output("should be converting this to a Boolean or Number but they don't exist yet\n");
      return JS_NO_CONVERSION;
    case VALUE_STRING:
      DebugConsole()->Output("should be converting this to a String but they don't exist yet\n");
      return JS_NO_CONVERSION;
    case VALUE_UNDEFINED:
    case VALUE_NULL: return JS_NO_CONVERSION;
    default: RuntimeError("unhandled type for F_JS_ToObject"); return JS_NO_CONVERSION;
  }
}

int32_t F_JS_ToPrimitive(RValue* out, const RValue* v, uint32_t hint) {
  if (JS_IsPrimitive(v)) {
    JS_Copy(out, v);
    return JS_OK;
  }
  if (JS_IsObject(v)) return JS_Object_DefaultValue(v->obj, out, hint);
  RuntimeError("unhandled type for F_JS_ToPrimitive (%d)", int(v->Kind()));
  return JS_NO_CONVERSION;
}

int32_t JS_Object_DefaultValue(ZRObjectBase* object, RValue* out, uint32_t hint) {
  const JSNames& n = JS_Names();
  bool stringFirst = hint == VALUE_STRING;
  if (hint != VALUE_STRING && !IsNumberKind(hint)) stringFirst = JS_IsClass(object, "Date");
  const int32_t order[2] = {stringFirst ? n.toString : n.valueOf, stringFirst ? n.valueOf : n.toString};
  ThisStackScope held(object);
  for (const int32_t id : order) {
    JSValue method;
    JS_GetPropertyValue(object, method.Raw(), id);
    if (JS_Unwinding()) return JS_THROWN;  // a getter threw
    if (!JS_IsCallable(method.Raw())) continue;
    JSValue result;
    if (JS_Call(object, result.Raw(), method->obj, 0, nullptr) == JS_THROWN) return JS_THROWN;
    if (JS_IsPrimitive(result.Raw())) {
      JS_Copy(out, result.Raw());
      return JS_OK;
    }
  }
  return JS_NO_CONVERSION;
}

// ---------------------------------------------------------------------------
// Kind tests

bool JS_IsPrimitive(const RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_UNDEFINED:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_NULL:
    case VALUE_BOOL: return true;
    default: return false;
  }
}

bool JS_ObjectIsFunction(const ZRObjectBase* object) { return object != nullptr && object->kind == OBJECT_KIND_METHOD; }

bool JS_IsCallable(const RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_UNDEFINED:
    case VALUE_UNSET:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_NULL:
    case VALUE_BOOL: return false;
    case VALUE_OBJECT: return JS_ObjectIsFunction(v->obj);
    default: RuntimeError("unhandled type for JS_IsCallable %d", int(v->Kind())); return false;
  }
}

const char* JS_TypeOfName(const RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64: return "number";
    case VALUE_STRING: return "string";
    case VALUE_UNDEFINED:
    case VALUE_UNSET: return "undefined";
    case VALUE_OBJECT: return JS_ObjectIsFunction(v->obj) ? "function" : "object";
    case VALUE_NULL: return "object";
    case VALUE_BOOL: return "boolean";
    default: return "[[unknown]]";
  }
}

bool JS_KindsDiffer(uint32_t a, uint32_t b) {
  auto numeric = [](uint32_t k) { return IsNumberKind(k) || k == VALUE_BOOL; };
  return a != b && !(numeric(a) && numeric(b));
}

bool JS_SameValue(const RValue* a, const RValue* b) {
  const uint32_t kind = a->Kind();
  if (kind != b->Kind() || kind > VALUE_NULL) return false;
  switch (kind) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64: return NumberOf(a) == NumberOf(b);
    case VALUE_STRING: {
      const char* x = RValue_StringText(a);
      const char* y = RValue_StringText(b);
      return std::strcmp(x != nullptr ? x : "", y != nullptr ? y : "") == 0;
    }
    case VALUE_UNDEFINED:
    case VALUE_NULL: return true;
    case VALUE_OBJECT: return a->obj == b->obj;
    default: return false;
  }
}

bool JS_StrictEquals(const RValue* a, const RValue* b) {
  if (JS_KindsDiffer(a->Kind(), b->Kind())) return false;
  switch (a->Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64: {
      const double x = NumberOf(a);
      const double y = NumberOf(b);
      if (std::isnan(x) || std::isnan(y)) return false;
      return x == y;
    }
    case VALUE_UNDEFINED:
    case VALUE_NULL: return true;
    case VALUE_STRING: {
      const char* x = RValue_StringText(a);
      const char* y = RValue_StringText(b);
      return std::strcmp(x != nullptr ? x : "", y != nullptr ? y : "") == 0;
    }
    case VALUE_OBJECT: return a->obj == b->obj;
    case VALUE_BOOL: return NumberOf(b) == a->real;
    default: return false;
  }
}

int32_t JS_DoubleClass(double x) {
  uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  const auto exponent = int32_t(uint32_t(bits >> 32) & 0x7FF00000u);
  return exponent == 0x7FF00000 ? exponent + 1 : exponent;
}

int32_t JS_DigitValue(int c, int radix) {
  static const char kLower[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  static const char kUpper[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int i = 0; i < radix && i < 36; ++i) {
    if (kLower[i] == c || kUpper[i] == c) return i;
  }
  return -1;
}

bool JS_IsDigit(int c, int radix) { return JS_DigitValue(c, radix) >= 0; }
