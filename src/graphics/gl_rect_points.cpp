// Counts of the OpenGL devices' rectangle draws as points, and the switch
// of where rectangles go so. Process-wide: the device draws on the render
// thread while tests read and switch from the main thread.
#include "gl_rect_points.h"

#include <atomic>
#include <cstdint>

#include "graphics/graphics_setup.h"

namespace {
std::atomic<GR_GLRectPoints> g_mode{GR_GLRectPoints::kWhereTheyFill};
std::atomic<uint64_t> g_intoWindow{0}, g_intoOurs{0};
}  // namespace

GR_GLRectPoints GR_GL_RectPointsMode() { return g_mode.load(std::memory_order_relaxed); }

void GR_GL_CountRectPointDraw(bool intoWindow) {
  (intoWindow ? g_intoWindow : g_intoOurs).fetch_add(1, std::memory_order_relaxed);
}

GR_GLRectPointDraws GR_GL_RectPointDraws() {
  return {g_intoWindow.load(std::memory_order_relaxed), g_intoOurs.load(std::memory_order_relaxed)};
}

void GR_GL_SetRectPoints(GR_GLRectPoints mode) { g_mode.store(mode, std::memory_order_relaxed); }
