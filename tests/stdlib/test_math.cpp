// Maths, conversion, geometry and statistics builtins, checked against
// Python's math module where the rule is the usual one.
#include <cmath>
#include <cstring>

#include "support/error_capture.h"
#include "stdlib_test_util.h"

namespace {

// The single-precision value of pi that degree conversions use.
constexpr const char* kPythonPrelude = R"(
import math, struct
def f32(x): return struct.unpack('f', struct.pack('f', x))[0]
PI_F = f32(math.pi)
)";

std::string PythonList(const std::vector<double>& xs) {
  std::ostringstream out;
  out.precision(17);
  out << "[";
  for (double x : xs) out << x << ",";
  out << "]";
  return out.str();
}

TEST(MathRegistration, FamiliesRegisterInTheirFixedOrder) {
  FindBuiltin("abs");  // registers
  struct Slot {
    int32_t index;
    const char* name;
    int32_t argc;
  };
  // The first registration is id 0 of this family; every other family follows.
  const int32_t base = Builtin_Find("is_bool");
  ASSERT_GE(base, 0);
  // clang-format off
  const Slot slots[] = {{0, "is_bool", 1},        {11, "typeof", 1},         {12, "array_length_1d", 1},
                        {25, "array_copy", 5},    {26, "random", 1},         {34, "randomise", 0},
                        {35, "abs", 1},           {50, "radtodeg", 1},       {51, "sin", 1},
                        {64, "darctan2", 2},      {65, "min", -1},           {72, "clamp", 3},
                        {74, "real", 1},          {79, "string_length", 1},  {102, "ord", 1},
                        {103, "point_distance", 4}, {113, "dot_product_3d_normalized", 6},
                        {114, "math_set_epsilon", 1}, {116, "angle_difference", 2}};
  // clang-format on
  for (const Slot& s : slots) {
    const char* name = nullptr;
    int32_t argc = 0;
    bool flag = true;
    Builtin_GetEntry(base + s.index, &name, nullptr, &argc, &flag);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, s.name);
    EXPECT_EQ(argc, s.argc) << s.name;
    EXPECT_EQ(flag, std::strcmp(s.name, "clamp") == 0) << s.name;
  }
  // 117 entries: the INI family follows directly.
  const char* next = nullptr;
  Builtin_GetEntry(base + 117, &next, nullptr, nullptr, nullptr);
  ASSERT_NE(next, nullptr);
  EXPECT_STREQ(next, "ini_open");
  bool lerpFlag = false;
  Builtin_GetEntry(Builtin_Find("lerp"), nullptr, nullptr, nullptr, &lerpFlag);
  EXPECT_TRUE(lerpFlag);
}

// round ties to even, floor, frac with the sign of x: against Python.
TEST(MathNumeric, RoundFloorFracMatchPython) {
  const std::vector<double> xs = {0.5,   1.5,        2.5,        3.5,     -0.5, -1.5, -2.5,  2.4999, 2.5001,
                                  -7.25, 1e15 + 0.5, 123456.789, -0.0001, 0.0,  42.0, -1.25, -2.75};
  const std::vector<double> expected = PythonNumbers(std::string(kPythonPrelude) + "xs=" + PythonList(xs) + R"(
for x in xs: print(repr(float(round(x))))        # ties to even
for x in xs: print(repr(float(math.floor(x))))
for x in xs: print(repr(math.fmod(x, 1.0)))      # sign of x
)");
  ASSERT_EQ(expected.size(), xs.size() * 3);
  for (size_t i = 0; i < xs.size(); ++i) {
    SCOPED_TRACE(xs[i]);
    EXPECT_EQ(Call("round", {R(xs[i])}).Real(), expected[i]);
    EXPECT_EQ(Call("floor", {R(xs[i])}).Real(), expected[xs.size() + i]);
    EXPECT_EQ(Call("frac", {R(xs[i])}).Real(), expected[2 * xs.size() + i]);
  }
}

