// Number and Boolean wrapper objects with their constructors and
// prototypes, the number formatting methods, and the Math object.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "core/builtins.h"
#include "core/program.h"
#include "js_runtime.h"
#include "stdlib/random.h"

namespace {

// The real in [[PrimitiveValue]] of a Number object (this); false when this
// is not one.
bool NumberOfThis(CInstance* self, double* x) {
  ZRObjectBase* o = JS_Self(self);
  if (o == nullptr || !JS_IsClass(o, "Number")) return false;
  const RValue* cell = JS_FindCell(o, JS_Names().primitiveValue);
  *x = cell != nullptr && cell->Kind() == VALUE_REAL ? cell->real : 0.0;
  return true;
}

// The primitive value without a class check (toFixed and its kin).
double PrimitiveOfThis(CInstance* self) {
  ZRObjectBase* o = JS_Self(self);
  const RValue* cell = o != nullptr ? JS_FindCell(o, JS_Names().primitiveValue) : nullptr;
  return cell != nullptr && cell->IsNumber() ? RValue_ToReal(const_cast<RValue*>(cell)) : kJsNaN;
}

// printf's exponent has at least three digits here ("1.00e+003").
std::string WideExponent(std::string text) {
  const size_t e = text.find('e');
  if (e == std::string::npos || e + 2 > text.size()) return text;
  const size_t digits = text.size() - (e + 2);
  if (digits < 3) text.insert(e + 2, 3 - digits, '0');
  return text;
}

std::string Formatted(double x, std::chars_format format, int precision) {
  char buffer[512];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, x, format, precision);
  return std::string(buffer, r.ptr);
}

void ResultNumberText(RValue& result, double x) {
  char text[256];
  JS_NumberToText(x, text, sizeof text);
  ResultText(result, text);
}

// Argument 0 through ToInteger; `fallback` when missing.
double IntegerArgument(int argc, RValue* args, double fallback) {
  if (argc < 1) return fallback;
  return JS_ToInteger(&args[0]);
}

// ---------------------------------------------------------------------------
// Number

void JS_Number_Call(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1) {
    ResultReal(result, 0);
    return;
  }
  const int32_t code = F_JS_ToNumber(&result, &args[0]);
  if (code == JS_NO_CONVERSION) JS_ThrowTypeError("Could not convert to a number");
}

void JS_Number_Construct(RValue& result, ZRObjectBase*, CInstance*, int argc, RValue* args) {
  JSValue number;
  if (argc > 0 && F_JS_ToNumber(number.Raw(), &args[0]) == JS_THROWN) return;
  RValue value = RValue_MakeReal(argc > 0 && number->Kind() == VALUE_REAL ? number->real : 0.0);
  RValue_Destruct(&result);
  result = JS_ObjectValue(JS_NewPrimitiveObject("Number", JS_WellKnown().numberPrototype, &value));
}

void JS_Number_valueOf(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  double x = 0;
  if (!NumberOfThis(self, &x)) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  ResultReal(result, x);
}

void JS_Number_toLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  double x = 0;
  if (!NumberOfThis(self, &x)) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  ResultNumberText(result, x);
}

void JS_Number_toString(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  double x = 0;
  if (!NumberOfThis(self, &x)) {
    JS_ThrowTypeError("Cannot use Number.prototype.toString on an object which is not of type Number.");
    return;
  }
  if (argc == 1 && !args[0].IsUndefined()) {
    const double radix = JS_ToInteger(&args[0]);
    if (radix != 10) {
      if (!(radix >= 2 && radix <= 36)) {
        JS_ThrowRangeError("Number.prototype.toString radix must be between 2 and 36 inclusive.");
        return;
      }
      if (std::isnan(x)) {
        ResultText(result, "NaN");
        return;
      }
      if (std::isfinite(x)) {
        static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
        const auto r = int(radix);
        std::string text = x < 0 ? "-" : "";
        double magnitude = std::fabs(x);
        double whole = std::floor(magnitude);
        double fraction = magnitude - whole;
        std::string digits;
        if (whole == 0) digits = "0";
        while (whole > 0 && digits.size() < 1100) {
          digits.insert(digits.begin(), kDigits[int(std::fmod(whole, r))]);
          whole = std::floor(whole / r);
        }
        text += digits;
        if (fraction != 0) {
          text += '.';
          // A fraction that never ends in this radix stops at the buffer's size.
          while (fraction != 0 && text.size() < 1279) {
            fraction *= r;
            const double digit = std::floor(fraction);
            text += kDigits[int(digit)];
            fraction -= digit;
          }
        }
        ResultText(result, text.c_str());
        return;
      }
    }
  }
  ResultNumberText(result, x);
}

