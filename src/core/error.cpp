#include "core/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/program/calls.h"
#include "core/value.h"
#include "platform/dialog.h"
#include "platform/process.h"
#include "platform/window.h"

namespace {

constexpr int kMessageSize = 1024;  // a runtime error's own text
constexpr int kReportSize = 32768;  // the framed message
constexpr int kFrameWidth = 92;
constexpr int32_t kTimelineMoment = 100000;
constexpr int32_t kShaderCompilation = -1;

const char* OrEmpty(const char* text) { return text ? text : ""; }

// A name from a hook, or the index as text when no hook is installed.
const char* NameOf(const char* (*hook)(int32_t), int32_t index, char (&scratch)[16]) {
  if (hook) return OrEmpty(hook(index));
  std::snprintf(scratch, sizeof scratch, "%d", index);
  return scratch;
}

void FrameLine(TextConsole& out, char c) {
  char line[kFrameWidth + 1];
  std::memset(line, c, kFrameWidth);
  line[kFrameWidth] = '\0';
  out.Output("%s\n", line);
}

// The number formed by the trailing digits of `name` (0 when there are none).
int32_t TrailingNumber(const char* name) {
  const char* end = name + std::strlen(name);
  const char* p = end;
  while (p > name && p[-1] >= '0' && p[-1] <= '9') --p;
  int32_t n = 0;
  for (; p < end && n < 100000000; ++p) n = n * 10 + (*p - '0');
  return n;
}

void FormatMessage(char* out, const char* message, bool fatal, int32_t actionNumber) {
  const ErrorContext& ctx = Error_State().context;
  const ErrorNames& names = Error_Names();
  const char* prefix = fatal ? "FATAL " : "";
  char scratch[16];
  if (ctx.eventType == kShaderCompilation) {
    const char* head = ctx.fragmentShader ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                                          : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ";
    std::snprintf(out, kReportSize, "%s%s\n\n\n%s\n", head, OrEmpty(ctx.shaderName), message);
  } else if (ctx.eventType == kTimelineMoment) {
    std::snprintf(out, kReportSize, "%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s", prefix,
                  actionNumber, ctx.eventSubtype, NameOf(names.timelineName, ctx.objectIndex, scratch), message);
  } else {
    const char* event = names.eventDescription ? OrEmpty(names.eventDescription(ctx.eventType, ctx.eventSubtype)) : "";
    std::snprintf(out, kReportSize, "%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", prefix, actionNumber,
                  event, NameOf(names.objectName, ctx.objectIndex, scratch), message);
  }
}

}  // namespace

ErrorState& Error_State() {
  static ErrorState state;
  return state;
}

ErrorNames& Error_Names() {
  static ErrorNames names;
  return names;
}

bool& Error_IgnoreBadReferences() {
  static bool ignore = false;
  return ignore;
}

void Error_ResetState() {
  ErrorState& s = Error_State();
  if (s.lastText) StringRef_Release(s.lastText);
  s = ErrorState{};
}

// ---------------------------------------------------------------------------
// Reporting

namespace {

// Formats a report's message; false when errors are suppressed (before or
// while formatting), in which case the error is only flagged.
bool FormatMessage(char (&text)[kMessageSize], const char* format, va_list args) {
  ErrorState& state = Error_State();
  if (!state.suppressed) std::vsnprintf(text, sizeof text, OrEmpty(format), args);
  if (state.suppressed) {
    state.codeError = true;
    return false;
  }
  return true;
}

}  // namespace

void RuntimeError(const char* format, ...) {
  char text[kMessageSize];
  va_list args;
  va_start(args, format);
  const bool report = FormatMessage(text, format, args);
  va_end(args);
  if (!report) return;
  Error_Report(text, true);
  if (Error_State().startedByGameSwitch) {
    if (Error_Names().endGame) Error_Names().endGame(false);
    return;
  }
  Process_Exit(1);
}

void RuntimeWarning(const char* format, ...) {
  char text[kMessageSize];
  va_list args;
  va_start(args, format);
  const bool report = FormatMessage(text, format, args);
  va_end(args);
  if (report) Error_Report(text, false);
}

int32_t& Error_OutsideInputDepth() {
  static int32_t depth = 0;
  return depth;
}

void Error_Report(const char* message, bool fatal) {
  message = OrEmpty(message);
  if (Error_OutsideInputDepth() > 0) throw OutsideInputError{message};
  ErrorState& state = Error_State();

  ErrorCodeLocation code;
  const bool interpreted = Error_Names().runningCode && Error_Names().runningCode(&code);

  int32_t actionNumber = state.context.actionNumber + 1;
  if (interpreted && code.hasDebugInfo && code.sourceName && std::strncmp(code.sourceName, "qel_Object", 10) == 0) {
    actionNumber = TrailingNumber(code.sourceName);
  }

  TextConsole stack;
  FrameLine(stack, '-');
  for (const StackTraceRecord* r = CallStack_Head(); r; r = r->next) {
    if (r->line < 0) {
      stack.Output("called from - %s\n", OrEmpty(r->name));
    } else {
      stack.Output("called from - %s (line %d)\n", OrEmpty(r->name), r->line);
    }
  }

  std::string body(kReportSize, '\0');
  FormatMessage(body.data(), message, fatal, actionNumber);

  TextConsole report;
  FrameLine(report, '#');
  report.Output("%s\n", body.c_str());
  if (interpreted) {
    if (code.hasDebugInfo) {
      report.Output(" at %s (line %d) - %s\n", code.sourceName ? code.sourceName : OrEmpty(code.codeName), code.line,
                    OrEmpty(code.lineText));
    } else {
      report.Output("at %s\n", OrEmpty(code.codeName));
    }
  }
  FrameLine(report, '#');
  report.Output("%s", stack.Text());

  if (!state.stopping) Error_Show(report.Text(), fatal);
}

void Error_Show(const char* report, bool fatal) {
  ErrorState& state = Error_State();
  const ErrorNames& names = Error_Names();
  report = OrEmpty(report);
  if (Error_OutsideInputDepth() > 0) throw OutsideInputError{report};
  if (state.stopping) return;
  if (state.makeAllErrorsFatal) fatal = true;

  const bool debugged = names.debuggerTakes != nullptr && names.debuggerTakes(report);
  if (!debugged && !Console_Settings().headless) {
    if (names.leaveFullScreen) names.leaveFullScreen();
    if (state.showDialog && ErrorForm_Show(report, !fatal)) fatal = true;
  }

  if (names.clearInput) names.clearInput();

  if (state.lastText) StringRef_Release(state.lastText);
  RValue holder = RValue_MakeUndefined();
  state.lastText = RValue_CreateString(&holder, report) ? holder.str : nullptr;

  if (!state.suppressed) OutputConsole()->Output("ERROR!!! :: %s\n", report);
  state.occurred = true;

  if (fatal) {
    state.stopping = true;
    if (names.endGame) names.endGame(true);
    Window_PostQuit();  // to the main window, as the system's own quit would
  }
}
