// Dialogs the runner raises on its own (the code-error dialog, message boxes).
// One interface with back ends chosen at start-up; the headless one writes to
// standard error and answers as a user who chose the safe button would.
#pragma once

#include <string>
#include <string_view>

enum class DialogChoice { Abort, Ignore, Ok };

struct DialogBackend {
  const char* name;
  // A fatal report offers only Abort; a non-fatal one offers Abort and Ignore.
  DialogChoice (*showCodeError)(std::string_view report, bool fatal);
  void (*showMessage)(std::string_view caption, std::string_view text);
};

const DialogBackend& Dialog_Headless();
// Message boxes on the desktop (SDL), over the main window when there is one.
const DialogBackend& Dialog_SDL();
// The active back end; headless until a window layer installs another.
const DialogBackend& Dialog_Current();
void Dialog_SetBackend(const DialogBackend* backend);
// Reports come laid out with Windows line ends; terminals and desktop boxes
// here want a plain LF.
std::string Dialog_PlainLineEnds(std::string_view text);
