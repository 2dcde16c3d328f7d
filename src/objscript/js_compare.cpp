// Abstract equality (== and !=) and abstract relational comparison (<, >,
// <=, >=) of the object-script runtime.
#include <cmath>
#include <cstring>

#include "core/value.h"
#include "js_runtime.h"

namespace {

bool IsNumber(const RValue* v) {
  const uint32_t k = v->Kind();
  return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64;
}

const char* TextOf(const RValue* v) {
  const char* text = RValue_StringText(v);
  return text != nullptr ? text : "";
}

void SetBool(RValue* out, bool b) {
  RValue_Destruct(out);
  *out = RValue_MakeBool(b);
}

// `convert` of `v` into `converted`; on failure throws `message` (code 1)
// or passes an exception on (code 2).
template <typename Convert>
int32_t Converted(Convert convert, const RValue* v, RValue* converted, const char* message) {
  const int32_t code = convert(converted, v);
  if (code == JS_NO_CONVERSION) JS_ThrowTypeError(message);
  return code;
}

int32_t ToNumber(RValue* out, const RValue* v) { return F_JS_ToNumber(out, v); }
int32_t ToPrimitive(RValue* out, const RValue* v) { return F_JS_ToPrimitive(out, v, VALUE_REAL); }

}  // namespace

int32_t JS_AbstractEquals(RValue* out, const RValue* x, const RValue* y) {
  const uint32_t kx = x->Kind();
  const uint32_t ky = y->Kind();
  if (kx == ky) {
    switch (kx) {
      case VALUE_REAL: {
        const double a = x->real;
        const double b = y->real;
        SetBool(out, !std::isnan(a) && !std::isnan(b) && a == b);
        return JS_OK;
      }
      case VALUE_UNDEFINED:
      case VALUE_NULL: SetBool(out, true); return JS_OK;
      case VALUE_STRING: SetBool(out, std::strcmp(TextOf(x), TextOf(y)) == 0); return JS_OK;
      case VALUE_OBJECT: SetBool(out, x->obj == y->obj); return JS_OK;
      case VALUE_BOOL: SetBool(out, (x->real != 0.0) == (y->real != 0.0)); return JS_OK;
      default: SetBool(out, false); return JS_OK;
    }
  }
  JSValue converted;
  const bool xString = kx == VALUE_STRING;
  const bool yString = ky == VALUE_STRING;
  int32_t code = JS_OK;
  if (IsNumber(x) && yString) {
    code = Converted(ToNumber, y, converted.Raw(), "Failed to convert right-hand-side of == to a number.");
    return code != JS_OK ? code : JS_AbstractEquals(out, x, converted.Raw());
  }
  if (xString && IsNumber(y)) {
    code = Converted(ToNumber, x, converted.Raw(), "Failed to convert left-hand-side of == to a number.");
    return code != JS_OK ? code : JS_AbstractEquals(out, converted.Raw(), y);
  }
  if ((kx == VALUE_UNDEFINED && ky == VALUE_NULL) || (kx == VALUE_NULL && ky == VALUE_UNDEFINED)) {
    SetBool(out, true);
    return JS_OK;
  }
  if (kx == VALUE_BOOL) {
    code = Converted(ToNumber, x, converted.Raw(), "Failed to convert left-hand-side of == to a number.");
    return code != JS_OK ? code : JS_AbstractEquals(out, converted.Raw(), y);
  }
  if (ky == VALUE_BOOL) {
    code = Converted(ToNumber, y, converted.Raw(), "Failed to convert right-hand-side of == to a number.");
    return code != JS_OK ? code : JS_AbstractEquals(out, x, converted.Raw());
  }
  if ((IsNumber(x) || xString) && JS_IsObject(y)) {
    code = Converted(ToPrimitive, y, converted.Raw(), "Failed to convert right-hand-side of == to a primitive.");
    return code != JS_OK ? code : JS_AbstractEquals(out, x, converted.Raw());
  }
  if (JS_IsObject(x) && (IsNumber(y) || yString)) {
    code = ToPrimitive(converted.Raw(), x);
    if (code == JS_NO_CONVERSION) {
      // Asked once more before the failure counts.
      code = Converted(ToPrimitive, x, converted.Raw(), "Failed to convert left-hand-side of == to a primitive.");
    }
    return code != JS_OK ? code : JS_AbstractEquals(out, converted.Raw(), y);
  }
  SetBool(out, false);
  return JS_OK;
}

namespace {

// The first code point of a UTF-8 text, moving past it.
uint32_t NextCodePoint(const unsigned char** p) {
  const unsigned char* s = *p;
  uint32_t c = s[0];
  int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  if (n > 1) c &= 0x3F >> (n - 1);
  for (int i = 1; i < n; ++i) {
    if ((s[i] & 0xC0) != 0x80) {
      n = i;
      break;
    }
    c = (c << 6) | (s[i] & 0x3F);
  }
  *p = s + n;
  return c;
}

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

int32_t JS_AbstractRelational(RValue* out, const RValue* x, const RValue* y, bool leftFirst) {
  constexpr const char* kFailure = "Comparison failed to convert left argument to primitive value.";
  JSValue px;
  JSValue py;
  const RValue* inputs[2] = {x, y};
  RValue* outputs[2] = {px.Raw(), py.Raw()};
  for (int step = 0; step < 2; ++step) {
    const int side = leftFirst ? step : 1 - step;
    const int32_t code = Converted(ToPrimitive, inputs[side], outputs[side], kFailure);
    if (code != JS_OK) return code;
  }
  if (px->Kind() == VALUE_STRING && py->Kind() == VALUE_STRING) {
    const char* a = TextOf(px.Raw());
    const char* b = TextOf(py.Raw());
    if (StartsWith(a, b)) {
      SetBool(out, false);
      return JS_OK;
    }
    if (StartsWith(b, a)) {
      SetBool(out, true);
      return JS_OK;
    }
    auto* pa = reinterpret_cast<const unsigned char*>(a);
    auto* pb = reinterpret_cast<const unsigned char*>(b);
    for (;;) {
      const uint32_t ca = NextCodePoint(&pa);
      const uint32_t cb = NextCodePoint(&pb);
      if (ca != cb) {
        SetBool(out, ca < cb);
        return JS_OK;
      }
    }
  }
  JSValue nx;
  JSValue ny;
  int32_t code = F_JS_ToNumber(nx.Raw(), px.Raw());
  if (code == JS_OK) code = F_JS_ToNumber(ny.Raw(), py.Raw());
  if (code != JS_OK) return code;
  const double a = nx->real;
  const double b = ny->real;
  if (std::isnan(a) || std::isnan(b)) {
    RValue_FreeToUndefined(out);
    return JS_OK;
  }
  SetBool(out, a < b);
  return JS_OK;
}
