// The back end without a screen: the text goes to standard error and the
// answer is the one that keeps the run safe (Abort when only Abort is offered,
// else Ignore; No, Cancel), unless a test queued the answers to give.
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

#include "platform/dialog.h"

namespace {

struct Script {
  std::mutex lock;
  std::deque<DialogAnswer> answers;
  std::deque<std::optional<std::string>> files;
  int32_t asks = 0;
};
Script& TheScript() {
  static Script script;
  return script;
}

void Write(std::string_view text) {
  text = Dialog_CutText(text, 4096);
  if (text.empty()) return;  // an empty view may have no data
  std::fwrite(text.data(), 1, text.size(), stderr);
}

DialogChoice HeadlessCodeError(std::string_view shown, bool fatal) {
  const std::string report = Dialog_PlainLineEnds(shown);
  std::fwrite(report.data(), 1, report.size(), stderr);
  if (report.empty() || report.back() != '\n') std::fputc('\n', stderr);
  std::fflush(stderr);
  return fatal ? DialogChoice::Abort : DialogChoice::Ignore;
}

void HeadlessMessage(std::string_view caption, std::string_view text) {
  if (!caption.empty()) {
    Write(caption);
    std::fputs(": ", stderr);
  }
  Write(text);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

DialogAnswer HeadlessAsk(const DialogAsk& ask) {
  HeadlessMessage(ask.caption, ask.prompt);
  Script& script = TheScript();
  std::lock_guard<std::mutex> hold(script.lock);
  ++script.asks;
  if (!script.answers.empty()) {
    DialogAnswer answer = std::move(script.answers.front());
    script.answers.pop_front();
    return answer;
  }
  return {ask.kind == DialogKind::Message, "", ""};
}

std::optional<std::string> HeadlessPickFile(const FileDialogAsk&) {
  Script& script = TheScript();
  std::lock_guard<std::mutex> hold(script.lock);
  ++script.asks;
  if (script.files.empty()) return std::nullopt;
  std::optional<std::string> path = std::move(script.files.front());
  script.files.pop_front();
  return path;
}

const DialogBackend kHeadless{"headless", HeadlessCodeError, HeadlessMessage, HeadlessAsk, HeadlessPickFile};

}  // namespace

const DialogBackend& Dialog_Headless() { return kHeadless; }

void Dialog_HeadlessQueueAnswer(const DialogAnswer& answer) {
  std::lock_guard<std::mutex> hold(TheScript().lock);
  TheScript().answers.push_back(answer);
}
void Dialog_HeadlessQueueFile(std::optional<std::string> path) {
  std::lock_guard<std::mutex> hold(TheScript().lock);
  TheScript().files.push_back(std::move(path));
}
int32_t Dialog_HeadlessAskCount() {
  std::lock_guard<std::mutex> hold(TheScript().lock);
  return TheScript().asks;
}
void Dialog_HeadlessReset() {
  std::lock_guard<std::mutex> hold(TheScript().lock);
  TheScript().answers.clear();
  TheScript().files.clear();
  TheScript().asks = 0;
}
