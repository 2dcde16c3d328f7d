// Runs a python3 program and returns what it printed: the independent oracle
// of the encoding and hashing tests.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

inline std::string RunPython(const std::string& program) {
  char path[] = "/tmp/vesk_oracle_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  FILE* f = fdopen(fd, "w");
  fwrite(program.data(), 1, program.size(), f);
  fclose(f);
  std::string out;
  if (FILE* p = popen(("python3 " + std::string(path)).c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  remove(path);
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
