// Date objects: UTC time values with the calendar arithmetic of ECMAScript,
// the constructor with now, UTC and parse, and toISOString. The other
// methods of the prototype are present but unimplemented.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "core/builtins.h"
#include "core/program.h"
#include "core/value.h"
#include "js_runtime.h"

namespace {

constexpr double kMsPerDay = 86400000.0;

// The mathematical modulo: never negative for a positive divisor.
double Mod(double a, double b) {
  const double r = std::fmod(a, b);
  return r < 0 ? r + b : r;
}

bool IsLeap(double y) { return (Mod(y, 4) == 0 && Mod(y, 100) != 0) || Mod(y, 400) == 0; }
double DayFromYear(double y) {
  return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) + std::floor((y - 1601) / 400);
}
double Day(double t) { return std::floor(t / kMsPerDay); }

double YearFromTime(double t) {
  double y = std::floor(Day(t) / 365.2425) + 1970;
  while (DayFromYear(y) > Day(t)) --y;
  while (DayFromYear(y + 1) <= Day(t)) ++y;
  return y;
}

// Days before each month of a common year.
const int kMonthStart[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

double MonthStart(int month, bool leap) { return kMonthStart[month] + (leap && month >= 2 ? 1 : 0); }

int MonthFromTime(double t) {
  const double y = YearFromTime(t);
  const double inYear = Day(t) - DayFromYear(y);
  const bool leap = IsLeap(y);
  int m = 0;
  while (m < 11 && inYear >= MonthStart(m + 1, leap)) ++m;
  return m;
}

double DateFromTime(double t) {
  const double y = YearFromTime(t);
  return Day(t) - DayFromYear(y) - MonthStart(MonthFromTime(t), IsLeap(y)) + 1;
}

double MakeTime(double h, double m, double s, double ms) {
  if (!std::isfinite(h) || !std::isfinite(m) || !std::isfinite(s) || !std::isfinite(ms)) return kJsNaN;
  return std::floor(h) * 3600000 + std::floor(m) * 60000 + std::floor(s) * 1000 + std::floor(ms);
}

double MakeDay(double year, double month, double date) {
  if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date)) return kJsNaN;
  const double y = std::floor(year) + std::floor(std::floor(month) / 12);
  const int m = int(Mod(std::floor(month), 12));
  return DayFromYear(y) + MonthStart(m, IsLeap(y)) + std::floor(date) - 1;
}

double MakeDate(double day, double time) {
  if (!std::isfinite(day) || !std::isfinite(time)) return kJsNaN;
  return day * kMsPerDay + time;
}

double TimeClip(double t) {
  if (!std::isfinite(t) || std::fabs(t) > 8.64e15) return kJsNaN;
  return std::floor(t);
}

double Now() { return double(std::time(nullptr)) * 1000.0; }

// Fields year, month, date, hours, minutes, seconds, ms with their defaults
// for missing arguments; a year 0..99 means 1900 and on.
double FromFields(int argc, RValue* args) {
  double f[7] = {0, 0, 1, 0, 0, 0, 0};
  for (int i = 0; i < argc && i < 7; ++i) f[i] = Arg_Real(args, i);
  if (!std::isnan(f[0]) && f[0] >= 0 && f[0] <= 99) f[0] = 1900 + std::floor(f[0]);
  const double day = MakeDay(f[0], f[1], f[2]);
  const double time = MakeTime(f[3], f[4], f[5], f[6]);
  if (std::isnan(day) || std::isnan(time)) return kJsNaN;
  return TimeClip(MakeDate(day, time));
}

// `count` digits at `p` as a number; false when they are not all digits.
bool Digits(const char* p, int count, double* value) {
  double v = 0;
  for (int i = 0; i < count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(p[i]))) return false;
    v = v * 10 + (p[i] - '0');
  }
  *value = v;
  return true;
}

double Parse(const char* text) {
  double year = 1970;
  double month = 1;
  double day = 1;
  double hours = 0;
  double minutes = 0;
  double seconds = 0;
  double ms = 0;
  double offset = 0;  // minutes east of UTC
  const char* p = text;
  if (!Digits(p, 4, &year)) return 0;
  p += 4;
  const struct {
    char lead;
    int digits;
    double* field;
  } kFields[] = {{'-', 2, &month},   {'-', 2, &day},     {'T', 2, &hours},
                 {':', 2, &minutes}, {':', 2, &seconds}, {'.', 3, &ms}};
  bool complete = true;
  for (const auto& field : kFields) {
    if (*p != field.lead || !Digits(p + 1, field.digits, field.field)) {
      complete = false;
      break;
    }
    p += 1 + field.digits;
  }
  double zoneHours = 0;
  double zoneMinutes = 0;
  if (complete && (*p == '+' || *p == '-') && Digits(p + 1, 2, &zoneHours)) {
    if (p[3] == ':') Digits(p + 4, 2, &zoneMinutes);
    offset = (*p == '-' ? -1 : 1) * (zoneHours * 60 + zoneMinutes);
  }
  const double dayNumber = MakeDay(year, month - 1, day);
  const double time = MakeTime(hours, minutes, seconds, ms);
  if (std::isnan(dayNumber) || std::isnan(time)) return kJsNaN;
  return MakeDate(dayNumber, time) - offset * 60000;
}

