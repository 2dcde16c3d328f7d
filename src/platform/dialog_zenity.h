// Dialogs through the desktop's "zenity" program, for what SDL's message
// boxes cannot ask: a text, a login, a file name. Every text is one element
// of the argument vector (never a shell command) and is shown without markup.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/dialog.h"

// The answer, or nothing when zenity is not installed or failed to run.
std::optional<DialogAnswer> Zenity_Ask(const DialogAsk& ask);
// The outer nothing: zenity could not run; the inner: the user cancelled.
std::optional<std::optional<std::string>> Zenity_PickFile(const FileDialogAsk& ask);

// The argument vectors (tests look at them).
std::vector<std::string> Zenity_AskArguments(const DialogAsk& ask);
std::vector<std::string> Zenity_FileArguments(const FileDialogAsk& ask);
