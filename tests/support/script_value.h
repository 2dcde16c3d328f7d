// The tests' one owned script value: it holds a copy of what it is given and
// releases it when it goes.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "core/value.h"

class Value {
 public:
  Value() : v_(RValue_MakeUndefined()) {}
  Value(double x) : v_(RValue_MakeReal(x)) {}                  // NOLINT: tables of plain numbers
  Value(int x) : v_(RValue_MakeReal(x)) {}                     // NOLINT
  Value(const char* text) { RValue_CreateString(&v_, text); }  // NOLINT: and of plain texts
  // A copy of a plain value (which stays the caller's).
  Value(const RValue& plain) { RValue_CopyConstruct(&v_, &plain); }  // NOLINT
  Value(const Value& other) { RValue_CopyConstruct(&v_, &other.v_); }
  Value& operator=(const Value& other) {
    RValue_Assign(&v_, &other.v_);
    return *this;
  }
  ~Value() { RValue_FreeToUndefined(&v_); }

  static Value Int32(int32_t n) { return Value(RValue_MakeInt32(n)); }
  static Value Int64(int64_t n) { return Value(RValue_MakeInt64(n)); }
  static Value Bool(bool b) { return Value(RValue_MakeBool(b)); }

  RValue* get() { return &v_; }
  const RValue* get() const { return &v_; }
  RValue& raw() { return v_; }
  const RValue& operator*() const { return v_; }
  RValue* operator->() { return &v_; }
  const RValue* operator->() const { return &v_; }

  uint32_t Kind() const { return v_.kind; }
  bool IsUndefined() const { return v_.kind == VALUE_UNDEFINED; }
  double Real() const { return v_.real; }
  std::string Text() const {
    const char* t = RValue_StringText(&v_);
    return t ? t : "";
  }

 private:
  RValue v_;
};

inline Value R(double x) { return Value(x); }
inline Value I64(int64_t n) { return Value::Int64(n); }
inline Value B(bool b) { return Value::Bool(b); }
inline Value S(const std::string& text) { return Value(text.c_str()); }
inline Value U() { return Value(); }

// Values compare as scripts compare them.
inline bool operator==(const Value& a, const Value& b) { return Value_Compare(a.get(), b.get(), 0.0) == 0; }
inline std::ostream& operator<<(std::ostream& os, const Value& v) {
  if (v.get()->Kind() == VALUE_STRING) return os << '"' << v.Text() << '"';
  if (v.get()->Kind() == VALUE_UNDEFINED) return os << "undefined";
  return os << v.Real() << "(kind " << v.Kind() << ")";
}