ZRObjectBase* NewDate(double t) {
  RValue value = RValue_MakeReal(t);
  return JS_NewPrimitiveObject("Date", JS_WellKnown().datePrototype, &value);
}

void JS_Date_Construct(RValue& result, ZRObjectBase*, CInstance*, int argc, RValue* args) {
  double t = 0;
  if (argc == 0) {
    t = Now();
  } else if (argc == 1 && args[0].IsString()) {
    const char* text = RValue_StringText(&args[0]);
    t = Parse(text != nullptr ? text : "");
  } else if (argc == 1) {
    t = Arg_Real(args, 0);
  } else {
    t = FromFields(argc, args);
  }
  if (JS_Unwinding()) t = 0;
  RValue_Destruct(&result);
  result = JS_ObjectValue(NewDate(t));
}

void JS_Date_Call(RValue& result, CInstance*, CInstance* other, int argc, RValue* args) {
  JSValue date;
  JS_Date_Construct(*date.Raw(), nullptr, other, argc, args);
  F_JS_ToString(&result, date.Raw());
}

void JS_Date_now(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultReal(result, Now()); }

void JS_Date_UTC(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultReal(result, FromFields(argc, args));
}

void JS_Date_parse(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  const char* text = argc > 0 ? Arg_String(args, 0) : nullptr;
  ResultReal(result, Parse(text != nullptr ? text : ""));
}

void JS_Date_toISOString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  ZRObjectBase* o = JS_Self(self);
  const RValue* cell = o != nullptr ? JS_FindCell(o, JS_Names().primitiveValue) : nullptr;
  if (cell == nullptr || cell->Kind() != VALUE_REAL || !std::isfinite(cell->real)) {
    JS_ThrowRangeError("NoMessage");
    return;
  }
  const double t = cell->real;
  const double inDay = Mod(t, kMsPerDay);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", int(YearFromTime(t)), MonthFromTime(t) + 1,
                int(DateFromTime(t)), int(inDay / 3600000), int(Mod(std::floor(inDay / 60000), 60)),
                int(Mod(std::floor(inDay / 1000), 60)), int(Mod(inDay, 1000)));
  ResultText(result, text);
}

}  // namespace

void JS_Date_Build() {
  JSWellKnown& known = JS_WellKnown();
  ZRObjectBase* prototype = JS_NewPrototypeObject("Date", known.objectPrototype);
  ThisStackScope held(prototype);
  known.datePrototype = prototype;
  JS_AddMethod(prototype, "toISOString", JS_Date_toISOString, 0);
  // clang-format off
  for (const char* name :
       {"toString", "toDateString", "toTimeString", "toLocaleString", "toLocaleDateString", "toLocaleTimeString",
        "valueOf", "getTime", "getFullYear", "getUTCFullYear", "getMonth", "getUTCMonth", "getDate", "getUTCDate",
        "getDay", "getUTCDay", "getHours", "getUTCHours", "getMinutes", "getUTCMinutes", "getSeconds",
        "getUTCSeconds", "getMilliseconds", "getUTCMilliseconds", "getTimezoneOffset", "setTime",
        "setMilliseconds", "setUTCMilliseconds", "setSeconds", "setUTCSeconds", "setMinutes", "setUTCMinutes",
        "setHours", "setUTCHours", "setDate", "setUTCDate", "setMonth", "setUTCMonth", "setFullYear",
        "setUTCFullYear", "toUTCString", "toJSON"}) {
    JS_AddMethod(prototype, name, JS_Unimplemented, 0);
  }
  // clang-format on
  JSFunction* constructor = JS_NewBuiltinFunction(JS_Date_Call, 7, false);
  constructor->construct = JS_Date_Construct;
  JS_AddMethod(constructor, "now", JS_Date_now, 0, 0);
  JS_AddMethod(constructor, "UTC", JS_Date_UTC, 7, 0);
  JS_AddMethod(constructor, "parse", JS_Date_parse, 0, 0);
  JS_SetOwnObject(constructor, JS_SLOT_PROTOTYPE, prototype, JS_CONFIGURABLE | JS_WRITABLE);
  JS_SetOwnObject(prototype, JS_Names().constructor, constructor, 0);
  if (known.global != nullptr) JS_SetOwnObject(known.global, JS_Id("Date"), constructor, 0);
}
