#include "platform/dialog.h"

#include <atomic>

namespace {
std::atomic<const DialogBackend*> g_backend{nullptr};
}  // namespace

const DialogBackend& Dialog_Current() {
  const DialogBackend* backend = g_backend.load(std::memory_order_acquire);
  return backend ? *backend : Dialog_Headless();
}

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
