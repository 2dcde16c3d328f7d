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

#include "stdlib/ini_file.h"
#include "stdlib/stdlib.h"
#include "support/python.h"
#include "support/builtin_call.h"

// Registers the families on first use.
inline void RegisterStdlibFamilies() {
  static const bool registered = [] {
    InitMathFunctions();
    Ini_RegisterFunctions();
    return true;
  }();
  (void)registered;
}

// The builtin named `name`; later calls find the same entry.
inline BuiltinFunction FindBuiltin(const char* name) {
  RegisterStdlibFamilies();
  BuiltinFunction fn = nullptr;
  Builtin_GetEntry(Builtin_Find(name), nullptr, &fn, nullptr, nullptr);
  if (fn == nullptr) ADD_FAILURE() << "no builtin " << name;
  return fn;
}

// Calls a builtin on copies of `args` (the arguments stay owned by the test).
inline Value Call(const char* name, std::vector<Value> args = {}) {
  RegisterStdlibFamilies();
  return CallBuiltin(name, args);
}

// The bytes of `s` as Python's bytes.fromhex reads them.
inline std::string Hex(const std::string& s) {
  std::string out;
  char b[3];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

// Runs a Python 3 script and returns what it printed.
inline std::string RunPython(const std::string& script) { return testing_support::RunPythonProgram(script); }

// The numbers Python printed, one per line ("repr" of floats reads back exactly).
inline std::vector<double> PythonNumbers(const std::string& script) {
  std::vector<double> values;
  std::istringstream in(RunPython(script));
  std::string line;
  while (std::getline(in, line)) values.push_back(std::strtod(line.c_str(), nullptr));
  return values;
}
