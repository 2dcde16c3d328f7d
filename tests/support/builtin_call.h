// Calling a registered builtin by name from a test, with real arguments.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/builtins.h"
#include "core/value.h"

// The builtin's result as a real; NaN when it left the result unset (or no
// builtin has that name, which also fails the test).
inline double CallBuiltinReal(const char* name, const std::vector<double>& args, CInstance* self = nullptr,
                              CInstance* other = nullptr) {
  const int32_t index = Builtin_Find(name);
  EXPECT_GE(index, 0) << name;
  BuiltinFunction fn = nullptr;
  Builtin_GetEntry(index, nullptr, &fn, nullptr, nullptr);
  if (fn == nullptr) return NAN;
  std::vector<RValue> values;
  for (double a : args) values.push_back(RValue_MakeReal(a));
  RValue result = RValue_MakeUndefined();
  fn(result, self, other, int(values.size()), values.data());
  const double d = result.Kind() == VALUE_UNDEFINED ? NAN : RValue_ToReal(&result);
  RValue_Destruct(&result);
  return d;
}