TEST(MathNumeric, EdgeCases) {
  EXPECT_EQ(Call("round", {R(0.5)}).Real(), 0.0);
  EXPECT_EQ(Call("round", {R(1.5)}).Real(), 2.0);
  EXPECT_EQ(Call("round", {R(-0.5)}).Real(), 0.0);
  EXPECT_EQ(Call("frac", {R(-2.75)}).Real(), -0.75);
  EXPECT_EQ(Call("sign", {R(0)}).Real(), 0.0);
  EXPECT_EQ(Call("sign", {R(-3)}).Real(), -1.0);
  EXPECT_EQ(Math_Sign(std::nan("")), -1.0);
  EXPECT_EQ(Call("sqr", {R(-3)}).Real(), 9.0);
  EXPECT_DOUBLE_EQ(Call("logn", {R(2), R(8)}).Real(), 3.0);
  EXPECT_DOUBLE_EQ(Call("log2", {R(1024)}).Real(), 10.0);
  EXPECT_DOUBLE_EQ(Call("power", {R(2), R(10)}).Real(), 1024.0);
  EXPECT_EQ(Call("degtorad", {R(180)}).Real(), 3.1415927410125732);
  EXPECT_EQ(Call("radtodeg", {R(3.1415927410125732)}).Real(), 180.0);
  // A string argument reads as its number.
  EXPECT_EQ(Call("abs", {S("-4.5")}).Real(), 4.5);
}

TEST(MathNumeric, NegativeSqrtAndInverseTrigReportAndGiveZero) {
  ErrorCapture capture;
  EXPECT_EQ(Call("sqrt", {R(-4)}).Real(), 0.0);
  EXPECT_NE(ErrorCapture::LastReport().find("Cannot apply sqrt to negative number."), std::string::npos);
  EXPECT_EQ(Call("sqrt", {R(16)}).Real(), 4.0);
  EXPECT_EQ(Call("arcsin", {R(1.5)}).Real(), 0.0);
  EXPECT_NE(ErrorCapture::LastReport().find("Error in function arcsin()."), std::string::npos);
  EXPECT_EQ(Call("darccos", {R(-1.01)}).Real(), 0.0);
  EXPECT_NE(ErrorCapture::LastReport().find("Error in function arccos()."), std::string::npos);
  EXPECT_FALSE(Error_State().stopping);
}

TEST(MathTrig, SinglePrecisionWithSmallAnswersSnappedToZero) {
  EXPECT_EQ(Call("sin", {R(3.14159265)}).Real(), 0.0);
  EXPECT_EQ(Call("dsin", {R(180)}).Real(), 0.0);
  EXPECT_EQ(Call("dcos", {R(60)}).Real(), double(std::cos(float(60 * 3.1415927410125732 / 180))));
  EXPECT_NEAR(Call("dcos", {R(60)}).Real(), 0.5, 1e-6);
  // Answers are floats widened: sin(1) is not the double sin(1).
  EXPECT_EQ(Call("sin", {R(1)}).Real(), double(std::sin(1.0f)));
  EXPECT_NE(Call("sin", {R(1)}).Real(), std::sin(1.0));
  EXPECT_NEAR(Call("darctan2", {R(1), R(1)}).Real(), 45.0, 1e-5);
  EXPECT_NEAR(Call("darcsin", {R(0.5)}).Real(), 30.0, 1e-5);
  EXPECT_EQ(Math_Cos(3.14159265 / 2), 0.0);
}

