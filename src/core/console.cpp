#include "core/diagnostics.h"

#include <cstdio>
#include <cstring>

#include "core/value/memory.h"

namespace {

constexpr int kLineSize = 4096;            // one console line as files and the debugger see it
constexpr int kStreamScratchSize = 16384;  // one stream-console write
constexpr int32_t kStreamInitialSize = 102400;

// Writes `text` to standard output with every "\r\n" or "\n\r" pair as one "\n".
void WriteNormalisedNewlines(const char* text) {
  for (const char* p = text; *p;) {
    if ((p[0] == '\r' && p[1] == '\n') || (p[0] == '\n' && p[1] == '\r')) {
      std::fputc('\n', stdout);
      p += 2;
    } else {
      std::fputc(*p++, stdout);
    }
  }
}

void AppendToFile(const std::string& path, const char* text) {
  if (path.empty()) return;
  if (FILE* f = std::fopen(path.c_str(), "a")) {
    std::fputs(text, f);
    std::fclose(f);
  }
}

DummyConsole g_dummyConsole;
bool g_debugOutput = false;

}  // namespace

ConsoleSettings& Console_Settings() {
  static ConsoleSettings settings;
  return settings;
}

// ---------------------------------------------------------------------------
// StdoutConsole

void StdoutConsole::Output(const char* format, ...) {
  if (!format) return;
  const ConsoleSettings& settings = Console_Settings();
  va_list args;
  va_start(args, format);

  if (!settings.secondGeneration && !settings.headless) {
    va_list direct;
    va_copy(direct, args);
    std::vfprintf(stdout, format, direct);
    va_end(direct);
  }

  char line[kLineSize];
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);

  if (settings.remoteSink) settings.remoteSink(line);
  if (file) {
    AppendToFile(settings.debugOutputFile, line);
  } else {
    AppendToFile(settings.outputFile, line);
  }
  if (!settings.headless && settings.secondGeneration) WriteNormalisedNewlines(line);
  std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// TextConsole

TextConsole::TextConsole() : text(nullptr), capacity(kStreamInitialSize) {
  text = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(capacity)));
  text[0] = '\0';
}

TextConsole::~TextConsole() { MEM_FREE(text); }

void TextConsole::Output(const char* format, ...) {
  if (!format) return;
  // One scratch per thread: a report built on a worker cannot garble one
  // being built on the main thread.
  thread_local char scratch[kStreamScratchSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(scratch, sizeof scratch, format, args);
  va_end(args);

  const size_t have = std::strlen(text);
  const size_t add = std::strlen(scratch);
  if (have + add + 2 >= static_cast<size_t>(capacity)) {
    capacity += static_cast<int32_t>(add + 1024);
    text = static_cast<char*>(MEM_REALLOC(text, static_cast<size_t>(capacity)));
  }
  std::memcpy(text + have, scratch, add + 1);
}

// ---------------------------------------------------------------------------
// The process-wide consoles

LogConsole* DebugConsole() {
  // "-debugoutput <file>" turns the debug console on, and its text belongs in
  // that file (beside the error console's), not only on standard output.
  static StdoutConsole console(true);
  if (g_debugOutput) return &console;
  return &g_dummyConsole;
}

LogConsole* ErrorConsole() {
  static StdoutConsole console(true);
  return &console;
}

LogConsole* OutputConsole() {
  static StdoutConsole console(false);
  return &console;
}

void Console_EnableDebugOutput(bool enabled) { g_debugOutput = enabled; }
