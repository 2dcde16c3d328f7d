// The count of the OpenGL devices' whole clears of render targets, and the
// switch of their holding. Process-wide: the device draws on the render
// thread while tests read and switch from the main thread.
#include "gl_target_clears.h"

#include <atomic>
#include <cstdint>

#include "graphics/graphics_setup.h"

namespace {
std::atomic<bool> g_hold{true};
std::atomic<uint64_t> g_made{0};
}  // namespace

bool GR_GL_HoldsTargetClears() { return g_hold.load(std::memory_order_relaxed); }

void GR_GL_CountTargetClear() { g_made.fetch_add(1, std::memory_order_relaxed); }

uint64_t GR_GL_TargetClearsMade() { return g_made.load(std::memory_order_relaxed); }

void GR_GL_SetHoldTargetClears(bool hold) { g_hold.store(hold, std::memory_order_relaxed); }
