// Diagnostics: the log consoles every line of the runner goes through, and
// the runtime error report, which frames misuse found while game code runs and
// ends the run or warns. One section each.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ports.h"

// ---------------------------------------------------------------------------
// Consoles
//
// Console objects: every log line of the runner goes through one of the three
// process-wide consoles, each with a printf-style output operation.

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

// ---------------------------------------------------------------------------
// Runtime errors
//
// Runtime errors: misuse found while game code runs is reported in one framed
// format naming the event, object and the chain of running units.

struct StringRef;

// RuntimeError reports a fatal error: the process ends with exit code 1 (or,
// in a game started by a game switch, the game ends) unless errors are
// suppressed, in which case the code-error flag is set and it returns.
void RuntimeError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A non-fatal report in the same format; the run goes on.
void RuntimeWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Error_Report(const char* message, bool fatal);
void Error_Show(const char* report, bool fatal);

// Outside input (a server's message) is applied inside a scope that the
// game's dispatch opens (game::ApplyOutsideInput, world/unit_world.h). While
// one is open, a runtime error, fatal or not, shows nothing and ends
// nothing: Error_Report and Error_Show throw it as this instead, and the
// scope catches it.
struct OutsideInputError {
  std::string message;
};
// How many such scopes are open.
int32_t& Error_OutsideInputDepth();

// The code-error form: the report as its dialog shows it, and whether the
// player may ignore it.
struct ErrorForm {
  std::string text;
  bool mayIgnore = false;
};
ErrorForm& Error_Form();
// The report as the form lays it out: a framing line of underscores first,
// every line ended by CR-LF (CR-LF, LF-CR, a lone CR or LF end a line), a tab
// as 7 spaces.
std::string ErrorForm_Format(std::string_view report);
// Stores the formatted report in the form and shows the code-error dialog;
// true when the player chose Abort.
bool ErrorForm_Show(const char* report, bool mayIgnore);

// Where the error happened, written by event dispatch and the shader compiler.
struct ErrorContext {
  int32_t eventType = 0;     // 100000 a time line moment; -1 shader compilation
  int32_t eventSubtype = 0;  // or the time step
  int32_t objectIndex = -1;  // or the time line index
  int32_t actionNumber = 0;  // 0-based
  const char* shaderName = nullptr;
  bool fragmentShader = false;
};

struct ErrorState {
  bool suppressed = false;
  bool codeError = false;
  bool occurred = false;
  bool stopping = false;
  bool startedByGameSwitch = false;
  bool makeAllErrorsFatal = false;  // game option
  bool showDialog = true;           // "-noerrors" turns it off
  StringRef* lastText = nullptr;
  ErrorContext context;
};
ErrorState& Error_State();
// Debug switch ("VMBadRefsIgnore"): the interpreter skips, instead of
// reporting, its errors on references through undefined values.
bool& Error_IgnoreBadReferences();
// Clears the flags and the last text (start of a run, tests).
void Error_ResetState();

// Where interpreted code stands when the error happens (filled by the
// interpreter's hook below).
struct ErrorCodeLocation {
  const char* codeName = nullptr;
  bool hasDebugInfo = false;         // a line table maps the program counter
  const char* sourceName = nullptr;  // of the mapped line; null when it has none
  int32_t line = 0;
  const char* lineText = nullptr;
};

// Names the error report uses; the world fills these in when it exists.
#define ERROR_PORTS(PORT)                                                        \
  PORT(eventDescription, nullptr, const char*(int32_t type, int32_t subtype))    \
  PORT(objectName, nullptr, const char*(int32_t index))                          \
  PORT(timelineName, nullptr, const char*(int32_t index))                        \
  /* Asked to end the game: aborting the run on a fatal error, ending it when */ \
  /* a game switch started a game that cannot run. */                            \
  PORT(endGame, nullptr, void(bool abort))                                       \
  PORT(clearInput, nullptr, void())                                              \
  /* Fills in the running interpreted code; false when none runs. */             \
  PORT(runningCode, nullptr, bool(ErrorCodeLocation * out))                      \
  /* The display leaves full-screen presentation before a dialog shows. */       \
  PORT(leaveFullScreen, nullptr, void())                                         \
  /* A connected remote debugger takes the report in place of the dialog */      \
  /* (the game waits for it); false when none is connected. */                   \
  PORT(debuggerTakes, nullptr, bool(const char* report))

struct ErrorNames {
  ERROR_PORTS(VESK_PORT_MEMBER)
};
ErrorNames& Error_Names();
