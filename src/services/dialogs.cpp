// The asynchronous dialog queue and the modal dialogs. A request lives in
// the asynchronous list from the builtin call until the pass has delivered
// its event; the queue here only orders the dialogs on screen.
#include "services/dialogs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/value.h"
#include "ds/async.h"
#include "ds/ds.h"
#include "platform/dialog.h"

namespace {

// Answers and default texts fit the dialogs' 8,194-byte buffers.
constexpr size_t kDialogBufferSize = 8194;

enum DialogRequestKind : int32_t { kInputQuery = 0, kQuestion = 1, kMessage = 2, kLogin = 3 };

int32_t OnDialogResult(AsyncRequest* context, void*, int32_t* mapId);

struct DialogRequest final : AsyncRequest {
  DialogRequest(DialogRequestKind k, std::string a, std::string b, std::string c)
      : AsyncRequest(nullptr, 0, OnDialogResult, nullptr, nullptr, false),
        kind(k),
        first(std::move(a)),
        second(std::move(b)),
        third(std::move(c)) {}
  DialogRequestKind kind;
  std::string first;   // caption, or the login's default user name
  std::string second;  // prompt or message, or the login's default password
  std::string third;   // the input query's default answer
  std::string result;  // the answer (a login: name, separator, password)
  int32_t nameLength = 0;
};

struct Queue {
  std::vector<DialogRequest*> waiting;  // oldest first
  DialogRequest* shown = nullptr;       // on screen, not yet answered
};
Queue& TheQueue() {
  static Queue queue;
  return queue;
}

DialogServices g_services;

std::string Bounded(const char* text) {
  std::string s = text != nullptr ? text : "";
  if (s.size() >= kDialogBufferSize) s = std::string(Dialog_CutText(s, kDialogBufferSize - 1));
  return s;
}

// Serves the remote debugger from its poll thread while a modal dialog is
// open, when one is connected as the dialog opens.
class ModalDebuggerPoll {
 public:
  ModalDebuggerPoll() {
    const DialogServices& services = g_services;
    polling_ = services.debuggerConnected != nullptr && services.startDebuggerPoll != nullptr &&
               services.stopDebuggerPoll != nullptr && services.debuggerConnected();
    if (polling_) services.startDebuggerPoll();
  }
  ~ModalDebuggerPoll() {
    if (polling_) g_services.stopDebuggerPoll();
  }
  ModalDebuggerPoll(const ModalDebuggerPoll&) = delete;
  ModalDebuggerPoll& operator=(const ModalDebuggerPoll&) = delete;

 private:
  bool polling_ = false;
};

void LeaveFullscreen() {
  if (g_services.leaveFullscreen != nullptr) g_services.leaveFullscreen();
}

// A modal dialog is about to be on screen: out of fullscreen first.
struct ModalDialog {
  ModalDialog() { LeaveFullscreen(); }
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;
};

// Shows the oldest queued dialog when none is on screen.
void ShowNextQueued() {
  Queue& q = TheQueue();
  if (q.shown == nullptr && !q.waiting.empty()) q.shown = q.waiting.front();
}

int32_t Enqueue(DialogRequestKind kind, const char* a, const char* b, const char* c) {
  LeaveFullscreen();
  auto* request = new DialogRequest(kind, Bounded(a), Bounded(b), Bounded(c));
  TheQueue().waiting.push_back(request);
  ShowNextQueued();
  return request->id;
}

DialogRequest* FindLive(int32_t id) {
  for (DialogRequest* r : TheQueue().waiting) {
    if (r->id == id && r->status != HTTP_STATUS_COMPLETE) return r;
  }
  return nullptr;
}

struct HttpLockGuard {
  HttpLockGuard() { HTTP_Lock(); }
  ~HttpLockGuard() { HTTP_Unlock(); }
};

// Asks the back end for the answer of the dialog on screen.
void AnswerShown(DialogRequest* r) {
  DialogAsk ask;
  ask.caption = r->first;
  ask.prompt = r->second;
  switch (r->kind) {
    case kInputQuery: {
      ask.kind = DialogKind::InputQuery;
      ask.defaultText = r->third;
      const DialogAnswer answer = Dialog_Ask(ask);
      Dialog_CompleteRequest(r->id, answer.ok ? 1 : 0, answer.ok ? Bounded(answer.text.c_str()) : "");
      break;
    }
    case kQuestion: {
      ask.kind = DialogKind::Question;
      const bool yes = Dialog_Ask(ask).ok;
      Dialog_CompleteRequest(r->id, yes ? 1 : 0, yes ? "1" : "");
      break;
    }
    case kMessage:
      ask.kind = DialogKind::Message;
      Dialog_Ask(ask);
      Dialog_CompleteRequest(r->id, 1, "OK");
      break;
    case kLogin: {
      ask.kind = DialogKind::Login;
      ask.caption = "Login";
      ask.prompt = "";
      ask.defaultText = r->first;
      ask.defaultSecond = r->second;
      const DialogAnswer answer = Dialog_Ask(ask);
      if (!answer.ok) {
        Dialog_CompleteLogin(r->id, 0, "");
      } else {
        const std::string name = Bounded(answer.text.c_str());
        Dialog_CompleteLogin(r->id, int32_t(name.size()), name + "#" + Bounded(answer.second.c_str()));
      }
      break;
    }
  }
}

// The result callback (the asynchronous pass, main thread, under the locks):
// the answer's map, then the next dialog.
int32_t OnDialogResult(AsyncRequest* context, void*, int32_t* mapId) {
  auto* r = static_cast<DialogRequest*>(context);
  const double id = double(r->id);
  const double status = double(r->httpStatus);
  switch (r->kind) {
    case kInputQuery:
    case kQuestion: {
      const DS_MapPair pairs[] = {{"id", id, nullptr},
                                  {"result", 0, r->result.c_str()},
                                  {"value", Text_ToReal(r->result.c_str()), nullptr},
                                  {"status", status, nullptr}};
      *mapId = DS_MapCreateFromPairs(4, pairs);
      break;
    }
    case kMessage: {
      const DS_MapPair pairs[] = {{"id", id, nullptr}, {"status", 1, nullptr}};
      *mapId = DS_MapCreateFromPairs(2, pairs);
      break;
    }
    case kLogin: {
      const size_t nameLength = std::min(size_t(r->nameLength), r->result.size());
      const std::string name = r->result.substr(0, nameLength);
      const std::string password = nameLength < r->result.size() ? r->result.substr(nameLength + 1) : "";
      const DS_MapPair pairs[] = {{"id", id, nullptr},
                                  {"username", 0, name.c_str()},
                                  {"password", 0, password.c_str()},
                                  {"status", status, nullptr}};
      *mapId = DS_MapCreateFromPairs(4, pairs);
      break;
    }
  }
  Queue& q = TheQueue();
  q.waiting.erase(std::remove(q.waiting.begin(), q.waiting.end(), r), q.waiting.end());
  if (q.shown == r) q.shown = nullptr;
  ShowNextQueued();
  return ASYNC_DIALOG;
}

}  // namespace

