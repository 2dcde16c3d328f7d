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
