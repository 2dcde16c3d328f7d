// Console objects: every log line of the runner goes through one of the three
// process-wide consoles, each with a printf-style output operation.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

struct LogConsole {
  virtual ~LogConsole() = default;
  virtual bool Init() { return true; }
  virtual void Output(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

// Silent console.
struct DummyConsole final : LogConsole {
  void Output(const char*, ...) override __attribute__((format(printf, 2, 3))) {}
};

// Writes to standard output and the "-output" / "-debugoutput" files.
struct StdoutConsole final : LogConsole {
  explicit StdoutConsole(bool file) : file(file) {}
  void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  bool file;
};

// Accumulates everything written into one text.
struct TextConsole final : LogConsole {
  TextConsole();
  ~TextConsole() override;
  void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  const char* Text() const { return text; }

  char* text;
  int32_t capacity;
};

// Where consoles send their text; the runner fills it from the command line.
struct ConsoleSettings {
  bool headless = false;
  bool secondGeneration = false;
  std::string outputFile;       // "-output"
  std::string debugOutputFile;  // "-debugoutput"
  // Set while the remote debugger is connected: every console line goes to it.
  void (*remoteSink)(const char* text) = nullptr;
};
ConsoleSettings& Console_Settings();

LogConsole* DebugConsole();
LogConsole* ErrorConsole();
LogConsole* OutputConsole();
// "-debugoutput" turns the silent debug console into a real one.
void Console_EnableDebugOutput(bool enabled);
