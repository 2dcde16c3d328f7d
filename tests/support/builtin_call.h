// Calling a registered builtin by name from a test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <span>
#include <vector>

#include "core/builtins.h"
#include "core/value.h"

// The builtin's result as the builtin left it (undefined when it set none, or
// when no builtin has that name, which also fails the test). The caller
// releases it.
inline RValue CallBuiltin(const char* name, std::vector<RValue> args, CInstance* self = nullptr,
                          CInstance* other = nullptr) {
  const int32_t index = Builtin_Find(name);
  EXPECT_GE(index, 0) << name;
  BuiltinFunction fn = nullptr;
  Builtin_GetEntry(index, nullptr, &fn, nullptr, nullptr);
  RValue result = RValue_MakeUndefined();
  if (fn != nullptr) fn(result, self, other, int(args.size()), args.data());
  return result;
}

// The result as a real; NaN when the builtin left it unset.
inline double CallBuiltinReal(const char* name, std::vector<RValue> args, CInstance* self = nullptr,
                              CInstance* other = nullptr) {
  RValue result = CallBuiltin(name, std::move(args), self, other);
  const double d = result.Kind() == VALUE_UNDEFINED ? NAN : RValue_ToReal(&result);
  RValue_Destruct(&result);
  return d;
}

// The same with real arguments.
inline double CallBuiltinReal(const char* name, const std::vector<double>& args, CInstance* self = nullptr,
                              CInstance* other = nullptr) {
  std::vector<RValue> values;
  for (double a : args) values.push_back(RValue_MakeReal(a));
  return CallBuiltinReal(name, std::move(values), self, other);
}

// Each name is registered after the one before it.
inline void ExpectRegisteredInOrder(std::span<const char* const> names) {
  int32_t previous = -1;
  for (const char* name : names) {
    const int32_t index = Builtin_Find(name);
    EXPECT_GT(index, previous) << name;
    previous = index;
  }
}

// Registered argument counts and flags.
struct BuiltinEntryExpectation {
  const char* name;
  int32_t argc;
  bool flag;
};
inline void ExpectBuiltinEntries(std::initializer_list<BuiltinEntryExpectation> entries) {
  for (const BuiltinEntryExpectation& e : entries) {
    int32_t argc = -2;
    bool flag = !e.flag;
    Builtin_GetEntry(Builtin_Find(e.name), nullptr, nullptr, &argc, &flag);
    EXPECT_EQ(argc, e.argc) << e.name;
    EXPECT_EQ(flag, e.flag) << e.name;
  }
}
