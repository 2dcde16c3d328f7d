// draw_path: a path drawn as a line strip in the draw colour, one vertex
// every 4 pixels or so of its length.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics/draw.h"
#include "scene/scene.h"
#include "world/movement.h"

bool Scene_DrawPath(int32_t index, float x, float y, bool absolute) {
  const CPath* path = Path_Data(index);
  if (path == nullptr) return false;
  float dx = x, dy = y;
  if (!absolute) {
    float firstX = 0, firstY = 0, speed = 0;
    path->GetPosition(0, &firstX, &firstY, &speed);
    dx = x - firstX, dy = y - firstY;
  }
  const double steps = std::nearbyint(double(path->Length()) / 4);  // halves to even
  // A path of no length draws nothing, and neither does one that reaches
  // past every number (its positions are not numbers either).
  if (!(steps >= 1) || std::isinf(steps)) return true;
  // The strip runs from fraction 0 to 1: an open path is drawn to its end
  // as a closed one is drawn back to its start. Long paths go in pieces
  // that share their end points, so no piece needs more than a small buffer;
  // a path millions of pixels long has its vertices further apart, so that
  // drawing it takes a frame and not minutes.
  constexpr double kMostSegments = 1 << 20;
  const int64_t n = int64_t(std::min(steps, kMostSegments));
  constexpr int64_t kPiece = 4096;
  std::vector<float> xy;
  xy.reserve(size_t(2 * kPiece));
  for (int64_t first = 0; first < n; first += kPiece - 1) {
    const int64_t last = std::min(n, first + kPiece - 1);
    xy.clear();
    for (int64_t k = first; k <= last; ++k) {
      float px = 0, py = 0, speed = 0;
      path->GetPosition(float(double(k) / double(n)), &px, &py, &speed);
      xy.push_back(px + dx);
      xy.push_back(py + dy);
    }
    GR_Draw_Polyline(xy.data(), int32_t(xy.size() / 2));
  }
  return true;
}