TEST(MathGeometry, PointDirectionLengthDirAngleDifferenceMatchPython) {
  struct Dir {
    double x1, y1, x2, y2;
  };
  const std::vector<Dir> dirs = {{0, 0, 10, 0}, {0, 0, 0, 10},        {0, 0, -1, 0}, {0, 0, 1, -1},
                                 {5, 5, 2, 9},  {1.5, -2, -3.25, -7}, {0, 0, 0, -3}, {0, 0, 0, 0}};
  std::string py = std::string(kPythonPrelude) + "dirs=[";
  for (const Dir& d : dirs)
    py += "(" + std::to_string(d.x1) + "," + std::to_string(d.y1) + "," + std::to_string(d.x2) + "," +
          std::to_string(d.y2) + "),";
  py += R"(]
for x1,y1,x2,y2 in dirs:
    dx, dy = f32(x2-x1), f32(y2-y1)
    if dx == 0: print(270.0 if dy > 0 else 90.0 if dy < 0 else 0.0)
    else:
        a = f32(math.degrees(math.atan2(dy, dx)))   # y grows downwards on screen
        print(repr(-a if a <= 0 else f32(360 - a)))
)";
  const std::vector<double> expected = PythonNumbers(py);
  ASSERT_EQ(expected.size(), dirs.size());
  for (size_t i = 0; i < dirs.size(); ++i) {
    const Dir& d = dirs[i];
    EXPECT_NEAR(Call("point_direction", {R(d.x1), R(d.y1), R(d.x2), R(d.y2)}).Real(), expected[i], 1e-4) << i;
  }
  EXPECT_EQ(Call("point_direction", {R(0), R(0), R(0), R(10)}).Real(), 270.0);
  EXPECT_EQ(Call("point_direction", {R(0), R(0), R(-1), R(0)}).Real(), 180.0);
  EXPECT_EQ(Call("point_direction", {R(0), R(0), R(1), R(-1)}).Real(), 45.0);

  // lengthdir: len * cos / -(len * sin) of the degrees in radians, a fraction
  // below 0.0001 dropped.
  const std::vector<std::pair<double, double>> lens = {{10, 0},    {10, 90},  {10, 45}, {7.5, 200},
                                                       {3, 359.9}, {100, 60}, {2, 30},  {1, 123.4}};
  std::string py2 = std::string(kPythonPrelude) + "cases=[";
  for (auto [l, d] : lens) py2 += "(" + std::to_string(l) + "," + std::to_string(d) + "),";
  py2 += R"(]
def snap(v):
    w = math.trunc(v)
    return float(w) if abs(v - w) < 0.0001 else v
for l, d in cases:
    r = d * PI_F / 180
    print(repr(snap(l * math.cos(r)))); print(repr(snap(-(l * math.sin(r)))))
)";
  const std::vector<double> expected2 = PythonNumbers(py2);
  ASSERT_EQ(expected2.size(), lens.size() * 2);
  for (size_t i = 0; i < lens.size(); ++i) {
    const auto [l, d] = lens[i];
    EXPECT_NEAR(Call("lengthdir_x", {R(l), R(d)}).Real(), expected2[2 * i], 1e-4 * std::max(1.0, l)) << i;
    EXPECT_NEAR(Call("lengthdir_y", {R(l), R(d)}).Real(), expected2[2 * i + 1], 1e-4 * std::max(1.0, l)) << i;
  }
  EXPECT_EQ(Call("lengthdir_x", {R(10), R(90)}).Real(), 0.0);
  EXPECT_EQ(Call("lengthdir_y", {R(10), R(90)}).Real(), -10.0);
  // The snap: a fraction within 0.0001 above a whole number goes, below stays.
  EXPECT_EQ(Call("lengthdir_x", {R(2.00004), R(0)}).Real(), 2.0);
  EXPECT_EQ(Call("lengthdir_x", {R(1.99996), R(0)}).Real(), double(1.99996f));

  const std::vector<std::pair<double, double>> angles = {{10, 350},   {350, 10}, {0, 180},      {180, 0},
                                                         {720.5, -3}, {-90, 90}, {45.25, 10.5}, {0, 0}};
  std::string py3 = std::string(kPythonPrelude) + "cases=[";
  for (auto [a, b] : angles) py3 += "(" + std::to_string(a) + "," + std::to_string(b) + "),";
  py3 += "]\nfor a, b in cases: print(repr(math.fmod(math.fmod(a - b, 360) + 540, 360) - 180))\n";
  const std::vector<double> expected3 = PythonNumbers(py3);
  ASSERT_EQ(expected3.size(), angles.size());
  for (size_t i = 0; i < angles.size(); ++i) {
    EXPECT_NEAR(Call("angle_difference", {R(angles[i].first), R(angles[i].second)}).Real(), expected3[i], 1e-4) << i;
  }
  EXPECT_EQ(Call("angle_difference", {R(10), R(350)}).Real(), 20.0);
  EXPECT_EQ(Call("angle_difference", {R(350), R(10)}).Real(), -20.0);
}

