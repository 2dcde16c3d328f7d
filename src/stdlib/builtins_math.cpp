// Numeric, trigonometric, statistics, conversion, geometry and epsilon
// builtins, their direct entries, and the registrar of the whole family.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/diagnostics.h"
#include "core/value.h"
#include "stdlib/random.h"
#include "builtin_util.h"
#include "stdlib/stdlib.h"

namespace {

// Degrees convert with pi as a float, widened: the results games were tuned on.
constexpr double kPiF = 3.1415927410125732;
constexpr float kTrigZero = 0.00001f;

double DegToRad(double x) { return x * kPiF / 180.0; }
double RadToDeg(double x) { return x * 180.0 / kPiF; }

// Single-precision trigonometric answers below 0.00001 in magnitude read as 0.
double SnapTrig(float x) { return std::fabs(x) < kTrigZero ? 0.0 : double(x); }

// lengthdir answers whose fractional part is below 0.0001 lose it.
float SnapLengthDir(float x) {
  const float whole = std::trunc(x);
  return std::fabs(x - whole) < 0.0001f ? whole : x;
}

// The index of the smallest (`max` false) or largest argument, earliest on ties.
int PickExtreme(int count, const double* values, bool max) {
  int best = 0;
  for (int i = 1; i < count; ++i) {
    if (max ? values[i] > values[best] : values[i] < values[best]) best = i;
  }
  return best;
}

void PickFromPointers(RValue* result, int count, RValue** args, bool max) {
  if (count <= 0) {
    ResultReal(*result, 0.0);
    return;
  }
  int best = 0;
  double bestValue = RValue_AsReal(args[0]);
  for (int i = 1; i < count; ++i) {
    const double v = RValue_AsReal(args[i]);
    if (max ? v > bestValue : v < bestValue) {
      best = i;
      bestValue = v;
    }
  }
  RValue_Assign(result, args[best]);
}

}  // namespace

// ---------------------------------------------------------------------------
// Direct entries and colour helpers

double Math_Abs(double x) { return std::fabs(x); }
double Math_Sign(double x) { return x > 0 ? 1.0 : x == 0 ? 0.0 : -1.0; }

double Math_Cos(double x) {
  const double c = std::cos(x);
  return std::fabs(c) < 0.00001 ? 0.0 : c;
}

double Math_DegToRad(double x) { return DegToRad(x); }

double Math_PointDirection(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1;
  const float dy = y2 - y1;
  if (dx == 0.0f) {
    if (dy > 0.0f) return 270.0;
    if (dy < 0.0f) return 90.0;
    return 0.0;
  }
  const float a = float(RadToDeg(std::atan2(dy, dx)));
  return a <= 0.0f ? double(-a) : double(360.0f - a);
}

float Math_LengthDirX(float length, float direction) {
  return SnapLengthDir(length * std::cos(float(DegToRad(direction))));
}

float Math_LengthDirY(float length, float direction) {
  return SnapLengthDir(-(length * std::sin(float(DegToRad(direction)))));
}

void Math_Min(RValue* result, int count, RValue** args) { PickFromPointers(result, count, args, false); }
void Math_Max(RValue* result, int count, RValue** args) { PickFromPointers(result, count, args, true); }

void Math_Choose(RValue* result, int count, RValue** args) {
  if (count <= 0) {
    ResultReal(*result, 0.0);
    return;
  }
  const int index = std::min(int(Random_Int(count)), count - 1);
  RValue_Assign(result, args[index]);
}

uint32_t Colour_SwapRB(uint32_t colour) {
  return (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}

uint32_t Math_PackColourRGB(int32_t r, int32_t g, int32_t b) {
  return uint32_t(r & 255) + uint32_t(g & 255) * 256u + uint32_t(b & 255) * 65536u;
}

char* Value_ToString(const RValue* v) { return RValue_ToNewText(v, 64); }

namespace stdlib_detail {

namespace {

// ---------------------------------------------------------------------------
// Numeric

using UnaryFn = double (*)(double);

template <UnaryFn Fn>
void F_Unary(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Fn(Arg_Real(args, 0)));
}

double Round(double x) {
  // Ties to even through a 64-bit integer (the current rounding mode is the
  // default, to nearest even).
  return double(std::llrint(x));
}
double Floor(double x) { return std::floor(x); }
double Ceil(double x) { return std::ceil(x); }
double Frac(double x) { return x - std::trunc(x); }
double Sqr(double x) { return x * x; }
double Exp(double x) { return std::exp(x); }
double Ln(double x) { return std::log(x); }
double Log2(double x) { return std::log(x) / std::log(2.0); }
double Log10(double x) { return std::log10(x); }

void F_Sqrt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const double x = Arg_Real(args, 0);
  ResultReal(result, 0.0);
  if (x < 0) {
    Error_Report("Cannot apply sqrt to negative number.", false);
    return;
  }
  result.real = std::sqrt(x);
}

void F_Power(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, std::pow(Arg_Real(args, 0), Arg_Real(args, 1)));
}

