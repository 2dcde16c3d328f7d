// Calling builtins by name with owned argument values, and asking Python for
// expected results.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/args.h"
#include "core/builtins.h"
#include "core/string_ref.h"
#include "core/value.h"
#include "stdlib/ini_file.h"
#include "stdlib/stdlib.h"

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

// Registers the families once; later calls find the builtins by name.
inline BuiltinFunction FindBuiltin(const char* name) {
  static const bool registered = [] {
    InitMathFunctions();
    Ini_RegisterFunctions();
    return true;
  }();
  (void)registered;
  BuiltinFunction fn = nullptr;
  Builtin_GetEntry(Builtin_Find(name), nullptr, &fn, nullptr, nullptr);
  if (fn == nullptr) ADD_FAILURE() << "no builtin " << name;
  return fn;
}

// Calls a builtin on copies of `args` (the arguments stay owned by the test).
inline Value Call(const char* name, std::vector<Value> args = {}) {
  BuiltinFunction fn = FindBuiltin(name);
  std::vector<RValue> plain(args.size());
  for (size_t i = 0; i < args.size(); ++i) plain[i] = *args[i];
  Value result;
  if (fn == nullptr) return result;
  BuiltinArgScope scope;
  fn(*result.get(), nullptr, nullptr, int(plain.size()), plain.data());
  return result;
}

// Runs a Python 3 script and returns what it printed.
inline std::string RunPython(const std::string& script) {
  char path[] = "/tmp/vesk_oracle_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "";
  FILE* f = fdopen(fd, "w");
  std::fputs(script.c_str(), f);
  std::fclose(f);
  const std::string command = std::string("python3 ") + path;
  FILE* p = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  size_t n;
  while (p && (n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  if (p) pclose(p);
  std::remove(path);
  return out;
}

// The numbers Python printed, one per line ("repr" of floats reads back exactly).
inline std::vector<double> PythonNumbers(const std::string& script) {
  std::vector<double> values;
  std::istringstream in(RunPython(script));
  std::string line;
  while (std::getline(in, line)) values.push_back(std::strtod(line.c_str(), nullptr));
  return values;
}