TEST(MathGeometry, DistancesAndDotProducts) {
  EXPECT_EQ(Call("point_distance", {R(0), R(0), R(3), R(4)}).Real(), 5.0);
  EXPECT_EQ(Call("point_distance_3d", {R(1), R(2), R(3), R(3), R(5), R(9)}).Real(), 7.0);
  EXPECT_EQ(Call("point_distance", {R(0), R(0), R(1), R(1)}).Real(), double(std::sqrt(2.0f)));
  EXPECT_EQ(Call("dot_product", {R(1), R(2), R(3), R(4)}).Real(), 11.0);
  EXPECT_EQ(Call("dot_product_3d", {R(1), R(2), R(3), R(4), R(5), R(6)}).Real(), 32.0);
  EXPECT_NEAR(Call("dot_product_normalised", {R(2), R(0), R(0), R(5)}).Real(), 0.0, 1e-7);
  EXPECT_NEAR(Call("dot_product_normalized", {R(1), R(1), R(3), R(3)}).Real(), 1.0, 1e-6);
  EXPECT_NEAR(Call("dot_product_3d_normalised", {R(1), R(0), R(0), R(-4), R(0), R(0)}).Real(), -1.0, 1e-7);
}

TEST(MathStatistics, ClampAndLerpMatchPython) {
  struct C {
    double v, lo, hi;
  };
  const std::vector<C> cases = {{5, 0, 10}, {-5, 0, 10}, {15, 0, 10}, {5, 10, 0}, {0.25, 0.5, 0.75}, {3, 3, 3}};
  std::string py = "cases=[";
  for (const C& c : cases)
    py += "(" + std::to_string(c.v) + "," + std::to_string(c.lo) + "," + std::to_string(c.hi) + "),";
  py +=
      "]\nfor v, lo, hi in cases: print(repr(float(min(max(v, lo), hi))))\n"
      "for a, b, t in cases: print(repr(a + t * (b - a)))\n";
  const std::vector<double> expected = PythonNumbers(py);
  ASSERT_EQ(expected.size(), cases.size() * 2);
  for (size_t i = 0; i < cases.size(); ++i) {
    const C& c = cases[i];
    EXPECT_EQ(Call("clamp", {R(c.v), R(c.lo), R(c.hi)}).Real(), expected[i]) << i;
    EXPECT_EQ(Call("lerp", {R(c.v), R(c.lo), R(c.hi)}).Real(), expected[cases.size() + i]) << i;
  }
}

TEST(MathStatistics, MinMaxKeepTheChosenArgument) {
  // Ties go to the earliest argument: a string holding 3 loses to the real 3.
  Value first = Call("min", {R(3), S("3")});
  EXPECT_EQ(first->Kind(), VALUE_REAL);
  Value second = Call("max", {R(1), S("7.5"), R(2)});
  ASSERT_EQ(second->Kind(), VALUE_STRING);
  EXPECT_EQ(second.Text(), "7.5");
  EXPECT_EQ(Call("min3", {R(4), R(-2), R(9)}).Real(), -2.0);
  EXPECT_EQ(Call("max3", {R(4), R(-2), R(9)}).Real(), 9.0);
  EXPECT_EQ(Call("min")->Kind(), VALUE_REAL);
  EXPECT_EQ(Call("min").Real(), 0.0);

  Value a = R(1), b = S("x");
  RValue* pointers[] = {a.get(), b.get()};
  Value direct;
  Math_Max(direct.get(), 2, pointers);
  EXPECT_EQ(direct->Kind(), VALUE_REAL);  // the string reads as 0
  Math_Min(direct.get(), 2, pointers);
  EXPECT_EQ(direct->Kind(), VALUE_STRING);
}

TEST(MathStatistics, MeanMedianChoose) {
  EXPECT_EQ(Call("median", {R(1), R(2), R(3), R(4)}).Real(), 3.0);
  EXPECT_EQ(Call("median", {R(9), R(1), R(5)}).Real(), 5.0);
  EXPECT_EQ(Call("mean", {R(1), R(2), R(3), R(4)}).Real(), 2.5);
  EXPECT_EQ(Call("mean").Real(), 0.0);
  EXPECT_EQ(Call("median").Real(), 0.0);
  EXPECT_EQ(Call("choose").Real(), 0.0);
  Value chosen = Call("choose", {S("only")});
  EXPECT_EQ(chosen.Text(), "only");
}