void JS_Number_toFixed(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  const double f = IntegerArgument(argc, args, 0);
  if (f < 0 || f > 20) {
    JS_ThrowRangeError("Number.prototype.toFixed fraction digits should be >= 1 and <= 20");
    return;
  }
  const double x = PrimitiveOfThis(self);
  if (std::isnan(x)) {
    ResultText(result, "NaN");
    return;
  }
  if (std::fabs(x) >= 1e21) {
    ResultNumberText(result, x);
    return;
  }
  ResultText(result, Formatted(x, std::chars_format::fixed, int(f)).c_str());
}

bool NonFinite(RValue& result, double x) {
  if (std::isnan(x)) {
    ResultText(result, "NaN");
    return true;
  }
  if (std::isinf(x)) {
    ResultText(result, x < 0 ? "-Infinity" : "Infinity");
    return true;
  }
  return false;
}

void JS_Number_toExponential(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  double f = 5;
  if (argc > 0 && !args[0].IsUndefined()) {
    f = JS_ToInteger(&args[0]);
    if (f < 0 || f > 20) {
      JS_ThrowRangeError("Number.prototype.toExponential fraction digits should be >= 1 and <= 20");
      return;
    }
  }
  const double x = PrimitiveOfThis(self);
  if (NonFinite(result, x)) return;
  ResultText(result, WideExponent(Formatted(x, std::chars_format::scientific, int(f))).c_str());
}

void JS_Number_toPrecision(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  const double x = PrimitiveOfThis(self);
  if (argc < 1 || args[0].IsUndefined()) {
    ResultNumberText(result, x);
    return;
  }
  const double p = JS_ToInteger(&args[0]);
  if (p < 1 || p > 20) {
    JS_ThrowRangeError("Number.prototype.toPrecision fraction digits should be > 1 and <= 20");
    return;
  }
  if (NonFinite(result, x)) return;
  std::string text = WideExponent(Formatted(x, std::chars_format::general, int(p)));
  if (p > double(text.size()) && text.find('.') == std::string::npos && text.find('e') == std::string::npos) {
    text = Formatted(x, std::chars_format::fixed, int(p) - int(text.size()));
  }
  ResultText(result, text.c_str());
}

// ---------------------------------------------------------------------------
// Boolean

ZRObjectBase* NewBoolean(bool value) {
  RValue v = RValue_MakeBool(value);
  ZRObjectBase* object = JS_NewPrimitiveObject("Boolean", JS_WellKnown().booleanPrototype, &v);
  ThisStackScope held(object);
  ZRObjectBase* back = JS_NewObject();
  JS_SetOwnObject(object, JS_SLOT_PROTOTYPE, back, JS_CONFIGURABLE | JS_WRITABLE);
  JS_SetOwnObject(back, JS_Names().constructor, object, JS_CONFIGURABLE | JS_WRITABLE);
  return object;
}

void JS_Boolean_Call(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultBool(result, argc > 0 && JS_ToBoolean(&args[0]));
}

void JS_Boolean_Construct(RValue& result, ZRObjectBase*, CInstance*, int argc, RValue* args) {
  RValue_Destruct(&result);
  result = JS_ObjectValue(NewBoolean(argc > 0 && JS_ToBoolean(&args[0])));
}

// The bool of a Boolean this; null cell when it has none; false when this
// is no Boolean.
bool BooleanOfThis(CInstance* self, const RValue** cell) {
  ZRObjectBase* o = JS_Self(self);
  if (o == nullptr || !JS_IsClass(o, "Boolean")) return false;
  *cell = JS_FindCell(o, JS_Names().primitiveValue);
  if (*cell != nullptr && JS_IsUnset(*cell)) *cell = nullptr;
  return true;
}

