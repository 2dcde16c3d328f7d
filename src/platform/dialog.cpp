#include "platform/dialog.h"

#include <atomic>

#include "platform/env.h"

namespace {
std::atomic<const DialogBackend*> g_backend{nullptr};
}  // namespace

const DialogBackend& Dialog_Current() {
  const DialogBackend* backend = g_backend.load(std::memory_order_acquire);
  return backend ? *backend : Dialog_Headless();
}

bool Dialog_NoOneToAnswer() { return Platform_GetEnv("VESK_DIALOG") == "headless"; }

// Null restores the headless back end.
void Dialog_SetBackend(const DialogBackend* backend) { g_backend.store(backend, std::memory_order_release); }

std::string Dialog_PlainLineEnds(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    plain += text[i];
  }
  return plain;
}

DialogAnswer Dialog_Ask(const DialogAsk& ask) {
  const DialogBackend& backend = Dialog_Current();
  return (backend.ask != nullptr ? backend.ask : Dialog_Headless().ask)(ask);
}

std::optional<std::string> Dialog_PickFile(const FileDialogAsk& ask) {
  const DialogBackend& backend = Dialog_Current();
  return (backend.pickFile != nullptr ? backend.pickFile : Dialog_Headless().pickFile)(ask);
}

std::string_view Dialog_CutText(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = limit;
  // Back to the first byte of a UTF-8 sequence.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}