TEST(MathConversions, StringAndReal) {
  struct Case {
    Value v;
    const char* text;
  };
  const Case cases[] = {{R(3), "3"},        {R(0.1), "0.10"},    {R(1e20), "100000000000000000000.00"},
                        {R(-2.5), "-2.50"}, {B(true), "1"},      {R(std::nan("")), "NaN"},
                        {U(), "undefined"}, {S("text"), "text"}, {I64(-12), "-12"}};
  for (const Case& c : cases) EXPECT_EQ(Call("string", {c.v}).Text(), c.text);

  EXPECT_EQ(Call("real", {S("  12.5abc")}).Real(), 12.5);
  EXPECT_EQ(Call("real", {S("abc")}).Real(), 0.0);
  EXPECT_EQ(Call("real", {S("-1.5e3x")}).Real(), -1500.0);
  // A number ends at the first character no number holds, however long the
  // text after it.
  EXPECT_EQ(Call("real", {S("0x1F;" + std::string(1 << 20, '7'))}).Real(), 31.0);
  EXPECT_EQ(Call("real", {S("25 " + std::string(1 << 20, 'w'))}).Real(), 25.0);
  EXPECT_EQ(Call("real", {S(std::string(1000, '0') + "42")}).Real(), 42.0);
  EXPECT_TRUE(std::isnan(Call("real", {S("nan(x_1)")}).Real()));
  EXPECT_EQ(Call("real", {S("-inf")}).Real(), -HUGE_VAL);

  // A string's text is the string itself: its record is shared, not copied.
  Value text = S("kept as it is");
  Value shared = Call("string", {text});
  EXPECT_EQ(shared->str, text->str);
  EXPECT_EQ(shared.Text(), "kept as it is");
  EXPECT_EQ(Call("real", {B(true)}).Real(), 1.0);
  EXPECT_EQ(Call("real", {U()}).Real(), 0.0);

  Value asBool = Call("bool", {R(0.6)});
  EXPECT_EQ(asBool->Kind(), VALUE_BOOL);
  EXPECT_EQ(asBool.Real(), 1.0);
  EXPECT_EQ(Call("bool", {R(0.5)}).Real(), 0.0);
  Value asInt = Call("int64", {R(-7.9)});
  EXPECT_EQ(asInt->Kind(), VALUE_INT64);
  EXPECT_EQ(asInt->i64, -7);
  EXPECT_EQ(Call("ptr", {R(5)})->Kind(), VALUE_PTR);
}

TEST(MathConversions, TypeTestsCompareTheWholeKindWord) {
  EXPECT_EQ(Call("is_real", {R(1)}).Real(), 1.0);
  EXPECT_EQ(Call("is_real", {S("1")}).Real(), 0.0);
  EXPECT_EQ(Call("is_string", {S("1")}).Real(), 1.0);
  EXPECT_EQ(Call("is_bool", {B(false)}).Real(), 1.0);
  EXPECT_EQ(Call("is_int64", {I64(1)}).Real(), 1.0);
  EXPECT_EQ(Call("is_undefined", {U()}).Real(), 1.0);
  RValue marked = RValue_MakeReal(3);
  marked.kind |= KIND_MARK_MAP;
  EXPECT_EQ(Call("is_real", {Value(marked)}).Real(), 0.0);
  EXPECT_EQ(Call("typeof", {R(1)}).Text(), "number");
  EXPECT_EQ(Call("typeof", {S("")}).Text(), "string");
  EXPECT_EQ(Call("typeof", {B(true)}).Text(), "bool");
  EXPECT_EQ(Call("typeof", {U()}).Text(), "undefined");
}

TEST(MathEpsilon, AcceptsOnlyValuesInRange) {
  const double start = Math_GetEpsilon();
  Call("math_set_epsilon", {R(0)});
  EXPECT_EQ(Call("math_get_epsilon").Real(), 1e-11);
  Call("math_set_epsilon", {R(1)});
  Call("math_set_epsilon", {R(-1)});
  EXPECT_EQ(Call("math_get_epsilon").Real(), 1e-11);
  Call("math_set_epsilon", {R(0.001)});
  EXPECT_EQ(Call("math_get_epsilon").Real(), 0.001);
  Math_SetEpsilon(start);
}

TEST(MathColour, PackingAndSwapping) {
  EXPECT_EQ(Colour_SwapRB(0x11223344u), 0x11443322u);
  EXPECT_EQ(Math_PackColourRGB(0x1FF, 0x22, 0x133), 0x3322FFu);
}

}  // namespace
