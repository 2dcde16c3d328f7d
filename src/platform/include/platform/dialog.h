// Dialogs the runner raises: the code-error dialog, message boxes, yes/no
// questions, text queries, the login dialog and the file-name dialogs. One
// interface with back ends chosen at start-up; the headless one writes to
// standard error and answers as a user who chose the safe button would, or
// with the answers a test queued for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class DialogChoice { Abort, Ignore, Ok };

enum class DialogKind { Message, Question, InputQuery, Login };

// What a dialog shows. For a login, `defaultText` is the user name and
// `defaultSecond` the password it starts with.
struct DialogAsk {
  DialogKind kind = DialogKind::Message;
  std::string_view caption;
  std::string_view prompt;
  std::string_view defaultText;
  std::string_view defaultSecond;
};

// The user's answer: OK or Yes, the entered text (the user name of a login)
// and the password of a login.
struct DialogAnswer {
  bool ok = false;
  std::string text;
  std::string second;
};

// A file-name dialog. The filter is "description|patterns|description|..."
// with patterns separated by ";"; any field may be empty.
struct FileDialogAsk {
  bool save = false;
  std::string_view filter;
  std::string_view defaultName;
  std::string_view folder;
  std::string_view title;
};

struct DialogBackend {
  const char* name;
  // A fatal report offers only Abort; a non-fatal one offers Abort and Ignore.
  DialogChoice (*showCodeError)(std::string_view report, bool fatal);
  void (*showMessage)(std::string_view caption, std::string_view text);
  // Shows the dialog until the user answers. Unset: the headless answer.
  DialogAnswer (*ask)(const DialogAsk& ask) = nullptr;
  // The picked path, or nothing on cancel. Unset: the headless answer.
  std::optional<std::string> (*pickFile)(const FileDialogAsk& ask) = nullptr;
};

const DialogBackend& Dialog_Headless();
// Message boxes and questions on the desktop (SDL), over the main window when
// there is one; text queries, the login and file names through "zenity" when
// it is installed, else the headless answer.
const DialogBackend& Dialog_SDL();
// Whether no one is there to answer a dialog on the desktop:
// $VESK_DIALOG=headless (tests on a real window, unattended runs).
bool Dialog_NoOneToAnswer();
// The active back end; headless until a window layer installs another.
const DialogBackend& Dialog_Current();
void Dialog_SetBackend(const DialogBackend* backend);
// Reports come laid out with Windows line ends; terminals and desktop boxes
// here want a plain LF.
std::string Dialog_PlainLineEnds(std::string_view text);

// Asks the current back end (the headless answer when it has no operation).
DialogAnswer Dialog_Ask(const DialogAsk& ask);
std::optional<std::string> Dialog_PickFile(const FileDialogAsk& ask);

// Texts longer than this are cut (at a character boundary) before a dialog
// shows them: no one reads a megabyte in a message box.
inline constexpr size_t kDialogTextLimit = 65536;
std::string_view Dialog_CutText(std::string_view text, size_t limit = kDialogTextLimit);

// The headless back end's script (tests): answers and picked files are taken
// in order; without one a question is No, a query or login Cancel, a message
// OK and a file dialog cancelled. Each ask and pick is counted.
void Dialog_HeadlessQueueAnswer(const DialogAnswer& answer);
void Dialog_HeadlessQueueFile(std::optional<std::string> path);
int32_t Dialog_HeadlessAskCount();
void Dialog_HeadlessReset();