void F_LogN(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const double n = Arg_Real(args, 0);
  const double x = Arg_Real(args, 1);
  ResultReal(result, std::log(x) / std::log(n));
}

// ---------------------------------------------------------------------------
// Trigonometry: float arguments, float answers

using FloatFn = float (*)(float);

float Sin(float x) { return std::sin(x); }
float Cos(float x) { return std::cos(x); }
float Tan(float x) { return std::tan(x); }
float ArcTan(float x) { return std::atan(x); }
float DegreesToRadiansF(float x) { return float(DegToRad(x)); }
float DSin(float x) { return std::sin(DegreesToRadiansF(x)); }
float DCos(float x) { return std::cos(DegreesToRadiansF(x)); }
float DTan(float x) { return std::tan(DegreesToRadiansF(x)); }

template <FloatFn Fn>
void F_Trig(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, SnapTrig(Fn(Arg_Float(args, 0))));
}

// Inverse functions answering in degrees.
template <FloatFn Fn>
void F_TrigDegrees(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, RadToDeg(SnapTrig(Fn(Arg_Float(args, 0)))));
}

template <bool Sine, bool Degrees>
void F_ArcSinCos(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float x = Arg_Float(args, 0);
  ResultReal(result, 0.0);
  if (!(x >= -1.0f && x <= 1.0f)) {
    Error_Report(Sine ? "Error in function arcsin()." : "Error in function arccos().", false);
    return;
  }
  const double a = SnapTrig(Sine ? std::asin(x) : std::acos(x));
  result.real = Degrees ? RadToDeg(a) : a;
}

template <bool Degrees>
void F_ArcTan2(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const double a = SnapTrig(std::atan2(Arg_Float(args, 0), Arg_Float(args, 1)));
  ResultReal(result, Degrees ? RadToDeg(a) : a);
}

// ---------------------------------------------------------------------------
// Statistics

std::vector<double> ReadReals(int argc, RValue* args) {
  std::vector<double> values(size_t(std::max(argc, 0)));
  for (int i = 0; i < argc; ++i) values[size_t(i)] = Arg_Real(args, i);
  return values;
}

template <bool Max>
void F_MinMax(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc <= 0) {
    ResultReal(result, 0.0);
    return;
  }
  const std::vector<double> values = ReadReals(argc, args);
  RValue_Assign(&result, &args[PickExtreme(argc, values.data(), Max)]);
}

void F_Mean(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  double sum = 0;
  for (int i = 0; i < argc; ++i) sum += Arg_Real(args, i);
  ResultReal(result, argc > 0 ? sum / argc : 0.0);
}

void F_Median(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc <= 0) {
    ResultReal(result, 0.0);
    return;
  }
  std::vector<double> values = ReadReals(argc, args);
  std::sort(values.begin(), values.end());
  ResultReal(result, values[size_t(argc / 2)]);
}

void F_Choose(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc <= 0) {
    ResultReal(result, 0.0);
    return;
  }
  const int index = std::min(int(Random_Int(argc)), argc - 1);
  RValue_Assign(&result, &args[index]);
}

void F_Clamp(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const double v = Arg_Real(args, 0);
  const double lo = Arg_Real(args, 1);
  const double hi = Arg_Real(args, 2);
  const double raised = v < lo ? lo : v;
  ResultReal(result, raised > hi ? hi : raised);
}

void F_Lerp(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const double a = Arg_Real(args, 0);
  const double b = Arg_Real(args, 1);
  const double t = Arg_Real(args, 2);
  ResultReal(result, a + t * (b - a));
}

// ---------------------------------------------------------------------------
// Conversions

void F_Real(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const double x = args[0].Kind() == VALUE_REAL ? args[0].real : RValue_ToReal(&args[0]);
  ResultReal(result, x);
}

