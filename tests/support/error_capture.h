// Observing runtime errors in tests: while a capture is alive a fatal error
// throws FatalExit instead of leaving the process, and the last report text
// can be read back.
#pragma once

#include <string>

#include "core/diagnostics.h"
#include "core/value.h"
#include "platform/process.h"

// The last report shown ("" when none).
inline std::string LastErrorReport() {
  const StringRef* text = Error_State().lastText;
  return text && text->text ? text->text : "";
}

// Reports return instead of ending the program, as in a game a game switch
// started, and nothing is shown or printed: the report lands in the last
// error text.
inline void ArmReturningErrors() {
  Error_ResetState();
  Error_State().startedByGameSwitch = true;
  Error_State().showDialog = false;
  Console_Settings().headless = true;
}

struct FatalExit {
  int code;
};

class ErrorCapture {
 public:
  ErrorCapture() {
    Error_ResetState();
    Error_State().showDialog = false;
    Process_SetExitHandler([](int code) { throw FatalExit{code}; });
  }
  ~ErrorCapture() {
    Process_SetExitHandler({});
    Error_ResetState();
  }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  // The last shown report ("" when none).
  static std::string LastReport() { return LastErrorReport(); }
  // Runs `fn`, expecting a fatal error; returns the report.
  template <typename F>
  static std::string ExpectFatal(F&& fn) {
    try {
      fn();
    } catch (const FatalExit&) {
      std::string report = LastReport();
      Error_ResetState();
      Error_State().showDialog = false;
      return report;
    }
    return "<no fatal error>";
  }
};
