// The back end without a screen: the text goes to standard error and the
// answer is the one that keeps the run safe (Abort when only Abort is offered,
// else Ignore).
#include <cstdio>
#include <string>

#include "platform/dialog.h"

namespace {

DialogChoice HeadlessCodeError(std::string_view shown, bool fatal) {
  const std::string report = Dialog_PlainLineEnds(shown);
  std::fwrite(report.data(), 1, report.size(), stderr);
  if (report.empty() || report.back() != '\n') std::fputc('\n', stderr);
  std::fflush(stderr);
  return fatal ? DialogChoice::Abort : DialogChoice::Ignore;
}

void HeadlessMessage(std::string_view caption, std::string_view text) {
  if (!caption.empty()) {
    std::fwrite(caption.data(), 1, caption.size(), stderr);
    std::fputs(": ", stderr);
  }
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

const DialogBackend kHeadless{"headless", HeadlessCodeError, HeadlessMessage};

}  // namespace

const DialogBackend& Dialog_Headless() { return kHeadless; }