void F_String(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // A string is its own text: the result shares its record, uncopied (texts
  // never change once shared). The count is raised first in case the result
  // held that very record.
  if (StringRef* record = args[0].Kind() == VALUE_STRING ? args[0].str : nullptr;
      record != nullptr && record->text != nullptr) {
    ++record->refCount;
    RValue_SetStringRecord(&result, record);
    --record->refCount;
    return;
  }
  char* text = Value_ToString(&args[0]);
  ResultText(result, text);
  MEM_FREE(text);
}

void F_Bool(RValue& result, CInstance*, CInstance*, int, RValue* args) { ResultBool(result, RValue_ToBool(&args[0])); }

void F_Int64(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int64_t n = RValue_ToInt64(&args[0]);
  ResultClear(result);
  result.i64 = n;
  result.kind = VALUE_INT64;
}

void F_Ptr(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int64_t p = RValue_ToPtr(&args[0]);
  ResultClear(result);
  result.i64 = p;
  result.kind = VALUE_PTR;
}

// ---------------------------------------------------------------------------
// Geometry

void F_PointDistance(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float dx = float(Arg_Real(args, 2) - Arg_Real(args, 0));
  const float dy = float(Arg_Real(args, 3) - Arg_Real(args, 1));
  const float sum = dx * dx + dy * dy;
  ResultReal(result, double(std::sqrt(sum)));
}

void F_PointDistance3D(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float dx = float(Arg_Real(args, 3) - Arg_Real(args, 0));
  const float dy = float(Arg_Real(args, 4) - Arg_Real(args, 1));
  const float dz = float(Arg_Real(args, 5) - Arg_Real(args, 2));
  const float sum = dx * dx + dy * dy + dz * dz;
  ResultReal(result, double(std::sqrt(sum)));
}

void F_PointDirection(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result,
             Math_PointDirection(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3)));
}

void F_LengthDirX(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, double(Math_LengthDirX(Arg_Float(args, 0), Arg_Float(args, 1))));
}

void F_LengthDirY(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, double(Math_LengthDirY(Arg_Float(args, 0), Arg_Float(args, 1))));
}

void F_DotProduct(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Arg_Real(args, 0) * Arg_Real(args, 2) + Arg_Real(args, 1) * Arg_Real(args, 3));
}

void F_DotProduct3D(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Arg_Real(args, 0) * Arg_Real(args, 3) + Arg_Real(args, 1) * Arg_Real(args, 4) +
                         Arg_Real(args, 2) * Arg_Real(args, 5));
}

void F_DotProductNormalised(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float x1 = Arg_Float(args, 0), y1 = Arg_Float(args, 1), x2 = Arg_Float(args, 2), y2 = Arg_Float(args, 3);
  const float lengths = std::sqrt(x1 * x1 + y1 * y1) * std::sqrt(x2 * x2 + y2 * y2);
  ResultReal(result, double((x1 * x2 + y1 * y2) / lengths));
}

void F_DotProduct3DNormalised(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float x1 = Arg_Float(args, 0), y1 = Arg_Float(args, 1), z1 = Arg_Float(args, 2);
  const float x2 = Arg_Float(args, 3), y2 = Arg_Float(args, 4), z2 = Arg_Float(args, 5);
  const float lengths = std::sqrt(x1 * x1 + y1 * y1 + z1 * z1) * std::sqrt(x2 * x2 + y2 * y2 + z2 * z2);
  ResultReal(result, double((x1 * x2 + y1 * y2 + z1 * z2) / lengths));
}

// ---------------------------------------------------------------------------
// Epsilon and angles

void F_MathSetEpsilon(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const double e = Arg_Real(args, 0);
  if (e == 0.0) {
    Math_SetEpsilon(1e-11);
  } else if (e > 0.0 && e < 1.0) {
    Math_SetEpsilon(e);
  }
  ResultUndefined(result);
}

void F_MathGetEpsilon(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultReal(result, Math_GetEpsilon()); }

void F_AngleDifference(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float a = Arg_Float(args, 0);
  const float b = Arg_Float(args, 1);
  const float d = std::fmod(std::fmod(a - b, 360.0f) + 540.0f, 360.0f) - 180.0f;
  ResultReal(result, double(d));
}

}  // namespace

