// Building game files with our container writer and running the test client
// on them, for tests of the whole runner.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace testing_support {

inline std::string Quote(const std::string& text) { return "'" + text + "'"; }

struct RunResult {
  int exitCode = -1;
  std::string output;  // standard output and error
};

// Runs a shell command line, capturing its output.
inline RunResult Run(const std::string& command) {
  RunResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes the JSON description and builds the file with the writer; the
// layout (where each chunk lies) goes to `layoutPath` when given.
inline bool BuildGameFile(const std::string& json, const std::string& out, const std::string& layoutPath = "") {
  const std::string spec = out + ".json";
  std::ofstream(spec) << json;
  std::string command = "python3 " + Quote(std::string(VESK_TOOLS_DIR) + "/containerwriter/__main__.py") + " " +
                        Quote(spec) + " " + Quote(out);
  if (!layoutPath.empty()) command += " --layout " + Quote(layoutPath);
  const RunResult r = Run(command);
  if (r.exitCode != 0) std::fprintf(stderr, "%s\n", r.output.c_str());
  return r.exitCode == 0;
}

// Writes `bytes` to the file at `path`.
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Text as a JSON string literal, for texts embedded in a game description.
inline std::string JsonQuoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c == '\n' ? std::string("\\n") : std::string(1, c);
  }
  return out + "\"";
}

// The test client's units in code-index order, as a JSON list of code entries.
inline std::string ClientCodeEntries() {
  const RunResult r = Run(Quote(VESK_TEST_CLIENT) + " --list-units");
  std::string json = "[";
  std::istringstream lines(r.output);
  std::string name;
  bool first = true;
  while (std::getline(lines, name)) {
    if (name.empty()) continue;
    json += (first ? "" : ", ") + std::string("{\"name\": \"") + name + "\"}";
    first = false;
  }
  return json + "]";
}

// The chunks of a layout file as "Process Chunk" lines, in file order.
inline std::string ProcessChunkLines(const std::string& layoutPath) {
  const RunResult r = Run("python3 -c " +
                          Quote("import json,sys\n"
                                "for c in json.load(open(sys.argv[1]))[\"chunks\"]:\n"
                                "    print(\"Process Chunk: %s   %d\" % (c[\"tag\"], c[\"length\"]))") +
                          " " + Quote(layoutPath));
  return r.output;
}

// The "--frames" trace lines of a client's output ("frame <f> <unit> <id>"),
// without the runner's other output.
inline std::string TraceLines(const std::string& output) {
  std::istringstream in(output);
  std::string line, trace;
  while (std::getline(in, line)) {
    if (line.rfind("frame ", 0) == 0) trace += line + "\n";
  }
  return trace;
}

inline RunResult RunClient(const std::string& arguments) { return Run(Quote(VESK_TEST_CLIENT) + " " + arguments); }

}  // namespace testing_support
