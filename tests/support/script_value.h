// Owned script values for tests, and calls of builtins by name on them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/args.h"
#include "core/builtins.h"
#include "core/string_ref.h"
#include "core/value.h"

// An owned script value.
class Value {
 public:
  Value() : v_(RValue_MakeUndefined()) {}
  explicit Value(const RValue& plain) { RValue_CopyConstruct(&v_, &plain); }
  Value(const Value& other) { RValue_CopyConstruct(&v_, &other.v_); }
  Value& operator=(const Value& other) {
    RValue_Assign(&v_, &other.v_);
    return *this;
  }
  ~Value() { RValue_FreeToUndefined(&v_); }

  RValue* get() { return &v_; }
  const RValue& operator*() const { return v_; }
  const RValue* operator->() const { return &v_; }

  double Real() const { return v_.real; }
  std::string Text() const {
    const char* t = RValue_StringText(&v_);
    return t ? t : "";
  }

 private:
  RValue v_;
};

inline Value R(double x) { return Value(RValue_MakeReal(x)); }
inline Value I64(int64_t n) { return Value(RValue_MakeInt64(n)); }
inline Value B(bool b) { return Value(RValue_MakeBool(b)); }
inline Value S(const std::string& text) {
  Value v;
  RValue_SetString(v.get(), text.c_str());
  return v;
}
inline Value U() { return Value(); }

// Calls the builtin named `name` on copies of `args` (the arguments stay owned
// by the test); a missing builtin fails the test and gives undefined.
inline Value CallBuiltinByName(const char* name, const std::vector<Value>& args) {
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
  fn(*result.get(), nullptr, nullptr, int(plain.size()), plain.data());
  return result;
}
