// Runs a python3 program and returns what it printed: the independent oracle
// of the encoding and hashing tests.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "support/python.h"

inline std::string RunPython(const std::string& program) {
  std::string out = testing_support::RunPythonProgram(program);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

inline std::string ToHex(const void* data, size_t n) {
  static const char kHex[] = "0123456789abcdef";
  std::string s;
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    s += kHex[p[i] >> 4];
    s += kHex[p[i] & 15];
  }
  return s;
}

inline std::vector<unsigned char> FromHex(const std::string& hex) {
  std::vector<unsigned char> v;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) v.push_back((unsigned char)std::stoi(hex.substr(i, 2), nullptr, 16));
  return v;
}
