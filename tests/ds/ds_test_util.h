// Helpers for the data-structure tests: values, builtin calls by name, and a
// fixture that starts every test from empty tables.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/error.h"
#include "core/string_ref.h"
#include "ds/ds.h"
#include "ds/ds_slot.h"

// A value that owns what it holds.
class V {
 public:
  V() : v_(RValue_MakeUndefined()) {}
  V(double x) : v_(RValue_MakeReal(x)) {}  // NOLINT
  V(int x) : v_(RValue_MakeReal(x)) {}     // NOLINT
  V(const char* text) { RValue_CreateString(&v_, text); }  // NOLINT
  static V Int32(int32_t n) { return V(RValue_MakeInt32(n)); }
  static V Int64(int64_t n) { return V(RValue_MakeInt64(n)); }
  static V Bool(bool b) { return V(RValue_MakeBool(b)); }
  static V Undefined() { return V(); }
  explicit V(const RValue& raw) { RValue_CopyConstruct(&v_, &raw); }
  V(const V& o) { RValue_CopyConstruct(&v_, &o.v_); }
  V& operator=(const V& o) {
    RValue_Assign(&v_, &o.v_);
    return *this;
  }
  ~V() { RValue_FreeToUndefined(&v_); }
  RValue* get() { return &v_; }
  const RValue* get() const { return &v_; }
  RValue& raw() { return v_; }
  uint32_t kind() const { return v_.kind; }
  double real() const { return v_.real; }
  std::string text() const {
    const char* t = RValue_StringText(&v_);
    return t ? t : "";
  }
  bool isUndefined() const { return v_.kind == VALUE_UNDEFINED; }

 private:
  RValue v_;
};

inline bool operator==(const V& a, const V& b) { return Value_Compare(a.get(), b.get(), 0.0) == 0; }
inline std::ostream& operator<<(std::ostream& os, const V& v) {
  if (v.get()->Kind() == VALUE_STRING) return os << '"' << v.text() << '"';
  if (v.get()->Kind() == VALUE_UNDEFINED) return os << "undefined";
  return os << v.real() << "(kind " << v.kind() << ")";
}

// Calls a registered builtin with the call bridge's convention: the result
// starts undefined.
inline V Call(const char* name, std::vector<V> args = {}) {
  const int32_t index = Builtin_Find(name);
  EXPECT_GE(index, 0) << name;
  const char* entryName = nullptr;
  BuiltinFunction fn = nullptr;
  int32_t argc = 0;
  bool flag = false;
  Builtin_GetEntry(index, &entryName, &fn, &argc, &flag);
  std::vector<RValue> raw(args.size());
  for (size_t i = 0; i < args.size(); ++i) raw[i] = args[i].raw();  // borrowed
  V result;
  fn(result.raw(), nullptr, nullptr, int(raw.size()), raw.data());
  return result;
}

inline void RegisterOnce() {
  static bool done = false;
  if (!done) {
    InitDataStructureFunctions();
    done = true;
  }
}

// Every test starts with empty tables, the default precision and no errors
// pending.
class DSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterOnce();
    DS_DestroyAll();
    DS_SetPrecision(1e-08);
    Error_ResetState();
    Error_State().showDialog = false;
  }
  void TearDown() override { DS_DestroyAll(); }
};
