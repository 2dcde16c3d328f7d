// Runs a python3 program (or a Node.js one) and returns what it printed: the
// independent oracles many tests check against.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// Runs `program` with the interpreter `command` (given the program's file)
// and returns what it printed.
inline std::string RunOracleProgram(const std::string& command, const std::string& program) {
  char path[] = "/tmp/vesk_oracle_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  FILE* f = fdopen(fd, "w");
  fwrite(program.data(), 1, program.size(), f);
  fclose(f);
  std::string out;
  if (FILE* p = popen((command + " " + std::string(path)).c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  remove(path);
  return out;
}

inline std::string RunPythonProgram(const std::string& program) { return RunOracleProgram("python3", program); }

// Node.js: ECMAScript's own built-ins (JSON.parse among them).
inline std::string RunNodeProgram(const std::string& program) { return RunOracleProgram("node", program); }

// A Python expression for the bytes of `text`, whatever they hold.
inline std::string PythonBytes(const std::string& text) {
  std::string hex;
  for (unsigned char c : text) {
    char b[3];
    std::snprintf(b, sizeof b, "%02x", c);
    hex += b;
  }
  return "bytes.fromhex('" + hex + "')";
}

// The numbers a python3 program printed, in order.
inline std::vector<double> RunPythonNumbers(const std::string& program) {
  std::istringstream in(RunPythonProgram(program));
  std::vector<double> out;
  double v;
  while (in >> v) out.push_back(v);
  return out;
}

}  // namespace testing_support