DialogServices& Dialog_Services() { return g_services; }
const char* Dialog_Caption() { return g_services.caption != nullptr ? g_services.caption() : ""; }

int32_t Dialog_InputQueryAsync(const char* caption, const char* prompt, const char* defaultText) {
  return Enqueue(kInputQuery, caption, prompt, defaultText);
}
int32_t Dialog_QuestionAsync(const char* caption, const char* question) {
  return Enqueue(kQuestion, caption, question, nullptr);
}
int32_t Dialog_MessageAsync(const char* caption, const char* message) {
  return Enqueue(kMessage, caption, message, nullptr);
}
int32_t Dialog_LoginAsync(const char* userName, const char* password) {
  return Enqueue(kLogin, userName, password, nullptr);
}

void Dialog_Poll() {
  DialogRequest* shown = TheQueue().shown;
  if (shown != nullptr && shown->status != HTTP_STATUS_COMPLETE) AnswerShown(shown);
}

void Dialog_CompleteRequest(int32_t id, int32_t status, const std::string& text) {
  HttpLockGuard lock;
  DialogRequest* r = FindLive(id);
  if (r == nullptr) return;
  r->httpStatus = status;
  r->result = text;
  r->status = HTTP_STATUS_COMPLETE;
}

void Dialog_CompleteLogin(int32_t id, int32_t nameLength, const std::string& text) {
  HttpLockGuard lock;
  DialogRequest* r = FindLive(id);
  if (r == nullptr) return;
  r->httpStatus = nameLength != 0 ? nameLength + 1 : 0;
  r->nameLength = nameLength;
  r->result = text;
  r->status = HTTP_STATUS_COMPLETE;
}

int32_t Dialog_QueuedCount() { return int32_t(TheQueue().waiting.size()); }
void Dialog_ResetQueue() {
  // Requests never delivered leave the asynchronous list with the queue.
  HttpLockGuard lock;
  for (DialogRequest* r : TheQueue().waiting) {
    if (Async_Unlink(r)) delete r;
  }
  TheQueue() = Queue{};
}

bool Dialog_InputQuery(const char* caption, const char* prompt, const char* defaultText, std::string* answer) {
  const ModalDialog modal;
  const std::string title = Bounded(caption), text = Bounded(prompt), start = Bounded(defaultText);
  DialogAsk ask;
  ask.kind = DialogKind::InputQuery;
  ask.caption = title;
  ask.prompt = text;
  ask.defaultText = start;
  const ModalDebuggerPoll poll;
  const DialogAnswer reply = Dialog_Ask(ask);
  if (!reply.ok) return false;
  *answer = Bounded(reply.text.c_str());
  return true;
}

bool Dialog_ShowQuestion(const char* caption, const char* question) {
  const ModalDialog modal;
  DialogAsk ask;
  ask.kind = DialogKind::Question;
  ask.caption = caption != nullptr ? caption : "";
  ask.prompt = question != nullptr ? question : "";
  const ModalDebuggerPoll poll;
  return Dialog_Ask(ask).ok;
}

void Support_MessageBox(const char* text) {
  const ModalDialog modal;
  const ModalDebuggerPoll poll;
  Dialog_Current().showMessage(Dialog_Caption(), Dialog_CutText(text != nullptr ? text : ""));
}