void JS_Boolean_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  const RValue* cell = nullptr;
  if (!BooleanOfThis(self, &cell)) {
    JS_ThrowTypeError("Boolean.toString : object is not a Boolean");
    return;
  }
  ResultText(result, cell == nullptr ? "unknown-bool" : cell->real != 0.0 ? "true" : "false");
}

void JS_Boolean_valueOf(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  const RValue* cell = nullptr;
  if (!BooleanOfThis(self, &cell)) {
    JS_ThrowTypeError("Boolean.valueOf : object is not a Boolean");
    return;
  }
  if (cell != nullptr) ResultBool(result, cell->real != 0.0);
}

// ---------------------------------------------------------------------------
// Math

// Argument i as a number; false after throwing TypeError "NoMessage".
bool NumberArgument(RValue* args, int i, double* x) {
  JSValue n;
  const int32_t code = F_JS_ToNumber(n.Raw(), &args[i]);
  if (code != JS_OK) {
    if (code == JS_NO_CONVERSION) JS_ThrowTypeError("NoMessage");
    return false;
  }
  *x = n->Kind() == VALUE_REAL ? n->real : kJsNaN;
  return true;
}

template <double (*F)(double)>
void Unary(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  double x = kJsNaN;
  if (argc >= 1 && !NumberArgument(args, 0, &x)) return;
  ResultReal(result, argc < 1 ? kJsNaN : F(x));
}

double Fabs(double x) { return std::fabs(x); }
double Acos(double x) { return std::acos(x); }
double Asin(double x) { return std::asin(x); }
double Atan(double x) { return std::atan(x); }
double Ceil(double x) { return std::ceil(x); }
double Cos(double x) { return std::cos(x); }
double Exp(double x) { return std::exp(x); }
double Floor(double x) { return std::floor(x); }
double Log(double x) { return std::log(x); }
double Sin(double x) { return std::sin(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Tan(double x) { return std::tan(x); }
// Ties to even into a 32-bit integer; outside it the integer's smallest value.
double Round(double x) {
  const double r = std::nearbyint(x);
  return r >= -2147483648.0 && r <= 2147483647.0 ? r : -2147483648.0;
}

// A function of two arguments, converted in the order `firstIndex`, then
// the other; fewer than two arguments give NaN.
template <double (*F)(double, double), int firstIndex>
void Binary(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 2) {
    ResultReal(result, kJsNaN);
    return;
  }
  double values[2] = {kJsNaN, kJsNaN};
  if (!NumberArgument(args, firstIndex, &values[firstIndex]) ||
      !NumberArgument(args, 1 - firstIndex, &values[1 - firstIndex])) {
    return;
  }
  ResultReal(result, F(values[0], values[1]));
}

double Atan2(double y, double x) { return std::atan2(y, x); }

template <bool Max>
void Extreme(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  double best = Max ? -HUGE_VAL : HUGE_VAL;
  for (int i = 0; i < argc; ++i) {
    double x = 0;
    if (!NumberArgument(args, i, &x)) return;
    if (std::isnan(best)) continue;
    if (std::isnan(x) || (Max ? x > best : x < best)) best = x;
  }
  ResultReal(result, best);
}

double Power(double x, double y) {
  if (std::isnan(y)) return kJsNaN;
  if (y == 0) return 1;
  if (std::isnan(x)) return kJsNaN;
  if (std::isinf(y) && std::fabs(x) == 1) return kJsNaN;  // where C answers 1
  if (x < 0 && std::isfinite(x) && std::isfinite(y) && y != std::floor(y)) return kJsNaN;
  return std::pow(x, y);
}

void MathRandom(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultReal(result, Random_Real(1.0)); }

JSFunction* AddConstructor(const char* name, BuiltinFunction call, JSConstructHook construct, ZRObjectBase* prototype) {
  JSFunction* constructor = JS_NewBuiltinFunction(call, 0, false);
  constructor->construct = construct;
  JS_SetOwnObject(constructor, JS_SLOT_PROTOTYPE, prototype, JS_CONFIGURABLE | JS_WRITABLE);
  JS_SetOwnObject(prototype, JS_Names().constructor, constructor, 0);
  if (ZRObjectBase* global = JS_WellKnown().global) JS_SetOwnObject(global, JS_Id(name), constructor, 0);
  return constructor;
}

void AddReal(ZRObjectBase* object, const char* name, double x) {
  RValue v = RValue_MakeReal(x);
  JS_SetOwn(object, JS_Id(name), &v, 0);
}

}  // namespace

