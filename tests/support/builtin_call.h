// Calling a registered builtin by name from a test, the one way every test
// does it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <span>
#include <vector>

#include "core/builtins.h"
#include "core/value.h"
#include "support/script_value.h"

// Calls the builtin named `name` as the call bridge does (the result starts
// undefined) on plain copies of `args`, which stay owned by the test. A
// missing builtin fails the test and gives undefined.
inline Value CallBuiltin(const char* name, const std::vector<Value>& args, CInstance* self = nullptr,
                         CInstance* other = nullptr) {
  BuiltinFunction fn = nullptr;
  Builtin_GetEntry(Builtin_Find(name), nullptr, &fn, nullptr, nullptr);
  Value result;
  if (fn == nullptr) {
    ADD_FAILURE() << "no builtin " << name;
    return result;
  }
  std::vector<RValue> plain(args.size());
  for (size_t i = 0; i < args.size(); ++i) plain[i] = *args[i];
  BuiltinArgScope scope;
  fn(result.raw(), self, other, int(plain.size()), plain.data());
  return result;
}

// The result as a real; NaN when the builtin left it unset.
inline double CallBuiltinReal(const char* name, const std::vector<Value>& args, CInstance* self = nullptr,
                              CInstance* other = nullptr) {
  const Value result = CallBuiltin(name, args, self, other);
  return result.IsUndefined() ? NAN : RValue_ToReal(const_cast<RValue*>(result.get()));
}

// The same with real arguments.
inline double CallBuiltinReal(const char* name, const std::vector<double>& args, CInstance* self = nullptr,
                              CInstance* other = nullptr) {
  return CallBuiltinReal(name, std::vector<Value>(args.begin(), args.end()), self, other);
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
