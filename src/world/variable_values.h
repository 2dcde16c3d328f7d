// How the world's builtins and variable setters read the numbers they are
// given.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/value.h"

inline float Variable_Float(RValue* v) { return static_cast<float>(RValue_AsReal(v)); }

// The nearest integer (halves to even); past the integers, the processor's
// out-of-range integer (Real_TruncToInt32).
inline int32_t NearestInt32(double x) { return Real_TruncToInt32(std::nearbyint(x)); }