double JS_ToInteger(const RValue* v) {
  JSValue n;
  F_JS_ToNumber(n.Raw(), v);
  const double x = n->Kind() == VALUE_REAL ? n->real : kJsNaN;
  if (std::isnan(x)) return 0;
  if (x == 0 || std::isinf(x)) return x;
  return x < 0 ? -std::floor(-x) : std::floor(x);
}

ZRObjectBase* JS_NewBooleanObject(bool value) { return NewBoolean(value); }

void JS_Number_Build() {
  JSWellKnown& known = JS_WellKnown();
  RValue zero = RValue_MakeReal(0);
  ZRObjectBase* prototype = JS_NewPrimitiveObject("Number", known.objectPrototype, &zero);
  ThisStackScope held(prototype);
  known.numberPrototype = prototype;
  static const JSMethodSpec kMethods[] = {
      {"toString", 0, JS_Number_toString},
      {"toLocaleString", 0, JS_Number_toLocaleString},
      {"valueOf", 0, JS_Number_valueOf},
      {"toFixed", 1, JS_Number_toFixed},
      {"toExponential", 1, JS_Number_toExponential},
      {"toPrecision", 1, JS_Number_toPrecision},
  };
  JS_AddMethods(prototype, kMethods);
  JSFunction* constructor = AddConstructor("Number", JS_Number_Call, JS_Number_Construct, prototype);
  AddReal(constructor, "MAX_VALUE", std::numeric_limits<double>::max());
  AddReal(constructor, "MIN_VALUE", std::numeric_limits<double>::denorm_min());
  AddReal(constructor, "NaN", kJsNaN);
  AddReal(constructor, "NEGATIVE_INFINITY", -HUGE_VAL);
  AddReal(constructor, "POSITIVE_INFINITY", HUGE_VAL);
}

void JS_Boolean_Build() {
  JSWellKnown& known = JS_WellKnown();
  RValue no = RValue_MakeBool(false);
  ZRObjectBase* prototype = JS_NewPrimitiveObject("Boolean", known.objectPrototype, &no);
  ThisStackScope held(prototype);
  known.booleanPrototype = prototype;
  JS_AddMethod(prototype, "toString", JS_Boolean_toString, 0, 0);
  JS_AddMethod(prototype, "valueOf", JS_Boolean_valueOf, 0, 0);
  AddConstructor("Boolean", JS_Boolean_Call, JS_Boolean_Construct, prototype);
}

void JS_Math_Build() {
  JSWellKnown& known = JS_WellKnown();
  ZRObjectBase* math = JS_NewPrototypeObject("Math", known.objectPrototype);
  ThisStackScope held(math);
  const struct {
    const char* name;
    double value;
  } kConstants[] = {
      {"E", 2.718281828459045},        {"LN10", 2.302585092994046},    {"LN2", 0.6931471805599453},
      {"LOG2E", 1.4426950408889634},   {"LOG10E", 0.4342944819032518}, {"PI", 3.141592653589793},
      {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951},
  };
  for (const auto& c : kConstants) AddReal(math, c.name, c.value);
  const struct {
    const char* name;
    BuiltinFunction routine;
  } kFunctions[] = {
      {"abs", Unary<Fabs>},        {"acos", Unary<Acos>},  {"asin", Unary<Asin>},   {"atan", Unary<Atan>},
      {"atan2", Binary<Atan2, 0>}, {"ceil", Unary<Ceil>},  {"cos", Unary<Cos>},     {"exp", Unary<Exp>},
      {"floor", Unary<Floor>},     {"log", Unary<Log>},    {"max", Extreme<true>},  {"min", Extreme<false>},
      {"pow", Binary<Power, 1>},   {"random", MathRandom}, {"round", Unary<Round>}, {"sin", Unary<Sin>},
      {"sqrt", Unary<Sqrt>},       {"tan", Unary<Tan>},
  };
  for (const auto& f : kFunctions) JS_AddMethod(math, f.name, f.routine, 0, 0);
  if (known.global != nullptr) JS_SetOwnObject(known.global, JS_Id("Math"), math, 0);
}