void RegisterNumericFunctions() {
  static const BuiltinSpec kNumericBuiltins[] = {
      {"abs", F_Unary<Math_Abs>, 1, false},
      {"round", F_Unary<Round>, 1, false},
      {"floor", F_Unary<Floor>, 1, false},
      {"ceil", F_Unary<Ceil>, 1, false},
      {"sign", F_Unary<Math_Sign>, 1, false},
      {"frac", F_Unary<Frac>, 1, false},
      {"sqrt", F_Sqrt, 1, false},
      {"sqr", F_Unary<Sqr>, 1, false},
      {"exp", F_Unary<Exp>, 1, false},
      {"ln", F_Unary<Ln>, 1, false},
      {"log2", F_Unary<Log2>, 1, false},
      {"log10", F_Unary<Log10>, 1, false},
      {"power", F_Power, 2, false},
      {"logn", F_LogN, 2, false},
      {"degtorad", F_Unary<DegToRad>, 1, false},
      {"radtodeg", F_Unary<RadToDeg>, 1, false},

      {"sin", F_Trig<Sin>, 1, false},
      {"cos", F_Trig<Cos>, 1, false},
      {"tan", F_Trig<Tan>, 1, false},
      {"arcsin", F_ArcSinCos<true, false>, 1, false},
      {"arccos", F_ArcSinCos<false, false>, 1, false},
      {"arctan", F_Trig<ArcTan>, 1, false},
      {"dsin", F_Trig<DSin>, 1, false},
      {"dcos", F_Trig<DCos>, 1, false},
      {"dtan", F_Trig<DTan>, 1, false},
      {"darcsin", F_ArcSinCos<true, true>, 1, false},
      {"darccos", F_ArcSinCos<false, true>, 1, false},
      {"darctan", F_TrigDegrees<ArcTan>, 1, false},
      {"arctan2", F_ArcTan2<false>, 2, false},
      {"darctan2", F_ArcTan2<true>, 2, false},
  };
  Builtin_RegisterTable(kNumericBuiltins);
}

void RegisterStatisticsFunctions() {
  static const BuiltinSpec kStatisticsBuiltins[] = {
      {"min", F_MinMax<false>, -1, false}, {"max", F_MinMax<true>, -1, false}, {"mean", F_Mean, -1, false},
      {"median", F_Median, -1, false},     {"choose", F_Choose, -1, false},    {"min3", F_MinMax<false>, 3, false},
      {"max3", F_MinMax<true>, 3, false},  {"clamp", F_Clamp, 3, true},        {"lerp", F_Lerp, 3, true},
  };
  Builtin_RegisterTable(kStatisticsBuiltins);
}

void RegisterConversionFunctions() {
  static const BuiltinSpec kConversionBuiltins[] = {
      {"real", F_Real, 1, false},   {"bool", F_Bool, 1, false}, {"string", F_String, 1, false},
      {"int64", F_Int64, 1, false}, {"ptr", F_Ptr, 1, false},
  };
  Builtin_RegisterTable(kConversionBuiltins);
}

void RegisterGeometryFunctions() {
  static const BuiltinSpec kGeometryBuiltins[] = {
      {"point_distance", F_PointDistance, 4, false},
      {"point_direction", F_PointDirection, 4, false},
      {"lengthdir_x", F_LengthDirX, 2, false},
      {"lengthdir_y", F_LengthDirY, 2, false},
      {"point_distance_3d", F_PointDistance3D, 6, false},
      {"dot_product", F_DotProduct, 4, false},
      {"dot_product_normalised", F_DotProductNormalised, 4, false},
      {"dot_product_normalized", F_DotProductNormalised, 4, false},
      {"dot_product_3d", F_DotProduct3D, 6, false},
      {"dot_product_3d_normalised", F_DotProduct3DNormalised, 6, false},
      {"dot_product_3d_normalized", F_DotProduct3DNormalised, 6, false},
  };
  Builtin_RegisterTable(kGeometryBuiltins);
}

void RegisterEpsilonFunctions() {
  static const BuiltinSpec kEpsilonBuiltins[] = {
      {"math_set_epsilon", F_MathSetEpsilon, 1, false},
      {"math_get_epsilon", F_MathGetEpsilon, 0, false},
      {"angle_difference", F_AngleDifference, 2, false},
  };
  Builtin_RegisterTable(kEpsilonBuiltins);
}

}  // namespace stdlib_detail

void InitMathFunctions() {
  using namespace stdlib_detail;
  RegisterTypeFunctions();
  RegisterArrayFunctions();
  RegisterRandomFunctions();
  RegisterNumericFunctions();
  RegisterStatisticsFunctions();
  RegisterConversionFunctions();
  RegisterStringFunctions();
  RegisterGeometryFunctions();
  RegisterEpsilonFunctions();
}
