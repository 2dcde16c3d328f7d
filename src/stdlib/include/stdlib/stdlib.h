// The builtins that work on single script values (type tests, arrays, random
// numbers, maths, conversions, geometry, strings) and the direct entries that
// compiled game code calls with native arguments instead of argument arrays.
#pragma once

#include <cstdint>

#include "core/value.h"

// Registers the 117 maths, array, random, type-test and string builtins, in
// the fixed order their registry ids depend on. Called once at start-up.
void InitMathFunctions();

// ---------------------------------------------------------------------------
// Direct entries (main thread; no allocation but the copied result reference)

double Math_Random(double x);
double Math_RandomRange(double a, double b);
int32_t Math_IRandomRange(int32_t a, int32_t b);
// A draw in [0, |n|) carrying the sign of `n`, from two generator outputs
// (low word first, the high word's top bit cleared). 0 when `n` is 0.
int64_t Math_RandomMod63(int64_t n);
double Math_Abs(double x);
double Math_Sign(double x);
// Double-precision cosine; magnitudes below 0.00001 become 0.
double Math_Cos(double x);
double Math_DegToRad(double x);
double Math_PointDirection(float x1, float y1, float x2, float y2);
float Math_LengthDirX(float length, float direction);
float Math_LengthDirY(float length, float direction);
// `args` points at `count` values; `result` receives a copy of the chosen one
// (the real 0 when `count` is 0).
void Math_Min(RValue* result, int count, RValue** args);
void Math_Max(RValue* result, int count, RValue** args);
void Math_Choose(RValue* result, int count, RValue** args);

// ---------------------------------------------------------------------------
// Colour helpers

// Exchanges the lowest and the third byte.
uint32_t Colour_SwapRB(uint32_t colour);
uint32_t Math_PackColourRGB(int32_t r, int32_t g, int32_t b);

// ---------------------------------------------------------------------------
// Text

// A new managed-heap text of the text form of `v` (as `string` writes it); the
// caller frees it with MEM_FREE.
char* Value_ToString(const RValue* v);
