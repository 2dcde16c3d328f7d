// The game's dialogs: modal ones that block the main thread until answered,
// asynchronous ones that return a request id at once and answer later as an
// asynchronous "Other" event (subtype 63) whose async_load map carries the
// answer, and the file-name dialogs. Asynchronous dialogs are shown one at a
// time, oldest first; the next appears once the previous one's event has run.
// Main thread only, except the completions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ports.h"

// What the dialogs ask of the runner; unset entries do nothing.
#define DIALOG_PORTS(PORT)                                                           \
  PORT(caption, nullptr, const char*()) /* the window caption, the dialogs' title */ \
  PORT(leaveFullscreen, nullptr, void())                                             \
  /* The remote debugger. While it is connected, a modal dialog (input query, */     \
  /* question, message box) holds the main thread between startDebuggerPoll */       \
  /* and stopDebuggerPoll, so that its link keeps being served. */                   \
  PORT(debuggerConnected, nullptr, bool())                                           \
  PORT(startDebuggerPoll, nullptr, void())                                           \
  PORT(stopDebuggerPoll, nullptr, void())

struct DialogServices {
  DIALOG_PORTS(VESK_PORT_MEMBER)
};
DialogServices& Dialog_Services();
// The title dialogs take: the window caption (empty when unbound).
const char* Dialog_Caption();

// ---------------------------------------------------------------------------
// Asynchronous dialogs: each returns its request id (from the counter every
// asynchronous request shares). The event's map holds "id" and "status" (1 OK
// or Yes, 0 Cancel or No), and per kind:
//   input query, question: "result" (the answer text), "value" (the text read
//     as a number, 0 when it is none);
//   login: "username", "password"; "status" is the name's length plus 1 when a
//     name was entered and OK pressed, else 0.
int32_t Dialog_InputQueryAsync(const char* caption, const char* prompt, const char* defaultText);
int32_t Dialog_QuestionAsync(const char* caption, const char* question);
int32_t Dialog_MessageAsync(const char* caption, const char* message);
int32_t Dialog_LoginAsync(const char* userName, const char* password);

// Once per frame, before the asynchronous pass: the dialog on screen is
// asked for its answer, which completes its request.
void Dialog_Poll();
// Completes the live dialog request `id` (any thread); an unknown id changes
// nothing. A login's text is the name, a separator byte and the password.
void Dialog_CompleteRequest(int32_t id, int32_t status, const std::string& text);
void Dialog_CompleteLogin(int32_t id, int32_t nameLength, const std::string& text);
// Requests queued and not yet delivered (tests, shut-down).
int32_t Dialog_QueuedCount();
// Shut-down: requests not yet delivered are dropped with the queue.
void Dialog_ResetQueue();

// ---------------------------------------------------------------------------
// Modal dialogs

// OK: true, with the entered text in `answer`; Cancel: false, `answer` kept.
bool Dialog_InputQuery(const char* caption, const char* prompt, const char* defaultText, std::string* answer);
// Yes: true.
bool Dialog_ShowQuestion(const char* caption, const char* question);
// A message with an OK button, titled with the window caption.
void Support_MessageBox(const char* text);

// ---------------------------------------------------------------------------
// File-name dialogs: the picked path, or nothing on cancel. A picked path is
// granted to the game (read for open, write for save). Any text may be null.
std::optional<std::string> File_OpenDialog(const char* filter, const char* defaultName, const char* folder,
                                           const char* title);
std::optional<std::string> File_SaveDialog(const char* filter, const char* defaultName, const char* folder,
                                           const char* title);
// The save dialog's default extension: the text after the first "." of the
// filter's first pattern, up to the end of that pattern; empty when none.
std::string FileDialog_DefaultExtension(const char* filter);
